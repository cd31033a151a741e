// The menu reader over the real accessibility bus: a Qt fixture, a GTK 3 application, processes
// without an accessible application, a hung application, and accessibility switched off.
#include "AtspiTestSupport.h"
#include "model/Localization.h"
#include "platform/atspi/AtspiAccessibility.h"
#include "platform/fake/FakePreferences.h"
#include "ui/shell/AccessibilityNotice.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <thread>

using namespace AtspiTestSupport;

namespace {

// Follows the language set at the moment of the call, so a test has to set it before it builds its
// expected records.
QString detailFor(const QString &app)
{
    return Localization::shared().isEnglish() ? QStringLiteral("Imported from %1's menu.").arg(app)
                                              : QStringLiteral("Importováno z menu aplikace %1.").arg(app);
}

// The id is put together from the application, the title and the joined keys: "Fixture", "New" and
// ⌃, N give "menu-Fixture-New-⌃N". The three are filled in by one call of arg, so a percent sign
// in a title is not taken for a placeholder.
Shortcut record(const QString &app, const QString &title, const QStringList &keys)
{
    return Shortcut(QStringLiteral("menu-%1-%2-%3").arg(app, title, keys.join(QString())), title, keys,
                    Shortcut::Category::zaklady, {app}, detailFor(app));
}

// Turns a result into text so that a failed comparison shows which records differ. It holds just
// the id and the detail, which is why some tests compare the lists as well. An error code or a
// list converts to ImportResult, so expected values can be passed in directly.
QString describe(const ImportResult &result)
{
    if (const auto *code = std::get_if<MenuImportError::Code>(&result))
        return QStringLiteral("error %1").arg(int(*code));
    QStringList lines;
    for (const Shortcut &shortcut : std::get<QList<Shortcut>>(result))
        lines.append(shortcut.id() + QStringLiteral(" / ") + shortcut.detail());
    return lines.join(u'\n');
}

// Sets the desktop-wide switch through the standard properties interface, whose Set takes the
// value wrapped in a variant. The call blocks, and any answer other than a normal reply counts as
// failure.
bool setAccessibilityEnabled(bool enabled)
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(enabled));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

class TestAtspiMenuReader : public QObject
{
    Q_OBJECT

