// The imports' reader over the accessibility layer: where reads run, where and when their answers
// arrive, the failures it hands on, and the application state importing through it.
#include "app/AccessibilityMenuImportService.h"
#include "model/tst_appmodel_fixture.h"
#include "platform/fake/FakeAccessibility.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using Failure = MenuImportService::Failure;
using Result = MenuImportService::Result;

// failures_data() stores a Failure in a table column, and both addColumn and QFETCH need the type
// to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Failure)

namespace {

using ElementRef = Accessibility::ElementRef;

// Makes the QString that setAttribute() takes as a key from one of the layer's plain character
// constants.
QString attribute(const char *name)
{
    return QString::fromLatin1(name);
}

// An application whose menu bar holds one menu with these items.
void installApplication(FakeAccessibility &fake, qint32 pid, const QList<ElementRef> &items)
{
    // Built from the inside out, since each add call returns the reference that the next level
    // takes as its child: items, their container, the "File" opener, the bar, the root. Only
    // setApplication() ties the tree to a process id, so an id never installed has no menu bar to
    // find.
    const ElementRef opener = fake.addMenuItem(QStringLiteral("File"));
    fake.setChildren(opener, {fake.addContainer(items)});
    const ElementRef root = fake.addElement();
    fake.setAttribute(root, attribute(Accessibility::kMenuBarAttribute), fake.addContainer({opener}));
    fake.setApplication(pid, root);
}

// Turns either kind of result into one line of text, so that a single QCOMPARE covers a whole
// answer and a mismatch prints readably. Two shortcuts become "Save ⌘ S | Redo ⇧ ⌘ Z"; an empty
// list becomes an empty string.
QString describe(const Result &result)
{
    // Tested first because std::get for the list below throws when the result holds a Failure.
    if (const auto *failure = std::get_if<Failure>(&result))
        return QStringLiteral("failure %1").arg(int(*failure));
    QStringList records;
    for (const Shortcut &shortcut : std::get<QList<Shortcut>>(result))
        records.append(shortcut.title() + u' ' + shortcut.keys().join(u' '));
    return records.join(QStringLiteral(" | "));
}

}  // namespace

