// The workspace on the test desktop: which application is frontmost, when one becomes active,
// which run, named as the desktop's entries name them.
#include "X11TestDesktop.h"

#include "platform/GlobalEventMonitor.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Services.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace X11TestDesktop;

// QSignalSpy keeps signal arguments as QVariant, and the tests take the application back out with
// value().
Q_DECLARE_METATYPE(RunningApplication)

namespace {

// Writes one desktop entry into the user's data directory, creating the folder if needed and
// replacing a file of the same name, so a repeated run starts from the same contents. The file is
// closed on return and thus complete before the services are created.
void writeEntry(const QString &fileName, const QByteArray &contents)
{
    const QString dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(dir);
    QFile file(dir + u'/' + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

}  // namespace

// The desktop entries, the services and four foreign windows are set up once and shared. Tests
// switch between the windows with xdotool and compare two views of the same state: the
// applicationActivated signal, recorded by a spy, and the answers of frontmostApplication and
// runningApplications. The last two tests leave the shared desktop alone and work on a private
// server each.
class TestX11Workspace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        qRegisterMetaType<RunningApplication>();
        // Matched by StartupWMClass; by the file name (the instance); and none at all.
        writeEntry(QStringLiteral("alpha-editor.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Alpha Editor\nName[cs]=Editor Alfa\n"
                   "StartupWMClass=KavrinoAlpha\nExec=true\n");
        // Without a StartupWMClass, this entry can be tied to its window only by the file name,
        // which equals the instance kavrino-beta given to the fixture below.
        writeEntry(QStringLiteral("kavrino-beta.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Beta Viewer\nExec=true\n");

        // Created after the entries are on disk, so they are found no matter when they are looked
        // up.
        m_services = std::make_unique<X11Services>();
        QVERIFY(m_services->hasDisplay());
        QVERIFY(m_services->workspace().isAvailable());
        // Neither the instance nor the class resembles the file name alpha-editor, so the name
        // Alpha Editor can be reached only through StartupWMClass.
        m_alpha = startFixture({QStringLiteral("window"), QStringLiteral("--instance"),
                                QStringLiteral("kavrino-alpha"), QStringLiteral("--class"),
                                QStringLiteral("KavrinoAlpha")});
        m_beta = startFixture({QStringLiteral("window"), QStringLiteral("--instance"),
                               QStringLiteral("kavrino-beta"), QStringLiteral("--class"),
                               QStringLiteral("Kavrino-beta")});
        // No _NET_WM_PID: the server's record of the client gives the pid.
        m_gamma = startFixture({QStringLiteral("window"), QStringLiteral("--instance"),
                                QStringLiteral("gamma"), QStringLiteral("--class"),
                                QStringLiteral("GammaTool"), QStringLiteral("--no-pid")});
        // A window of type dock, which runningApplicationsByProcess expects to be listed but not
        // as a regular application.
        m_dock =
            startFixture({QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("KavrinoDock"),
                          QStringLiteral("--type"), QStringLiteral("dock"), QStringLiteral("--geometry"),
                          QStringLiteral("0,760,1280,40")});
        QVERIFY(m_alpha && m_beta && m_gamma && m_dock);
    }

    void cleanupTestCase()
    {
        m_alpha.reset();
        m_beta.reset();
        m_gamma.reset();
        m_dock.reset();
        m_services.reset();
    }

    void activationFollowsTheActiveWindow()
    {
        Workspace &workspace = m_services->workspace();
        QSignalSpy spy(&workspace, &Workspace::applicationActivated);
        // Start from an application never active before, whose activation is sure to be heard
        // of: after that one, nothing earlier is still on its way.
        auto start =
            startFixture({QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("Start")});
        QVERIFY(start);
        // Waits for the frontmost application only; the signal is waited for separately below, as
        // the counting must not begin before it has arrived.
        activate(start->window, start->pid());
        QTRY_VERIFY_WITH_TIMEOUT(
            !spy.isEmpty() && spy.last().first().value<RunningApplication>().pid == start->pid(), 10000);
        // From here the count starts at zero, so after switch number i the spy must hold exactly i
        // + 1 signals.
        spy.clear();

        // Alpha comes twice, first and last, because going back to an application seen before has
        // to be announced again. Gamma has no desktop entry, so its window class serves as its
        // name.
        const QList<RunningApplication> expected = {
            {QStringLiteral("Alpha Editor"), m_alpha->pid(), true},
            {QStringLiteral("Beta Viewer"), m_beta->pid(), true},
            {QStringLiteral("GammaTool"), m_gamma->pid(), true},
            {QStringLiteral("Alpha Editor"), m_alpha->pid(), true},
        };
        // Runs parallel to the expected list: the same index means the same application in both.
        const QList<quint32> windows = {m_alpha->window, m_beta->window, m_gamma->window, m_alpha->window};
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(windows[i])}));
            // One notification per switch: the window manager's passing None between two
            // windows makes none of its own (it would show here as the wrong last one).
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), i + 1, 10000);
            QCOMPARE(spy.last().first().value<RunningApplication>(), expected[i]);
            // Name and pid come from one query and agree with the notification.
            QCOMPARE(workspace.frontmostApplication(), std::optional(expected[i]));
        }
    }

    void ownWindowIsRecognisable()
    {
        Workspace &workspace = m_services->workspace();
        // Another application is made active first, so that our own window coming forward is a
        // real change.
        activate(m_beta->window, m_beta->pid());
        QSignalSpy spy(&workspace, &Workspace::applicationActivated);
        QWidget window;
        window.setWindowTitle(QStringLiteral("own window"));
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(quint32(window.winId()))}));
        // The signal for the application activated above may still come in after the spy was
        // created, so the last entry is examined and not the first. The check for an empty list
        // has to stand before last(), which needs at least one entry.
        QTRY_VERIFY_WITH_TIMEOUT(
            !spy.isEmpty() && spy.last().first().value<RunningApplication>().pid == workspace.ownPid(),
            10000);
        QCOMPARE(workspace.ownPid(), qint32(QCoreApplication::applicationPid()));
        const auto frontmost = workspace.frontmostApplication();
        QVERIFY(frontmost);
        QCOMPARE(frontmost->pid, workspace.ownPid());
        // Only the presence of a name is required, as what our own process is called depends on
        // how the test is run.
        QVERIFY(!frontmost->name.isEmpty());
    }

    void runningApplicationsByProcess()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Looks an application up by process id. A missing one comes back as an empty optional, so
        // the comparisons below report a mismatch instead of reading past the list.
        const auto find = [](const QList<RunningApplication> &apps,
                             qint32 pid) -> std::optional<RunningApplication> {
            for (const RunningApplication &app : apps) {
                if (app.pid == pid)
                    return app;
            }
            return std::nullopt;
        };
        QList<RunningApplication> apps;
        // Each round of polling fetches a new list and then searches it, so apps ends up holding
        // the very list that contained our process. The outer parentheses keep the macro from
        // splitting at the comma.
        QTRY_VERIFY_WITH_TIMEOUT((apps = m_services->workspace().runningApplications(),
                                  find(apps, qint32(QCoreApplication::applicationPid())).has_value()),
                                 10000);
        QCOMPARE(find(apps, m_alpha->pid()),
                 std::optional(RunningApplication{QStringLiteral("Alpha Editor"), m_alpha->pid(), true}));
        QCOMPARE(find(apps, m_beta->pid()),
                 std::optional(RunningApplication{QStringLiteral("Beta Viewer"), m_beta->pid(), true}));
        QCOMPARE(find(apps, m_gamma->pid()),
                 std::optional(RunningApplication{QStringLiteral("GammaTool"), m_gamma->pid(), true}));
        // A panel is running but no regular application.
        QCOMPARE(find(apps, m_dock->pid()),
                 std::optional(RunningApplication{QStringLiteral("KavrinoDock"), m_dock->pid(), false}));
        // The wait above ended only once our process was found, so the optional holds a value
        // here.
        QVERIFY(find(apps, qint32(QCoreApplication::applicationPid()))->regular);
        // One entry per process, though this one has two windows now.
        QWidget second;
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // The size is compared with the list taken while one window was open: a second window
        // listed on its own would make it larger by one.
        QTRY_COMPARE_WITH_TIMEOUT(m_services->workspace().runningApplications().size(), apps.size(), 5000);
    }

    void inputFocusServesWithoutWindowManager()
    {
        // A display of its own with no window manager at all.
        PrivateServer server;
        // The server is declared outside the inner block, so the services and the fixture are
        // destroyed while it is still running.
        QVERIFY(server.start());
        const QByteArray display = server.display;
        {
            X11Services services(display);
            QVERIFY(services.hasDisplay());
            Workspace &workspace = services.workspace();
            QSignalSpy spy(&workspace, &Workspace::applicationActivated);
            auto fixture = startFixture(
                {QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("Unmanaged")}, display);
            QVERIFY(fixture);
            // Sets the input focus directly, because windowactivate relies on a window manager to
            // carry out the request.
            QVERIFY(xdotool({QStringLiteral("windowfocus"), windowArgument(fixture->window)}, display));
            const RunningApplication expected{QStringLiteral("Unmanaged"), fixture->pid(), true};
            // The focus change has to make exactly one notification.
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
            QCOMPARE(spy.first().first().value<RunningApplication>(), expected);
            QCOMPARE(workspace.frontmostApplication(), std::optional(expected));
            // Only the fixture is expected: our own process and the shared windows belong to
            // another display.
            QCOMPARE(workspace.runningApplications(), QList<RunningApplication>{expected});
        }
    }

    void serverGoingAwayLeavesEverythingUnavailable()
    {
        PrivateServer server;
        QVERIFY(server.start());
        X11Services services(server.display);
        QVERIFY(services.hasDisplay());
        // Monitors and a hot key are in place before the server goes, so the loss meets services
        // in full use and not idle ones. The tokens are kept to be released afterwards.
        auto flags = services.eventMonitor().addFlagsChangedMonitor([](ModifierFlags) {});
        auto clicks = services.eventMonitor().addLeftMouseDownMonitor([](QPoint) {});
        QVERIFY(flags && clicks);
        QCOMPARE(services.hotKeyRegistrar().registerHotKey(
                     Qt::Key_Space, ModifierFlag::control | ModifierFlag::option, [] {}),
                 HotKeyRegistrar::Result::registered);

        server.stop();
        // The loss is noticed some time after the server has stopped, so only this first check
        // waits. Once the workspace reports it, the others must agree at once.
        QTRY_VERIFY_WITH_TIMEOUT(!services.workspace().isAvailable(), 10000);
        QVERIFY(!services.eventMonitor().isAvailable());
        QVERIFY(!services.hotKeyRegistrar().isAvailable());
        QCOMPARE(services.workspace().frontmostApplication(), std::nullopt);
        QVERIFY(services.workspace().runningApplications().isEmpty());
        QCOMPARE(services.eventMonitor().currentFlags(), ModifierFlags());
        // A monitor that cannot be installed is reported by a null token.
        QVERIFY(!services.eventMonitor().addFlagsChangedMonitor([](ModifierFlags) {}));
        // A different combination from the one registered above, so the result cannot stem from a
        // key that is already taken.
        QCOMPARE(services.hotKeyRegistrar().registerHotKey(Qt::Key_K, ModifierFlag::control, [] {}),
                 HotKeyRegistrar::Result::unavailable);
        // Removing what was installed and closing down touch nothing of the gone server.
        flags.reset();
        clicks.reset();
    }

private:
    // Activates a window and waits until the workspace names its process as frontmost. The signal
    // is not waited for, so a caller with a spy has to allow for one still on its way.
    void activate(quint32 window, qint32 pid)
    {
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(window)}));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_services->workspace().frontmostApplication().value_or(RunningApplication{}).pid == pid, 10000);
    }

    std::unique_ptr<X11Services> m_services;
    std::unique_ptr<Fixture> m_alpha, m_beta, m_gamma, m_dock;
};

QTEST_MAIN(TestX11Workspace)
#include "tst_x11_workspace.moc"