    FakePreferences m_preferences;

public:
    // The member is already constructed when the body runs, so the fake preferences are in place
    // before the first test function touches anything that reads them.
    TestAtspiMenuReader() { Preferences::setStandard(&m_preferences); }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP"))
            QSKIP("needs scripts/test-desktop");
        m_accessibility = std::make_unique<AtspiAccessibility>();
        QVERIFY(m_accessibility->isProcessTrusted());
    }

    void cleanupTestCase()
    {
        // Switched on again here too, in case the last test failed between switching it off and
        // pressing the button.
        setAccessibilityEnabled(true);
        m_accessibility.reset();
    }

    // Each test and each data row starts in English; the Czech row changes the language only for
    // itself.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    void qtFixtureGivesTheRecordsItsMenusDefine_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("English") << AppLanguage::en;
        QTest::newRow("Czech") << AppLanguage::cs;
    }

    void qtFixtureGivesTheRecordsItsMenusDefine()
    {
        QFETCH(AppLanguage, language);
        auto fixture = startReadable(*m_accessibility, QStringLiteral(MENU_FIXTURE_PATH),
                                     {QStringLiteral("--name"), QStringLiteral("reader_fixture")});
        QVERIFY(fixture);
        // Has to come before the list of expected records, as their detail text is made in the
        // language of that moment.
        Localization::shared().setLanguage(language);

        // The name is the one handed to the importer, not the --name of the process: the records
        // carry what the caller passes.
        const QString app = QStringLiteral("Fixture");
        // Left out: the titles File and Edit, the opener Open Recent, Print Preview (no shortcut)
        // and Comment Block (two chords, which no single command character can stand for).
        const QList<Shortcut> expected{
            record(app, QStringLiteral("New"), {"⌃", "N"}),
            record(app, QStringLiteral("Open…"), {"⌃", "O"}),
            record(app, QStringLiteral("Save As…"), {"⌃", "⇧", "S"}),
            record(app, QStringLiteral("Clear Recent"), {"⌃", "⌥", "R"}),
            record(app, QStringLiteral("Quit"), {"⌃", "Q"}),
            record(app, QStringLiteral("Zoom In"), {"⌃", "+"}),
            record(app, QStringLiteral("Settings"), {"⌃", ","}),
        };
        const ImportResult onReadingThread =
            importOnReadingThread(*m_accessibility, qint32(fixture->processId()), app);
        // The text is compared first for a second reason: std::get throws when the result is an
        // error, and a failed QCOMPARE returns before that line.
        QCOMPARE(describe(onReadingThread), describe(expected));
        QCOMPARE(std::get<QList<Shortcut>>(onReadingThread), expected);

        // Called on any other thread, the reads are handed over and give the same.
        ImportResult elsewhere;
        // An exception that leaves the function of a std::thread ends the whole program, so the
        // import error is caught inside and turned into a result. The join blocks this thread and
        // its event loop, so the handed-over reads have to finish without either. The result is
        // looked at only after the join, so the two threads do not use it at the same time.
        std::thread reader([&] {
            try {
                elsewhere = MenuShortcutImporter::importFromApplication(*m_accessibility,
                                                                        qint32(fixture->processId()), app);
            } catch (const MenuImportError &error) {
                elsewhere = error.code();
            }
        });
        reader.join();
        QCOMPARE(describe(elsewhere), describe(expected));
        stop(*fixture);
    }

    void gtkApplicationGivesTheRecordsItsMenusDefine()
    {
        // The editor translates its menus, so it is started in the C locale; in another language
        // the titles below would not match.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        auto editor = startReadable(*m_accessibility, QStringLiteral("l3afpad"), {}, environment);
        QVERIFY(editor);

        const QString app = QStringLiteral("L3afpad");
        // Left out: the menu titles, the tear-off lines, items without an accelerator (Statistics,
        // Delete, Font, Word Wrap, Line Numbers, Auto Indent, About) and GTK's placeholders.
        const QList<Shortcut> expected{
            record(app, QStringLiteral("New"), {"⌃", "N"}),
            record(app, QStringLiteral("Open..."), {"⌃", "O"}),
            record(app, QStringLiteral("Save"), {"⌃", "S"}),
            record(app, QStringLiteral("Save As..."), {"⌃", "⇧", "S"}),
            record(app, QStringLiteral("Print Preview"), {"⌃", "⇧", "P"}),
            record(app, QStringLiteral("Print..."), {"⌃", "P"}),
            record(app, QStringLiteral("Quit"), {"⌃", "Q"}),
            record(app, QStringLiteral("Undo"), {"⌃", "Z"}),
            record(app, QStringLiteral("Redo"), {"⌃", "⇧", "Z"}),
            record(app, QStringLiteral("Cut"), {"⌃", "X"}),
            record(app, QStringLiteral("Copy"), {"⌃", "C"}),
            record(app, QStringLiteral("Paste"), {"⌃", "V"}),
            record(app, QStringLiteral("Select All"), {"⌃", "A"}),
            record(app, QStringLiteral("Find..."), {"⌃", "F"}),
            record(app, QStringLiteral("Find Next"), {"⌃", "G"}),
            record(app, QStringLiteral("Find Previous"), {"⌃", "⇧", "G"}),
            record(app, QStringLiteral("Replace..."), {"⌃", "H"}),
            record(app, QStringLiteral("Jump To..."), {"⌃", "J"}),
        };
        const ImportResult result = importOnReadingThread(*m_accessibility, qint32(editor->processId()), app);
        QCOMPARE(describe(result), describe(expected));
        QCOMPARE(std::get<QList<Shortcut>>(result), expected);
        stop(*editor);
    }

    void largeMenusGiveEveryItem()
    {
        auto fixture = startReadable(*m_accessibility, QStringLiteral(ATSPI_FIXTURE_PATH),
                                     {QStringLiteral("--menus"), QStringLiteral("10"),
                                      QStringLiteral("--items"), QStringLiteral("50")});
        QVERIFY(fixture);
        const ImportResult result =
            importOnReadingThread(*m_accessibility, qint32(fixture->processId()), QStringLiteral("Large"));
        QVERIFY2(std::holds_alternative<QList<Shortcut>>(result), qPrintable(describe(result)));
        const QList<Shortcut> records = std::get<QList<Shortcut>>(result);
        QCOMPARE(records.size(), 500);
        // The records have to come menu by menu and in the order of the items, with none missing:
        // number 137 is item 137 % 50 = 37 of menu 137 / 50 = 2, so "Item 2-37".
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(records[i].title(), QStringLiteral("Item %1-%2").arg(i / 50).arg(i % 50));
        QCOMPARE(records[1].keys(), (QStringList{"⌃", "⇧", "A"}));
        QCOMPARE(records[499].keys(), (QStringList{"⌃", "⌥", "⇧", "Q"}));
        stop(*fixture);
    }

    // Titles far longer than any menu's are not taken, nor held: those items give no record, the
    // others all do.
    void longTitlesAreLeftOut()
    {
        // Asks for 10 ordinary items and 40 with titles of 50000 characters, about two million
        // characters in all. Exactly the 10 ordinary ones are to come back, in their order.
        auto fixture =
            startReadable(*m_accessibility, QStringLiteral(ATSPI_FIXTURE_PATH),
                          {QStringLiteral("--menus"), QStringLiteral("1"), QStringLiteral("--items"),
                           QStringLiteral("10"), QStringLiteral("--long-titles"), QStringLiteral("40"),
                           QStringLiteral("--title-length"), QStringLiteral("50000")});
        QVERIFY(fixture);
        const ImportResult result =
            importOnReadingThread(*m_accessibility, qint32(fixture->processId()), QStringLiteral("Long"));
        QVERIFY2(std::holds_alternative<QList<Shortcut>>(result), qPrintable(describe(result)));
        const QList<Shortcut> records = std::get<QList<Shortcut>>(result);
        QCOMPARE(records.size(), 10);
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(records[i].title(), QStringLiteral("Item 0-%1").arg(i));
        stop(*fixture);
    }

    void processWithoutAccessibleApplicationGivesMenu()
    {
        // A process that lives but has no user interface. It has to be still running while it is
        // read, and 30 seconds are ample for that.
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(sleeper.waitForStarted());
        const ImportResult result =
            importOnReadingThread(*m_accessibility, qint32(sleeper.processId()), QStringLiteral("sleep"));
        QCOMPARE(describe(result), describe(MenuImportError::menu));
        sleeper.kill();
        sleeper.waitForFinished();
    }

    void ownProcessGivesApplication()
    {
        // The own process is turned down with a code of its own, different from the one for an
        // application without a readable menu.
        const ImportResult result = importOnReadingThread(
            *m_accessibility, qint32(QCoreApplication::applicationPid()), QStringLiteral("Kavrino"));
        QCOMPARE(describe(result), describe(MenuImportError::application));
    }

    void hungApplicationFailsWithinTheTimeout()
    {
        auto fixture = startReadable(*m_accessibility, QStringLiteral(MENU_FIXTURE_PATH),
                                     {QStringLiteral("--name"), QStringLiteral("hung_fixture")});
        QVERIFY(fixture);
        const qint32 pid = qint32(fixture->processId());
        // A stopped process keeps its connection to the bus but answers nothing. Calls to it
        // therefore do not fail at once but run into the timeout, which is the case to be tested
        // here.
        QCOMPARE(::kill(pid, SIGSTOP), 0);

        QElapsedTimer timer;
        timer.start();
        const ImportResult result = importOnReadingThread(*m_accessibility, pid, QStringLiteral("Hung"));
        const qint64 elapsed = timer.elapsed();
        qInfo("read of a stopped application failed after %lld ms", elapsed);
        QCOMPARE(describe(result), describe(MenuImportError::menu));
        // A bound against hanging, far above the one timeout it takes.
        QVERIFY2(elapsed < 5 * AtspiAccessibility::kCallTimeout.count(),
                 qPrintable(QString::number(elapsed)));

        // Once it answers again, it is read again.
        QCOMPARE(::kill(pid, SIGCONT), 0);
        // The whole import is run again on each try, because the process needs a moment after
        // SIGCONT before it answers. An earlier failure for the same process id must not keep it
        // from being read.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::holds_alternative<QList<Shortcut>>(importOnReadingThread(*m_accessibility, pid, "Hung")),
            15000);
        stop(*fixture);
    }

    // Last: it switches accessibility off for the whole desktop and on again.
    void disabledAccessibilityGivesPermissionAndTheNotice()
    {
        // Started while accessibility is still on, since the start waits for the application to be
        // readable.
        auto fixture = startReadable(*m_accessibility, QStringLiteral(MENU_FIXTURE_PATH),
                                     {QStringLiteral("--name"), QStringLiteral("disabled_fixture")});
        QVERIFY(fixture);
        // The notice and the spy have to exist before the import runs, or they would miss the
        // request that the import sends out.
        AccessibilityNotice notice(*m_accessibility);
        QSignalSpy prompts(m_accessibility.get(), &Accessibility::trustPromptRequested);

        QVERIFY(setAccessibilityEnabled(false));
        QVERIFY(!m_accessibility->isProcessTrusted());
        const ImportResult result =
            importOnReadingThread(*m_accessibility, qint32(fixture->processId()), QStringLiteral("Fixture"));
        QCOMPARE(describe(result), describe(MenuImportError::permission));
        // Exactly one request: it comes from the import, and the plain question whether the
        // process is trusted, asked just before, adds none.
        QCOMPARE(prompts.count(), 1);
        QTRY_VERIFY(notice.isVisible());
        // The notice is showing by now, and that alone has not switched accessibility on.
        QVERIFY(!m_accessibility->isProcessTrusted());

        // Only the notice's button turns it on again.
        QPushButton *enable = nullptr;
        // Picked by its text, because the notice may hold other buttons. If none matches, the
        // pointer stays null and the check below fails.
        for (QPushButton *button : notice.findChildren<QPushButton *>()) {
            if (button->text() == notice.enableButtonText())
                enable = button;
        }
        QVERIFY(enable);
        // The click is delivered before the call returns, so the next line can check the effect
        // without waiting. Hiding the notice may take longer and is retried.
        QTest::mouseClick(enable, Qt::LeftButton);
        QVERIFY(m_accessibility->isProcessTrusted());
        QTRY_VERIFY(!notice.isVisible());
        stop(*fixture);
    }

private:
    // One connection to the accessibility layer for all tests. It is released in cleanupTestCase,
    // while the application object still exists.
    std::unique_ptr<AtspiAccessibility> m_accessibility;
};

QTEST_MAIN(TestAtspiMenuReader)
#include "tst_atspi_menureader.moc"
