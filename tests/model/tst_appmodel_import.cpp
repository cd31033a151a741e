// The menu imports of the application state over a scripted menu reader: which records are new,
// the order in which busy flag, progress and result change, and the result texts.
#include "model/fake/FakeMenuImportService.h"
#include "tst_appmodel_fixture.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using Failure = MenuImportService::Failure;
using Result = MenuImportService::Result;

// The data tables below use these types as columns, and QTest::addColumn and QFETCH pass values
// through Qt's meta-type system. The macro has to stay outside the unnamed namespace, because it
// specialises a global template.
Q_DECLARE_METATYPE(QList<Shortcut>)
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(Failure)

namespace {

// Has to equal the number ModelHarness gives its FakeWorkspace. If the two differed, the entry
// named Kavrino would count as one more application to read, and the expected "progress 1/3" would
// become "progress 1/4".
constexpr qint32 kOwnPid = 4242;

// A record as the menu reader makes it.
Shortcut menuRecord(const QString &app, const QString &title, const QStringList &keys)
{
    // The id is built from application, title and joined keys, for example "menu-Notes-Copy-⌘C".
    // Equal records therefore share an id, while the same title and keys from another application
    // get a different one.
    return Shortcut(QStringLiteral("menu-") + app + u'-' + title + u'-' + keys.join(QString()), title, keys,
                    Shortcut::Category::zaklady, {app},
                    QStringLiteral("Imported from ") + app + QStringLiteral("'s menu."));
}

RunningApplication app(const QString &name, qint32 pid, bool regular = true)
{
    // Passing false for regular makes an entry that the import of all applications leaves out,
    // such as Panel and Dock below.
    return RunningApplication{name, pid, regular};
}

QStringList titlesOf(const QList<Shortcut> &shortcuts)
{
    // The order of the list is kept, so comparing the result also checks where the import put its
    // records.
    QStringList titles;
    for (const Shortcut &shortcut : shortcuts)
        titles.append(shortcut.title());
    return titles;
}

QString text(AppLanguage language, const QString &english, const QString &czech)
{
    return language == AppLanguage::en ? english : czech;
}

// Every change of the import state and of the custom shortcuts, in the order observers see them;
// a change of the custom shortcuts notes how often they had been stored by then.
class ImportRecorder : public QObject
{
public:
    // The lambdas read the model when a signal arrives, so a signal sent before its value was set
    // would record the old value. The recorder is the context object of the connections, which end
    // with it. Tests create it after make() and any preparation, so that only the import's own
    // events are recorded.
    ImportRecorder(AppModel &model, const FakePreferences &store)
    {
        connect(&model, &AppModel::isImportingChanged, this, [this, &model] {
            events.append(model.isImporting() ? QStringLiteral("importing") : QStringLiteral("idle"));
        });
        connect(&model, &AppModel::importProgressChanged, this, [this, &model] {
            const auto &progress = model.importProgress();
            // The progress is optional: a value of 1 of 3 is noted as "progress 1/3", and its
            // removal at the end of a run as "progress none".
            events.append(progress
                              ? QStringLiteral("progress %1/%2").arg(progress->current).arg(progress->total)
                              : QStringLiteral("progress none"));
        });
        connect(&model, &AppModel::importMessageChanged, this, [this, &model] {
            events.append(QStringLiteral("message ") +
                          model.importMessage().value_or(QStringLiteral("none")));
        });
        connect(&model, &AppModel::customShortcutsChanged, this, [this, &model, &store] {
            // Counting the writes at signal time pins the order of storing and signalling. "custom
            // 1, stored 1" means that the list was already written when observers heard of it;
            // signalling first would give "stored 0".
            events.append(
                QStringLiteral("custom %1, stored %2")
                    .arg(model.customShortcuts().size())
                    .arg(store.writtenKeys().count(QString::fromLatin1(AppModel::kCustomShortcutsKey))));
        });
    }

    // Hands out the events and leaves the list empty, so each comparison covers just what happened
    // since the previous call.
    QStringList takeEvents() { return std::exchange(events, {}); }

