// The menu imports as the application wires them, on the test desktop: the real workspace lists
// the applications, the real accessibility bus gives their menus. Among them one application
// that hangs and one that quits while the import runs.
#include "AtspiTestSupport.h"
#include "entry/AppServices.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/Workspace.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace AtspiTestSupport;

namespace {

// Waits by polling with qWait and not with waitForFinished, so this process keeps handling its own
// events while the program runs. There is no time limit once it has started. The output is filled
// in even when the exit code is not 0, but left untouched when the program cannot be started.
bool runProcess(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    while (process.state() != QProcess::NotRunning)
        QTest::qWait(5);
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The second number counts the applications that gave something, not those that were asked: 12
// records from 3 of 8 applications give "Imported 12 shortcuts from 3 apps."
QString expectedAllAppsMessage(qsizetype added, qsizetype applications)
{
    return added == 0 ? QStringLiteral("No new shortcuts were found in any running app.")
                      : QStringLiteral("Imported %1 shortcuts from %2 apps.").arg(added).arg(applications);
}

// A union, so an application counts once however many records it has: records of A, A and B give
// two names.
QSet<QString> applicationsOf(const QList<Shortcut> &records)
{
    QSet<QString> applications;
    for (const Shortcut &record : records)
        applications.unite(QSet<QString>(record.apps().cbegin(), record.apps().cend()));
    return applications;
}

void stopAll(std::vector<std::unique_ptr<QProcess>> &processes)
{
    for (auto &process : processes) {
        // The state is checked first because QProcess gives 0 as the id of a process that has
        // ended, and kill with 0 would signal the whole process group of the test. The SIGCONT
        // comes before stop because a process held by SIGSTOP does not handle a request to
        // terminate until it runs again.
        if (process && process->state() != QProcess::NotRunning) {
            ::kill(pid_t(process->processId()), SIGCONT);
            stop(*process);
        }
    }
    processes.clear();
}

}  // namespace

// Both tests use the same AppServices and with it the same model, so records imported by the first
// are still there in the second. The first therefore looks only at what was added after its start,
// and the second deletes what it finds. The started processes belong to a single test and end with
// it.
class TestAtspiMenuImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP") || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs scripts/test-desktop");
        m_services = std::make_unique<AppServices>();
        // The import messages are compared with English texts, so the language must not depend on
        // the desktop.
        Localization::shared().setLanguage(AppLanguage::en);
        QVERIFY(m_services->accessibility().isProcessTrusted());
    }

    // Runs after a failed test as well, so that the stopped application is not left behind on the
    // desktop.
    void cleanup() { stopAll(m_processes); }

    void cleanupTestCase() { m_services.reset(); }

    void allRunningApplications()
    {
        Accessibility &accessibility = m_services->accessibility();
        const QString menuFixture = QStringLiteral(MENU_FIXTURE_PATH);
        const QString atspiFixture = QStringLiteral(ATSPI_FIXTURE_PATH);
        // Gives 0 when the application did not become readable. A process id is not 0, so one
        // check after all the starts covers them together. The process is handed to m_processes at
        // once, so cleanup stops it even if a later start fails.
        const auto start = [&](const QString &program, const QStringList &arguments) -> qint32 {
            auto process = startReadable(accessibility, program, arguments);
            if (!process)
                return 0;
            const qint32 pid = qint32(process->processId());
            m_processes.push_back(std::move(process));
            return pid;
        };
        const qint32 one = start(menuFixture, {"--name", "import_one"});
        // The same menu again: the application read second gives nothing new.
        const qint32 copy = start(menuFixture, {"--name", "import_copy"});
        const qint32 two = start(atspiFixture, {"--name", "import_two", "--menus", "2", "--items", "3"});
        const qint32 gtk = start(QStringLiteral("l3afpad"), {});
        // This one and the next have more menus than import_two with its 2. Were either of them
        // read, its menus from the third on would bring items that import_two does not have, and
        // its name would turn up among the contributors.
        const qint32 hung = start(atspiFixture, {"--name", "import_hung", "--menus", "4", "--items", "3"});
        // Has to be started last: further down it is taken as the last entry of m_processes.
        const qint32 quitting =
            start(atspiFixture, {"--name", "import_quitting", "--menus", "5", "--items", "3"});
        QVERIFY(one && copy && two && gtk && hung && quitting);
        // Stopped only now, because it had to answer once for its start to count.
        QCOMPARE(::kill(hung, SIGSTOP), 0);

        // The workspace sees each of them with a name.
        QHash<qint32, QString> names;
        // The lambda runs again on each try and builds the map anew. What the last, successful try
        // left in it is used below to look up the names in the imported records.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                names.clear();
                for (const RunningApplication &application : m_services->workspace().runningApplications()) {
                    if (!application.name.isEmpty())
                        names.insert(application.pid, application.name);
                }
                return names.contains(one) && names.contains(copy) && names.contains(two) &&
                       names.contains(gtk) && names.contains(hung) && names.contains(quitting);
            }(),
            15000);
        qInfo() << "applications:" << names.values();

        AppModel &model = m_services->model();
        // New records are expected at the end of the list, so those from this position on are the
        // ones this import added.
        const qsizetype before = model.customShortcuts().size();
        int total = 0;
        // The application quits just before its turn.
        const QList<RunningApplication> listed = m_services->workspace().runningApplications();
        // Counts turns from 1 over the regular applications other than this process, in the order
        // of the workspace. For a list of the own process, X, the hung one and the quitting one
        // the total is 3 and the turn is 3. A value of -1 means that it was not listed as a
        // regular application.
        qsizetype quittingTurn = -1;
        for (const RunningApplication &application : listed) {
            if (application.regular && application.pid != m_services->workspace().ownPid()) {
                ++total;
                if (application.pid == quitting)
                    quittingTurn = total;
            }
        }
        QVERIFY(quittingTurn > 0);
        QProcess *quittingProcess = m_processes.back().get();
        QCOMPARE(qint32(quittingProcess->processId()), quitting);
        connect(&model, &AppModel::importProgressChanged, this, [&] {
            // The progress is an optional and can be empty when the signal comes. The check of the
            // state makes sure that a repeated signal for the same turn does not kill twice.
            if (model.importProgress() && model.importProgress()->current == quittingTurn &&
                quittingProcess->state() != QProcess::NotRunning) {
                quittingProcess->kill();
                // Blocks until the process is really gone, so that it no longer exists when the
                // handler returns to the model.
                quittingProcess->waitForFinished(5000);
            }
        });

        QElapsedTimer timer;
        timer.start();
        model.importAllRunningApps();
        // The call returns while the import is still under way; the rest of it needs the event
        // loop, which the wait below runs.
        QVERIFY(model.isImporting());
        QTRY_VERIFY_WITH_TIMEOUT(!model.isImporting(), 60000);
        qInfo("import of %d applications, one hung and one gone, took %lld ms", total, timer.elapsed());
        // The handler refers to locals of this test, so it must not stay connected to the model,
        // which lives on after it.
        disconnect(&model, &AppModel::importProgressChanged, this, nullptr);

        const QList<Shortcut> added = model.customShortcuts().mid(before);
        const QSet<QString> contributing = applicationsOf(added);
        qInfo() << "added" << added.size() << "from" << contributing.values();
        QCOMPARE(model.importMessage(), expectedAllAppsMessage(added.size(), contributing.size()));
        QVERIFY(model.importProgress() == std::nullopt);
        QVERIFY(contributing.contains(names.value(two)));
        QVERIFY(contributing.contains(names.value(gtk)));
        // For two bools this means exactly one of them. Which of the two applications is read
        // first is left open; the other finds its shortcuts known already.
        QVERIFY(contributing.contains(names.value(one)) != contributing.contains(names.value(copy)));
        QVERIFY(!contributing.contains(names.value(hung)));
        QVERIFY(!contributing.contains(names.value(quitting)));

        // Everything is known now; the hung application is skipped again.
        const qsizetype afterFirst = model.customShortcuts().size();
        timer.restart();
        model.importAllRunningApps();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isImporting(), 60000);
        qInfo("second import took %lld ms", timer.elapsed());
        QCOMPARE(model.customShortcuts().size(), afterFirst);
        QCOMPARE(model.importMessage(), QStringLiteral("No new shortcuts were found in any running app."));
    }

    void frontmostApplication()
    {
        Accessibility &accessibility = m_services->accessibility();
        auto process =
            startReadable(accessibility, QStringLiteral(MENU_FIXTURE_PATH), {"--name", "import_front"});
        QVERIFY(process);
        const qint32 pid = qint32(process->processId());
        m_processes.push_back(std::move(process));

        AppModel &model = m_services->model();
        // Deletes by way of a copy, since the model's own list changes with each call. The list
        // has to be empty because the application below has the same menu as two of those in the
        // first test, and a known shortcut would not be added again.
        const QList<Shortcut> earlier = model.customShortcuts();
        for (const Shortcut &shortcut : earlier)
            model.deleteCustom(shortcut);
        QByteArray windows;
        QVERIFY(runProcess("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}, &windows));
        const QString window = QString::fromLatin1(windows.trimmed().split('\n').last());
        QVERIFY(runProcess("xdotool", {"windowactivate", "--sync", window}));
        // The import takes the application that the model holds as active, and the model learns of
        // the switch only through events. Importing earlier could read the menu of another
        // application.
        QTRY_COMPARE_WITH_TIMEOUT(model.activeAppPID(), std::optional(pid), 10000);
        const QString name = model.activeApp();

        model.importFrontmostMenu();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isImporting(), 30000);
        // The list was emptied above, so all that is in it now comes from this import and has to
        // name this one application.
        const QList<Shortcut> added = model.customShortcuts();
        QVERIFY(!added.isEmpty());
        QCOMPARE(applicationsOf(added), QSet<QString>{name});
        QCOMPARE(model.importMessage(),
                 QStringLiteral("Imported %1 shortcuts from %2.").arg(added.size()).arg(name));

        // The same menu once more: no record may be added, and the message is the one for a single
        // menu, not the one for all running apps.
        model.importFrontmostMenu();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isImporting(), 30000);
        QCOMPARE(model.customShortcuts().size(), added.size());
        QCOMPARE(model.importMessage(), QStringLiteral("No new shortcuts were found in the menu."));
    }

private:
    std::unique_ptr<AppServices> m_services;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

QTEST_MAIN(TestAtspiMenuImport)
#include "tst_atspi_menuimport.moc"