// Each test builds its own fake layer and a service on top of it, asks for a read, and then turns
// the event loop until the callback has filled a local variable. The fake is declared before the
// service, so it is destroyed after it.
class TestAccessibilityMenuImportService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLanguageStore(); }
    // The import messages are compared with English text, so the language is set again before each
    // test.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // The reader runs as a job of the layer, off the main thread; its answer comes on the main
    // thread, in a later turn of the event loop.
    void readsOffTheMainThreadAndAnswersOnIt()
    {
        FakeAccessibility fake;
        installApplication(
            fake, 501,
            {fake.addMenuItem("Save", QStringLiteral("s"), 0),
             fake.addMenuItem("Redo", QStringLiteral("z"), Accessibility::menuItemModifierShift)});
        // Atomic because the hook writes it on the reading thread while the test reads it on the
        // main thread.
        std::atomic<Qt::HANDLE> readingThread = nullptr;
        fake.setReadHook([&readingThread](const QString &) { readingThread = QThread::currentThreadId(); });
        AccessibilityMenuImportService service(fake);

        QObject receiver;
        std::optional<Result> answer;
        Qt::HANDLE answeringThread = nullptr;
        service.read(501, QStringLiteral("Notes"), &receiver, [&](const Result &result) {
            answer = result;
            answeringThread = QThread::currentThreadId();
        });
        // The order of these three lines is the test. The job has ended, but no event loop has
        // turned since read(), so the answer must still be empty; QTRY_VERIFY then turns the loop
        // and lets it in. An answer given directly from the job would fail the first check.
        fake.waitForJobs();
        QVERIFY(!answer);
        QTRY_VERIFY(answer);
        // A modifier value of 0 means Command alone, and the shift value adds ⇧ in front of ⌘. The
        // key "s" comes out as a capital S.
        QCOMPARE(describe(*answer), QStringLiteral("Save ⌘ S | Redo ⇧ ⌘ Z"));
        // The id joins the name given to read(), the title and the keys, here without spaces
        // between the keys: "Notes", "Save" and "⌘S".
        QCOMPARE(std::get<QList<Shortcut>>(*answer).first().id(), QStringLiteral("menu-Notes-Save-⌘S"));
        QCOMPARE(answeringThread, QThread::currentThreadId());
        QVERIFY(readingThread.load() != nullptr);
        QVERIFY(readingThread.load() != QThread::currentThreadId());
    }

    // The permission row is the only one that expects a prompt. The other two are trusted and
    // differ only in the process id, so the failure they get depends on that alone.
    void failures_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("ownProcess");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("prompts");
        QTest::newRow("not trusted") << false << false << Failure::permission << 1;
        QTest::newRow("our own process") << true << true << Failure::application << 0;
        QTest::newRow("no menu bar") << true << false << Failure::menu << 0;
    }

    void failures()
    {
        QFETCH(bool, trusted);
        QFETCH(bool, ownProcess);
        QFETCH(Failure, failure);
        QFETCH(int, prompts);

        FakeAccessibility fake;
        fake.setTrusted(trusted);
        QSignalSpy promptRequests(&fake, &Accessibility::trustPromptRequested);
        AccessibilityMenuImportService service(fake);
        QObject receiver;
        std::optional<Result> answer;
        // No tree is installed for 777, which is what makes the "no menu bar" row fail.
        const qint32 pid = ownProcess ? qint32(QCoreApplication::applicationPid()) : 777;
        service.read(pid, QStringLiteral("Notes"), &receiver,
                     [&answer](const Result &result) { answer = result; });
        QTRY_VERIFY(answer);
        QCOMPARE(describe(*answer), describe(failure));
        // Prompts are counted once the jobs are over, so that none can be added after the
        // comparison.
        fake.waitForJobs();
        QCOMPARE(promptRequests.count(), prompts);
    }

    // Reads asked for together still run one after another, and answer in the order asked.
    void readsRunOneAfterAnother()
    {
        FakeAccessibility fake;
        // Each title carries its process id, so the order of the answers can be read from their
        // text.
        for (qint32 pid : {601, 602, 603})
            installApplication(fake, pid, {fake.addMenuItem(QStringLiteral("Item %1").arg(pid), "i", 0)});
        std::atomic<int> running = 0;
        std::atomic<int> mostAtOnce = 0;
        fake.setReadHook([&](const QString &) {
            // Counts the reads inside the hook at this moment, this one included: two that overlap
            // would give 2. The short sleep keeps each read inside long enough for an overlap to
            // be noticed.
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            QThread::usleep(200);
            --running;
        });
        AccessibilityMenuImportService service(fake);
        QObject receiver;
        QStringList answers;
        // All three are asked for before the event loop turns, so none has been answered when the
        // next one is requested.
        for (qint32 pid : {601, 602, 603}) {
            service.read(pid, QStringLiteral("App"), &receiver,
                         [&answers](const Result &result) { answers.append(describe(result)); });
        }
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(answers, (QStringList{"Item 601 ⌘ I", "Item 602 ⌘ I", "Item 603 ⌘ I"}));
        QCOMPARE(mostAtOnce.load(), 1);
    }

    void noAnswerOnceTheReceiverIsGone()
    {
        FakeAccessibility fake;
        installApplication(fake, 501, {fake.addMenuItem("Save", QStringLiteral("s"), 0)});
        AccessibilityMenuImportService service(fake);
        auto receiver = std::make_unique<QObject>();
        bool answered = false;
        service.read(501, QStringLiteral("Notes"), receiver.get(),
                     [&answered](const Result &) { answered = true; });
        // Goes after the request but before any turn of the event loop, so the answer cannot have
        // been delivered yet.
        receiver.reset();
        fake.waitForJobs();
        // Gives a queued answer its chance to arrive; without this turn the flag would be false
        // whatever the service did.
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    void trustChecks()
    {
        FakeAccessibility fake;
        QSignalSpy promptRequests(&fake, &Accessibility::trustPromptRequested);
        AccessibilityMenuImportService service(fake);
        // The fake starts out trusted. While it is, asking for the prompt requests nothing; once
        // trust is withdrawn, the same call requests one.
        QVERIFY(service.isProcessTrusted());
        service.promptForTrust();
        QCOMPARE(promptRequests.count(), 0);
        fake.setTrusted(false);
        QVERIFY(!service.isProcessTrusted());
        service.promptForTrust();
        QCOMPARE(promptRequests.count(), 1);
    }

    // The application state over the real service and a fake tree: both imports end and report.
    void modelImportsThroughTheService()
    {
        FakeAccessibility fake;
        // Control together with "no Command" gives ⌃S, the key in the id checked at the end. Copy
        // with ⌘C adds no custom shortcut: the first message counts 1 and the final list holds
        // Save alone.
        installApplication(fake, 501,
                           {fake.addMenuItem("Save", QStringLiteral("s"),
                                             Accessibility::menuItemModifierControl |
                                                 Accessibility::menuItemModifierNoCommand),
                            fake.addMenuItem("Copy", QStringLiteral("c"), 0)});
        installApplication(fake, 502, {fake.addMenuItem("Save", QStringLiteral("s"), 0x0c)});
        AccessibilityMenuImportService service(fake);
        ModelHarness harness;
        // Set before make() builds the model. The harness is declared after the service, so this
        // pointer stays valid for as long as the harness lives.
        harness.menuImport = &service;
        harness.workspace.setFrontmost(RunningApplication{QStringLiteral("Notes"), 501, true});
        // 999 has no tree, so the import over all apps meets one that cannot be read and must
        // still end and report.
        harness.workspace.setRunning({RunningApplication{QStringLiteral("Notes"), 501, true},
                                      RunningApplication{QStringLiteral("Gone"), 999, true},
                                      RunningApplication{QStringLiteral("Mail"), 502, true}});
        AppModel &model = harness.make();

        model.importFrontmostMenu();
        // The import counts as running as soon as the call returns, since the answer needs a later
        // turn of the event loop.
        QVERIFY(model.isImporting());
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), QStringLiteral("Imported 1 shortcuts from Notes."));

        model.importAllRunningApps();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), QStringLiteral("No new shortcuts were found in any running app."));
        QVERIFY(model.importProgress() == std::nullopt);
        // Notes is read a second time by the import over all apps, yet its shortcut is still
        // listed once.
        QCOMPARE(idsOf(model.customShortcuts()), QStringList{"menu-Notes-Save-⌃S"});
    }
};

// A QCoreApplication is enough here: the tests need an event loop but no window system.
QTEST_GUILESS_MAIN(TestAccessibilityMenuImportService)
#include "tst_accessibilitymenuimportservice.moc"