    // Tests that check a whole run in one comparison read this directly instead of emptying it
    // step by step.
    QStringList events;
};

}  // namespace

// Each test scripts the reader by process id with setResult(), builds the model with make() and
// starts an import. With setHolding(true) a read stays open until answerOne(), which lets a test
// look at or change the state in between; otherwise the test waits in QTRY_VERIFY until the busy
// flag falls.
class TestAppModelImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(). That order matters, because init() already uses
    // Localization::shared(), which needs its own store in place by then.
    void initTestCase() { installLanguageStore(); }

    void init()
    {
        // The language is shared by the whole process, so a test that ended in Czech would
        // otherwise pass it on to the next one.
        Localization::shared().setLanguage(AppLanguage::en);
        m_reader = std::make_unique<FakeMenuImportService>();
        m_harness = std::make_unique<ModelHarness>();
        // The harness hands this pointer to the model inside make(). A test that wants no reader
        // therefore has to clear it before calling make().
        m_harness->menuImport = m_reader.get();
        // Frontmost imports read process 100 unless a test changes this, which is why those tests
        // script their result for 100.
        m_harness->workspace.setFrontmost(app(QStringLiteral("Notes"), 100));
    }

    // The default locale is process-wide and the Turkish row replaces it. Resetting it here, after
    // every row, keeps that choice away from later tests, even when the row fails.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A record is dropped when its lower-cased title and its keys, in their order, are those of a
    // shortcut of the library in the current language.
    void duplicates_data()
    {
        // An empty locale leaves the default alone. The shortcuts in "custom" are in the library
        // before the import, and "added" lists the titles expected after them.
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<Shortcut>>("custom");
        QTest::addColumn<QList<Shortcut>>("read");
        QTest::addColumn<QStringList>("added");

        const QString notes = QStringLiteral("Notes");
        const auto r = [&notes](const QString &title, const QStringList &keys) {
            return menuRecord(notes, title, keys);
        };
        const QStringList commandC{QStringLiteral("⌘"), QStringLiteral("C")};

        // "COPY" lower-cases to "copy", and with ⌘ C it equals the built-in row in both parts, so
        // nothing is added.
        QTest::newRow("title differing only in case")
            << AppLanguage::en << QString() << QList<Shortcut>() << QList<Shortcut>{r("COPY", commandC)}
            << QStringList();
        // A match needs both parts: the title is known, but ⌃ C is not ⌘ C, so the record counts
        // as new.
        QTest::newRow("same title, other keys")
            << AppLanguage::en << QString() << QList<Shortcut>()
            << QList<Shortcut>{r("Copy", {QStringLiteral("⌃"), QStringLiteral("C")})} << QStringList{"Copy"};
        QTest::newRow("Czech title while English is shown")
            << AppLanguage::en << QString() << QList<Shortcut>() << QList<Shortcut>{r("Kopírovat", commandC)}
            << QStringList{"Kopírovat"};
        QTest::newRow("Czech title in capitals while Czech is shown")
            << AppLanguage::cs << QString() << QList<Shortcut>() << QList<Shortcut>{r("KOPÍROVAT", commandC)}
            << QStringList();
        // Here "í" is written as "i" followed by the combining accent U+0301. It is expected to
        // match the built-in title, which a plain comparison of code units would not achieve.
        QTest::newRow("decomposed accent")
            << AppLanguage::cs << QString() << QList<Shortcut>()
            << QList<Shortcut>{r("Kopi\u0301rovat", commandC)} << QStringList();
        QTest::newRow("English title while Czech is shown")
            << AppLanguage::cs << QString() << QList<Shortcut>() << QList<Shortcut>{r("Copy", commandC)}
            << QStringList{"Copy"};
        // The built-in row is written ⌘ ⌃ D; the reader writes ⌃ ⌘ D.
        QTest::newRow("modifier order counts")
            << AppLanguage::en << QString() << QList<Shortcut>()
            << QList<Shortcut>{r("Look Up & Data Detectors", {"⌃", "⌘", "D"}),
                               r("look up & data detectors", {"⌘", "⌃", "D"})}
            << QStringList{"Look Up & Data Detectors"};
        // Both records stay. Each is compared with the library as it was before this result, not
        // with the records accepted just ahead of it.
        QTest::newRow("identical pair within one result")
            << AppLanguage::en << QString() << QList<Shortcut>()
            << QList<Shortcut>{r("Frobnicate", {"⌃", "⌥", "F"}), r("Frobnicate", {"⌃", "⌥", "F"})}
            << QStringList{"Frobnicate", "Frobnicate"};
        // Custom shortcuts belong to the library too, so "zap layer" is known. "Zap" shares its
        // keys but not its title and is added.
        QTest::newRow("a custom shortcut")
            << AppLanguage::en << QString()
            << QList<Shortcut>{customShortcut("custom-1", "Zap Layer", {"⌃", "Z"})}
            << QList<Shortcut>{r("zap layer", {"⌃", "Z"}), r("Zap", {"⌃", "Z"})} << QStringList{"Zap"};
        // Lower-casing by Turkish rules would make "ı" of the capital I and keep the record.
        QTest::newRow("lower-casing ignores the locale")
            << AppLanguage::en << QStringLiteral("tr_TR")
            << QList<Shortcut>{customShortcut("custom-1", "insert row", {"⌃", "I"})}
            << QList<Shortcut>{r("INSERT ROW", {"⌃", "I"})} << QStringList();
    }

    void duplicates()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, locale);
        QFETCH(QList<Shortcut>, custom);
        QFETCH(QList<Shortcut>, read);
        QFETCH(QStringList, added);

        // Language and default locale are set before the model exists, so seeding, reading and
        // comparing all run under the row's settings.
        Localization::shared().setLanguage(language);
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        AppModel &model = m_harness->make();
        for (const Shortcut &shortcut : custom)
            model.addCustom(shortcut);
        m_reader->setResult(100, read);

        model.importFrontmostMenu();
        // Without holding, the answer does not arrive inside the call, so the test has to run the
        // event loop until the busy flag falls.
        QTRY_VERIFY(!model.isImporting());
        // Imported records are appended, so skipping the seeded ones leaves the new ones. In the
        // row "a custom shortcut" the list is Zap Layer, Zap, and mid(1) yields Zap.
        QCOMPARE(titlesOf(model.customShortcuts().mid(custom.size())), added);
        // The number in the text is that of the records added, not of those read: of two records
        // with one already known, the text reports 1. If none is left, a text without number or
        // application name takes its place.
        QCOMPARE(model.importMessage(),
                 added.isEmpty()
                     ? text(language, "No new shortcuts were found in the menu.",
                            "V menu nebyly nalezeny žádné nové zkratky.")
                     : text(language, QStringLiteral("Imported %1 shortcuts from Notes.").arg(added.size()),
                            QStringLiteral("Importováno %1 zkratek z aplikace Notes.").arg(added.size())));
    }

    void frontmostSequence()
    {
        AppModel &model = m_harness->make();
        const Shortcut record = menuRecord("Notes", "Frobnicate", {"⌃", "F"});
        m_reader->setResult(100, QList<Shortcut>{record});
        ImportRecorder recorder(model, m_harness->store);

        // Holding has to be on before the import starts. The read then stays open, and the next
        // check sees the state between start and answer.
        m_reader->setHolding(true);
        model.importFrontmostMenu();
        // The single event also shows that importing one application leaves the progress alone.
        QCOMPARE(recorder.takeEvents(), QStringList{"importing"});
        QCOMPARE(m_reader->reads().size(), 1);
        QCOMPARE(m_reader->reads().first().pid, 100);
        QCOMPARE(m_reader->reads().first().appName, QStringLiteral("Notes"));

        QVERIFY(m_reader->answerOne());
        // answerOne() delivers the result within the call, so no waiting is needed. The busy flag
        // falls last: whoever reacts to "idle" finds the new list stored and the message in place.
        QCOMPARE(recorder.takeEvents(),
                 (QStringList{"custom 1, stored 1", "message Imported 1 shortcuts from Notes.", "idle"}));
        QCOMPARE(model.customShortcuts(), QList<Shortcut>{record});
        // The key is spelled out here, while the recorder uses AppModel::kCustomShortcutsKey, so
        // changing that constant's value alone breaks this check. Data that could not be parsed
        // would give an empty optional and fail the comparison.
        QCOMPARE(Shortcut::arrayFromJson(*m_harness->store.dataForKey("customShortcuts")),
                 std::optional(QList<Shortcut>{record}));

        // The same application again: nothing new, yet the result replaces the old one only at
        // the end and the custom shortcuts are stored as well.
        model.importFrontmostMenu();
        // The reader is still holding. No message event at this point means that the earlier
        // result stays visible while the second read is open.
        QCOMPARE(recorder.takeEvents(), QStringList{"importing"});
        QVERIFY(m_reader->answerOne());
        // The size stays 1 although the count of writes rises to 2: a successful read stores and
        // signals the list even if it brought nothing new.
        QCOMPARE(
            recorder.takeEvents(),
            (QStringList{"custom 1, stored 2", "message No new shortcuts were found in the menu.", "idle"}));
        QCOMPARE(model.customShortcuts().size(), 1);
        QVERIFY(model.importProgress() == std::nullopt);
    }

    // The reader's failures become the result in the language of that moment; without a known
    // application the reader is not asked at all.
    void frontmostFailures_data()
    {
        // With knownPid false the failure column has no effect, because the reader is not asked.
        // Failure::application leads to the same text as having no active application.
        QTest::addColumn<bool>("knownPid");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("message");

        QTest::newRow("no active application")
            << false << Failure::menu << AppLanguage::en
            << "Couldn't read the active app. Switch to it and try importing again.";
        QTest::newRow("no active application, Czech")
            << false << Failure::menu << AppLanguage::cs
            << "Aktivní aplikaci se nepodařilo načíst. Přepněte do ní a zkuste import znovu.";
        QTest::newRow("permission") << true << Failure::permission << AppLanguage::en
                                    << "To import, allow Kavrino Accessibility access in System Settings.";
        QTest::newRow("permission, Czech") << true << Failure::permission << AppLanguage::cs
                                           << "Pro import povolte Kavrino Zpřístupnění v Nastavení systému.";
        QTest::newRow("our own process")
            << true << Failure::application << AppLanguage::en
            << "Couldn't read the active app. Switch to it and try importing again.";
        QTest::newRow("menu") << true << Failure::menu << AppLanguage::en
                              << "The active app's menu is unavailable or contains no shortcuts.";
        QTest::newRow("menu, Czech") << true << Failure::menu << AppLanguage::cs
                                     << "Menu aktivní aplikace není dostupné nebo neobsahuje zkratky.";
    }

    void frontmostFailures()
    {
        QFETCH(bool, knownPid);
        QFETCH(Failure, failure);
        QFETCH(AppLanguage, language);
        QFETCH(QString, message);

        // Without a known application the text is made at once.
        if (!knownPid) {
            m_harness->workspace.setFrontmost(std::nullopt);
            Localization::shared().setLanguage(language);
        }
        AppModel &model = m_harness->make();
        m_reader->setResult(100, failure);
        ImportRecorder recorder(model, m_harness->store);
        // Taken before the import, so the final comparison shows that a failed read writes
        // nothing, unlike a successful one without new records. The language switch in between
        // does not disturb the count, as the language has its own store.
        const int writes = m_harness->store.writeCount();

        // The text is made when the result arrives, not when the import starts.
        model.importFrontmostMenu();
        Localization::shared().setLanguage(language);
        QTRY_VERIFY(!model.isImporting());
        // Even when the reader is not asked, the busy flag rises and falls around the message. No
        // "custom" event appears, so the list is left untouched.
        QCOMPARE(recorder.events, (QStringList{"importing", "message " + message, "idle"}));
        QCOMPARE(m_reader->reads().size(), knownPid ? 1 : 0);
        QCOMPARE(m_harness->store.writeCount(), writes);
    }

    void frontmostNamesTheApplicationRead()
    {
        AppModel &model = m_harness->make();
        m_reader->setResult(100, QList<Shortcut>{menuRecord("Notes", "Frobnicate", {"⌃", "F"})});
        m_reader->setHolding(true);
        model.importFrontmostMenu();
        m_harness->workspace.activate(app("Mail", 200));
        // Waits until the model itself has taken over the new application. Answering earlier could
        // pass without showing that the message keeps the name from the start of the read.
        QTRY_COMPARE(model.activeApp(), QStringLiteral("Mail"));
        QVERIFY(m_reader->answerOne());
        QCOMPARE(model.importMessage(), QStringLiteral("Imported 1 shortcuts from Notes."));
    }

    // Other operations may change the custom shortcuts while a read waits: the import appends to
    // the list as it is then, and a shortcut added meanwhile already counts as known.
    void customShortcutsChangedWhileReading()
    {
        AppModel &model = m_harness->make();
        m_reader->setResult(100, QList<Shortcut>{menuRecord("Notes", "Frobnicate", {"⌃", "F"}),
                                                 menuRecord("Notes", "Zap", {"⌃", "Z"})});
        m_reader->setHolding(true);
        model.importFrontmostMenu();
        // The lower-case "zap" with ⌃ Z arrives before the answer, so the record "Zap" is dropped
        // and Frobnicate goes behind it. Working on a list copied at the start would either add
        // "Zap" or lose "zap".
        model.addCustom(customShortcut("custom-1", "zap", {"⌃", "Z"}));
        QVERIFY(m_reader->answerOne());
        QCOMPARE(titlesOf(model.customShortcuts()), (QStringList{"zap", "Frobnicate"}));
    }

    // Regular applications other than ours, in the workspace's order; each counts in the progress
    // before anything else is done with it, also one without a name, which is not read. One read
    // is asked for only when the one before has answered.
    void allApplicationsSequence()
    {
        // Of the five entries, Kavrino drops out as our own process and Panel as not regular.
        // Notes, the nameless one and Mail remain, hence a total of 3 with only two reads.
        m_harness->workspace.setRunning({app("Notes", 11), app("Kavrino", kOwnPid), app("Panel", 12, false),
                                         app(QString(), 13), app("Mail", 14)});
        AppModel &model = m_harness->make();
        // Set before the recorder is attached, so it leaves no event, yet the check after the
        // first answer can show that this text survives until the run ends.
        model.setImportMessage(QStringLiteral("earlier result"));
        m_reader->setResult(11, QList<Shortcut>{menuRecord("Notes", "Frobnicate", {"⌃", "F"})});
        m_reader->setResult(14, QList<Shortcut>{menuRecord("Mail", "Zap", {"⌃", "Z"}),
                                                menuRecord("Mail", "Blip", {"⌃", "B"})});
        ImportRecorder recorder(model, m_harness->store);

        m_reader->setHolding(true);
        model.importAllRunningApps();
        QCOMPARE(recorder.takeEvents(), (QStringList{"importing", "progress 1/3"}));
        QCOMPARE(m_reader->waitingReads(), 1);

        QVERIFY(m_reader->answerOne());
        // One answer moves the progress twice: 2/3 is the nameless application, which is passed
        // over at once, and 3/3 is Mail, whose read is now the one waiting.
        QCOMPARE(recorder.takeEvents(), (QStringList{"progress 2/3", "progress 3/3"}));
        QCOMPARE(m_reader->waitingReads(), 1);
        QCOMPARE(model.importMessage(), QStringLiteral("earlier result"));

        QVERIFY(m_reader->answerOne());
        // Records are gathered over the whole run and written once, 1 from Notes and 2 from Mail.
        // The nameless application gave nothing, so the text says 2 apps. The progress disappears
        // after the busy flag has fallen.
        QCOMPARE(recorder.takeEvents(),
                 (QStringList{"custom 3, stored 1", "message Imported 3 shortcuts from 2 apps.", "idle",
                              "progress none"}));
        QCOMPARE(titlesOf(model.customShortcuts()), (QStringList{"Frobnicate", "Zap", "Blip"}));

        QList<qint32> pids;
        for (const FakeMenuImportService::Read &read : m_reader->reads())
            pids.append(read.pid);
        QCOMPARE(pids, (QList<qint32>{11, 14}));
        QCOMPARE(m_reader->reads().last().appName, QStringLiteral("Mail"));
        QCOMPARE(m_reader->maxReadsAtOnce(), 1);
        QCOMPARE(m_reader->prompts(), 0);
    }

    // n counts the records added, k the applications that gave at least one of them; a record
    // that an earlier application gave already is no longer new.
    void allApplicationsCounts_data()
    {
        QTest::addColumn<QList<Result>>("results");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("message");

        // All these records share the keys ⌃ ⌥ Q, so the title alone decides whether one is new.
        // The application name goes into id and description, which do not matter for that.
        const auto r = [](const char *appName, const char *title) {
            return menuRecord(QString::fromUtf8(appName), QString::fromUtf8(title), {"⌃", "⌥", "Q"});
        };
        QTest::newRow("a second application's repeat")
            << QList<Result>{QList<Shortcut>{r("A", "Frobnicate")}, QList<Shortcut>{r("B", "FROBNICATE")},
                             QList<Shortcut>{}}
            << QStringList{"Frobnicate"} << "Imported 1 shortcuts from 1 apps.";
        QTest::newRow("repeat and a new one")
            << QList<Result>{QList<Shortcut>{r("A", "Frobnicate")},
                             QList<Shortcut>{r("B", "Frobnicate"), r("B", "Zap")}, QList<Shortcut>{}}
            << QStringList{"Frobnicate", "Zap"} << "Imported 2 shortcuts from 2 apps.";
        // Both records of A are kept because they come in one answer, while B's is known by then.
        // That makes 2 records, but only 1 application that contributed.
        QTest::newRow("identical pair within one result")
            << QList<Result>{QList<Shortcut>{r("A", "Frobnicate"), r("A", "Frobnicate")},
                             QList<Shortcut>{r("B", "Frobnicate")}, QList<Shortcut>{}}
            << QStringList{"Frobnicate", "Frobnicate"} << "Imported 2 shortcuts from 1 apps.";
        QTest::newRow("failures are skipped")
            << QList<Result>{Failure::menu, QList<Shortcut>{r("B", "Zap")}, Failure::application}
            << QStringList{"Zap"} << "Imported 1 shortcuts from 1 apps.";
        // A permission failure in the middle of a run is skipped like the others and does not
        // bring up the permission text.
        QTest::newRow("every application fails")
            << QList<Result>{Failure::menu, Failure::permission, Failure::application} << QStringList()
            << "No new shortcuts were found in any running app.";
        QTest::newRow("only known records")
            << QList<Result>{QList<Shortcut>{menuRecord("A", "copy", {"⌘", "C"})}, QList<Shortcut>{},
                             QList<Shortcut>{}}
            << QStringList() << "No new shortcuts were found in any running app.";
    }

    void allApplicationsCounts()
    {
        QFETCH(QList<Result>, results);
        QFETCH(QStringList, added);
        QFETCH(QString, message);

        m_harness->workspace.setRunning({app("A", 11), app("B", 12), app("C", 13)});
        // Results are matched to applications by position: index 0 goes to process 11, index 2 to
        // process 13. Each row therefore needs exactly three results.
        for (qsizetype i = 0; i < results.size(); ++i)
            m_reader->setResult(qint32(11 + i), results.at(i));
        AppModel &model = m_harness->make();
        model.importAllRunningApps();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(titlesOf(model.customShortcuts()), added);
        QCOMPARE(model.importMessage(), message);
        QVERIFY(model.importProgress() == std::nullopt);
        // Three reads in every row show that a failure does not end the run early. The list is
        // also written once in every row, even where all applications failed, unlike a failed
        // frontmost import.
        QCOMPARE(m_reader->reads().size(), 3);
        QCOMPARE(m_harness->store.writtenKeys().count("customShortcuts"), 1);
    }

    void allApplicationsSecondRunAddsNothing()
    {
        m_harness->workspace.setRunning({app("A", 11), app("B", 12)});
        m_reader->setResult(11, QList<Shortcut>{menuRecord("A", "Frobnicate", {"⌃", "F"})});
        m_reader->setResult(12, QList<Shortcut>{menuRecord("B", "Zap", {"⌃", "Z"})});
        AppModel &model = m_harness->make();
        model.importAllRunningApps();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), QStringLiteral("Imported 2 shortcuts from 2 apps."));
        // The reader gives the same answers again, but the records of the first run are now custom
        // shortcuts, so both count as known.
        model.importAllRunningApps();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), QStringLiteral("No new shortcuts were found in any running app."));
        QCOMPARE(model.customShortcuts().size(), 2);
    }

    // Without access: the permission text, then the prompt; the busy flag and the progress are
    // not touched and nothing is read.
    void allApplicationsWithoutAccess_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("message");

        QTest::newRow("not trusted") << true << AppLanguage::en
                                     << "To import, allow Kavrino Accessibility access in System Settings.";
        QTest::newRow("not trusted, Czech")
            << true << AppLanguage::cs << "Pro import povolte Kavrino Zpřístupnění v Nastavení systému.";
        QTest::newRow("no reader at all")
            << false << AppLanguage::en
            << "To import, allow Kavrino Accessibility access in System Settings.";
    }

    void allApplicationsWithoutAccess()
    {
        QFETCH(bool, withReader);
        QFETCH(AppLanguage, language);
        QFETCH(QString, message);

        Localization::shared().setLanguage(language);
        m_harness->workspace.setRunning({app("A", 11)});
        m_reader->setTrusted(false);
        if (!withReader)
            m_harness->menuImport = nullptr;
        AppModel &model = m_harness->make();
        ImportRecorder recorder(model, m_harness->store);
        // Stays -1 if the message signal does not come. Noting the prompt count inside the signal
        // proves the order: 0 there and 1 at the end means that the text was set before the prompt
        // was raised.
        int promptsAtMessage = -1;
        connect(&model, &AppModel::importMessageChanged, this,
                [this, &promptsAtMessage] { promptsAtMessage = m_reader->prompts(); });

        model.importAllRunningApps();
        // Lets queued work run first, so that a read or a flag change that was merely posted would
        // still be caught by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(recorder.events, QStringList{"message " + message});
        QVERIFY(!model.isImporting());
        QCOMPARE(m_reader->reads().size(), 0);
        if (withReader) {
            QCOMPARE(promptsAtMessage, 0);
            QCOMPARE(m_reader->prompts(), 1);
        }
    }

    void frontmostWithoutReader()
    {
        m_harness->menuImport = nullptr;
        AppModel &model = m_harness->make();
        // A missing reader is reported like missing access. The result is there when the call
        // returns, so nothing has to be waited for.
        model.importFrontmostMenu();
        QVERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(),
                 QStringLiteral("To import, allow Kavrino Accessibility access in System Settings."));
    }

    void noApplicationsToRead_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << AppLanguage::en << "No running apps found to import from.";
        QTest::newRow("Czech") << AppLanguage::cs << "Nenašel jsem žádné spuštěné aplikace k importu.";
    }

    void noApplicationsToRead()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, message);

        Localization::shared().setLanguage(language);
        m_harness->workspace.setRunning({app("Kavrino", kOwnPid), app("Dock", 12, false)});
        AppModel &model = m_harness->make();
        ImportRecorder recorder(model, m_harness->store);
        model.importAllRunningApps();
        // With nothing to read, the run ends inside the call. It still goes through the busy flag
        // and signals the progress at the end, but it skips the list, so the store sees no write.
        QCOMPARE(recorder.events, (QStringList{"importing", "message " + message, "idle", "progress none"}));
        QVERIFY(!model.isImporting());
        QVERIFY(model.importProgress() == std::nullopt);
        QCOMPARE(m_reader->reads().size(), 0);
        QCOMPARE(m_harness->store.writeCount(), 0);
    }

    // The result is made in the language current when it is set, and the records are judged new
    // against the library in that language.
    void languageSwitchWhileImporting_data()
    {
        QTest::addColumn<bool>("allApplications");
        QTest::addColumn<QString>("message");
        QTest::newRow("frontmost") << false << "Importováno 1 zkratek z aplikace Notes.";
        QTest::newRow("all applications") << true << "Importováno 1 zkratek z 1 aplikací.";
    }

    void languageSwitchWhileImporting()
    {
        QFETCH(bool, allApplications);
        QFETCH(QString, message);

        // Process 100 is also the frontmost application set in init(), so one scripted result
        // serves both kinds of import.
        m_harness->workspace.setRunning({app("Notes", 100)});
        AppModel &model = m_harness->make();
        // "Copy" ⌘C is the built-in English row; in Czech it is new.
        m_reader->setResult(100, QList<Shortcut>{menuRecord("Notes", "Copy", {"⌘", "C"})});
        m_reader->setHolding(true);
        if (allApplications)
            model.importAllRunningApps();
        else
            model.importFrontmostMenu();
        // Switched while the read is open. Judged by the language at the start, "Copy" would be
        // known and dropped, and the message would report that nothing was found.
        Localization::shared().setLanguage(AppLanguage::cs);
        QVERIFY(m_reader->answerOne());
        QVERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), message);
        QCOMPARE(titlesOf(model.customShortcuts()), QStringList{"Copy"});
    }

    void resultTexts_data()
    {
        QTest::addColumn<bool>("allApplications");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("frontmost, English") << false << AppLanguage::en << "Imported 2 shortcuts from Notes.";
        QTest::newRow("frontmost, Czech")
            << false << AppLanguage::cs << "Importováno 2 zkratek z aplikace Notes.";
        QTest::newRow("all, English") << true << AppLanguage::en << "Imported 2 shortcuts from 1 apps.";
        QTest::newRow("all, Czech") << true << AppLanguage::cs << "Importováno 2 zkratek z 1 aplikací.";
    }

    void resultTexts()
    {
        QFETCH(bool, allApplications);
        QFETCH(AppLanguage, language);
        QFETCH(QString, message);

        Localization::shared().setLanguage(language);
        m_harness->workspace.setRunning({app("Notes", 100)});
        AppModel &model = m_harness->make();
        // Both records come from one application, so the text for all applications has to show two
        // different numbers, 2 and 1, which would reveal swapped arguments.
        m_reader->setResult(100, QList<Shortcut>{menuRecord("Notes", "Frobnicate", {"⌃", "F"}),
                                                 menuRecord("Notes", "Zap", {"⌃", "Z"})});
        if (allApplications)
            model.importAllRunningApps();
        else
            model.importFrontmostMenu();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), message);
    }

    // A model that goes away while a read waits is not called back.
    void modelGoneWhileReading()
    {
        m_harness->workspace.setRunning({app("Notes", 100)});
        AppModel &model = m_harness->make();
        m_reader->setResult(100, QList<Shortcut>{menuRecord("Notes", "Frobnicate", {"⌃", "F"})});
        m_reader->setHolding(true);
        model.importAllRunningApps();
        // Destroys the model while its read is still open; the reference above must not be used
        // from here on. The reader outlives it, and answerOne() still has a read to answer, whose
        // result then must not reach the store.
        m_harness->model.reset();
        QVERIFY(m_reader->answerOne());
        QCOMPARE(m_harness->store.writeCount(), 0);
    }

private:
    // Members are destroyed in reverse order, so the harness and its model go before the reader
    // they point to. Swapping the two declarations would leave the model with a dangling pointer.
    std::unique_ptr<FakeMenuImportService> m_reader;
    std::unique_ptr<ModelHarness> m_harness;
};

// Builds a main() with a QCoreApplication, which is enough for the event loop behind the QTRY
// macros and needs no display. The moc include below is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestAppModelImport)
#include "tst_appmodel_import.moc"
