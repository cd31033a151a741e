// The real Kavrino on the test desktop, each case with a fresh configuration and runtime
// directory: first launch, a second launch, quitting and launching again, the hot key, the tray
// panel with its overlay button and Quit, launches at the same moment, and a desktop without a
// tray.
#include "DesktopProbe.h"
#include "DesktopTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atspi/atspi.h>

#include <memory>

using DesktopTestSupport::Program;
using DesktopTestSupport::xdotool;
using namespace Qt::StringLiterals;

namespace {

constexpr int kWindowTimeoutMs = 30000;
// Long enough that a window on its way would have been mapped under any load.
constexpr int kNothingHappensMs = 4000;

// An element of our program on the accessibility bus, found by role and name.
struct Element
{
    QRect extents;
    bool found = false;
};

// name ending in "*" matches every name that starts with the rest.
Element findElement(qint64 pid, const QString &role, const QString &name, QString *foundName = nullptr)
{
    Element result;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
    std::function<void(AtspiAccessible *, int)> walk = [&](AtspiAccessible *node, int depth) {
        if (result.found || depth > 30)
            return;
        gchar *nodeName = atspi_accessible_get_name(node, nullptr);
        gchar *nodeRole = atspi_accessible_get_role_name(node, nullptr);
        const QString text = QString::fromUtf8(nodeName ? nodeName : "");
        const bool nameMatches = name.endsWith(u'*') ? text.startsWith(name.chopped(1)) : text == name;
        const bool match =
            nodeName && nodeRole && nameMatches && (role.isEmpty() || QString::fromUtf8(nodeRole) == role);
        if (match && foundName)
            *foundName = text;
        g_free(nodeName);
        g_free(nodeRole);
        if (match) {
            AtspiComponent *component = atspi_accessible_get_component_iface(node);
            if (component) {
                AtspiRect *rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
                if (rect) {
                    result.extents = QRect(rect->x, rect->y, rect->width, rect->height);
                    g_free(rect);
                }
                g_object_unref(component);
            }
            result.found = true;
            return;
        }
        // Windows that are not on screen are passed over whole: the hidden library window alone
        // holds every card.
        if (depth == 1) {
            AtspiStateSet *states = atspi_accessible_get_state_set(node);
            const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
            if (states)
                g_object_unref(states);
            if (!showing)
                return;
        }
        const gint count = atspi_accessible_get_child_count(node, nullptr);
        for (gint i = 0; i < count && i < 400 && !result.found; ++i) {
            AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, nullptr);
            if (!child)
                continue;
            walk(child, depth + 1);
            g_object_unref(child);
        }
    };
    for (gint i = 0; i < apps && !result.found; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid))
            walk(app, 0);
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return result;
}

// One configuration and runtime directory, as a user's first session has them.
struct Session
{
    QTemporaryDir config;
    QTemporaryDir runtime;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // The shutdown of Qt's own singletons is no concern of these tests.
        environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        return environment;
    }
    QJsonObject preferences() const
    {
        QFile file(config.filePath(u"kavrino/preferences.json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(u"values"_s).toObject();
    }
    bool flag(const QString &key) const
    {
        return preferences().value(key).toObject().value(u"bool"_s).toBool();
    }
    /// As after a first launch whose onboarding was seen.
    void launchedBefore() const
    {
        QDir().mkpath(config.filePath(u"kavrino"_s));
        QFile file(config.filePath(u"kavrino/preferences.json"_s));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"format": 1, "values": {"hasLaunchedBefore": {"bool": true},
                "hasSeenOnboarding": {"bool": true}}})");
    }
    bool hasSocket() const { return QFile::exists(runtime.filePath(u"kavrino/socket"_s)); }
};

std::unique_ptr<Program> launch(const Session &session, const QStringList &arguments = {})
{
    return std::make_unique<Program>(QStringLiteral(KAVRINO_PATH), arguments, session.environment());
}

}  // namespace

class TestApp : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesktopProbe> m_desktop;
    std::unique_ptr<Program> m_tray;

    void startTray()
    {
        m_tray = std::make_unique<Program>(
            u"trayer"_s, QStringList{u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s,
                                     u"request"_s, u"--height"_s, u"24"_s, u"--SetDockType"_s, u"true"_s});
        QTRY_VERIFY_WITH_TIMEOUT(trayOwned(), 15000);
    }
    void stopTray()
    {
        m_tray.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!trayOwned(), 15000);
    }
    bool trayOwned() { return m_desktop->hasTray(); }

    /// A mapped, managed window of the program, of the window class Kavrino, at least as wide as
    /// given (the library window) or narrower (a sheet on it).
    xcb_window_t managedWindow(const Program &program, bool library)
    {
        for (xcb_window_t window : m_desktop->windowsOf(program.pid())) {
            if (m_desktop->isViewable(window) && !m_desktop->isOverrideRedirect(window) &&
                m_desktop->windowClass(window) == "Kavrino" &&
                (m_desktop->geometry(window).width() >= 980) == library)
                return window;
        }
        return XCB_WINDOW_NONE;
    }
    /// The library window of the program: ours, managed, titled Kavrino, mapped.
    xcb_window_t libraryWindow(const Program &program)
    {
        const xcb_window_t window = managedWindow(program, true);
        if (window == XCB_WINDOW_NONE || m_desktop->windowName(window) != u"Kavrino")
            return XCB_WINDOW_NONE;
        return window;
    }
    /// Waits for the first launch's library window and its onboarding sheet, and closes the sheet.
    void closeOnboarding(const Program &program)
    {
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(program) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        xcb_window_t sheet = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = managedWindow(program, false)) != XCB_WINDOW_NONE,
                                 kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), sheet, 10000);
        QVERIFY(xdotool({u"key"_s, u"Escape"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(managedWindow(program, false) == XCB_WINDOW_NONE, kWindowTimeoutMs);
    }
    /// A mapped window of ours other than the library window, titled as given.
    xcb_window_t namedWindow(const Program &program, const QString &name)
    {
        for (xcb_window_t window : m_desktop->windowsOf(program.pid())) {
            if (m_desktop->isViewable(window) && m_desktop->windowName(window) == name)
                return window;
        }
        return XCB_WINDOW_NONE;
    }
    /// Our icon embedded in the tray: a small mapped window of ours inside the tray.
    QRect trayIcon(const Program &program)
    {
        for (xcb_window_t window : m_desktop->windowsOf(program.pid())) {
            const QRect geometry = m_desktop->geometry(window);
            if (m_desktop->isViewable(window) && geometry.width() <= 64 && geometry.height() <= 64 &&
                geometry.top() < 40)
                return geometry;
        }
        return {};
    }
    /// The tray panel: a popup of ours 330 wide.
    xcb_window_t trayPanel(const Program &program)
    {
        for (xcb_window_t window : m_desktop->windowsOf(program.pid())) {
            if (m_desktop->isViewable(window) && m_desktop->isOverrideRedirect(window) &&
                m_desktop->geometry(window).width() == 330)
                return window;
        }
        return XCB_WINDOW_NONE;
    }
    static bool click(QPoint at)
    {
        // From elsewhere: a pointer that rested on the tray icon has brought up its tooltip there.
        return xdotool({u"mousemove"_s, u"10"_s, u"400"_s, u"mousemove"_s, QString::number(at.x()),
                        QString::number(at.y()), u"click"_s, u"1"_s});
    }
    /// Clicks the tray icon until the panel is up: a click that comes while the panel that just
    /// closed still holds the pointer is spent on it.
    bool openPanel(const Program &program, QPoint icon)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!click(icon))
                return false;
            if (DesktopProbe::waitFor([&] { return trayPanel(program) != XCB_WINDOW_NONE; }, 8000))
                return true;
        }
        return false;
    }
    void quitByKey(Program &program)
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((window = libraryWindow(program)) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(window)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, 10000);
        QVERIFY(xdotool({u"key"_s, u"ctrl+q"_s}));
        QCOMPARE(program.waitForExit(20000), 0);
    }

private slots:
    void initTestCase()
    {
        if (!DesktopTestSupport::onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        QCOMPARE(atspi_init(), 0);
        m_desktop = std::make_unique<DesktopProbe>();
        QVERIFY(m_desktop->isOpen());
        startTray();
    }
    void cleanupTestCase() { m_tray.reset(); }
    void init()
    {
        if (!m_tray)
            startTray();
    }

    // The window opens with its onboarding; the flags are written; a second launch shows the same
    // window and ends; Control+Q ends the program and leaves nothing behind; the next launch
    // shows only the tray icon.
    void firstLaunchSecondLaunchAndRelaunch()
    {
        Session session;
        auto app = launch(session);
        xcb_window_t window = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((window = libraryWindow(*app)) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->activeWindow() != XCB_WINDOW_NONE, 10000);
        QVERIFY(session.flag(u"hasLaunchedBefore"_s));
        QTRY_VERIFY_WITH_TIMEOUT(session.flag(u"hasSeenOnboarding"_s), 10000);
        closeOnboarding(*app);
        QTRY_VERIFY_WITH_TIMEOUT(!trayIcon(*app).isEmpty(), kWindowTimeoutMs);
        // Rows, buttons and cards are on the accessibility bus under their titles.
        for (const auto &[role, name] : {std::pair{u"list item"_s, u"Copy"_s},
                                         {QString(), u"All Shortcuts"_s},
                                         {QString(), u"Windows & Apps"_s},
                                         {QString(), u"Settings"_s}})
            QVERIFY2(findElement(app->pid(), role, name).found, qPrintable(name));

        // Closed, then launched again: the running one shows the same window.
        QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(window)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, 10000);
        QVERIFY(xdotool({u"key"_s, u"ctrl+w"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(*app) == XCB_WINDOW_NONE, kWindowTimeoutMs);
        auto second = launch(session);
        QCOMPARE(second->waitForExit(20000), 0);
        QTRY_VERIFY_WITH_TIMEOUT((window = libraryWindow(*app)) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, 10000);
        QVERIFY(app->isRunning());
        QVERIFY(m_desktop->windowsOf(second->pid()).isEmpty());

        quitByKey(*app);
        QVERIFY(!session.hasSocket());

        auto again = launch(session);
        QTRY_VERIFY_WITH_TIMEOUT(!trayIcon(*again).isEmpty(), kWindowTimeoutMs);
        QTest::qWait(kNothingHappensMs);
        QCOMPARE(libraryWindow(*again), XCB_WINDOW_NONE);
        quitByKeyAfterHotKey(*again);
    }

    // Control+Alt+Space over another application: the window is mapped and active.
    void hotKeyOpensTheWindow()
    {
        Session session;
        auto app = launch(session);
        closeOnboarding(*app);
        QVERIFY(xdotool({u"key"_s, u"ctrl+w"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(*app) == XCB_WINDOW_NONE, kWindowTimeoutMs);
        Program other(QStringLiteral(MENU_FIXTURE_PATH), {u"--name"_s, u"Finder"_s});
        xcb_window_t otherWindow = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((otherWindow = m_desktop->viewableWindowOf(other.pid())) != XCB_WINDOW_NONE,
                                 kWindowTimeoutMs);
        QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(otherWindow)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), otherWindow, 10000);
        quitByKeyAfterHotKey(*app);
    }

    // A click on the tray icon opens the panel of tips for the active application; its overlay
    // button shows the overlay and, pressed again, hides it; Escape closes it; its Quit ends the
    // program.
    void trayPanel()
    {
        Session session;
        auto app = launch(session);
        closeOnboarding(*app);
        QVERIFY(xdotool({u"key"_s, u"ctrl+w"_s}));
        Program other(QStringLiteral(MENU_FIXTURE_PATH), {u"--name"_s, u"Finder"_s});
        xcb_window_t otherWindow = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((otherWindow = m_desktop->viewableWindowOf(other.pid())) != XCB_WINDOW_NONE,
                                 kWindowTimeoutMs);
        QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(otherWindow)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), otherWindow, 10000);

        QRect icon;
        QTRY_VERIFY_WITH_TIMEOUT(!(icon = trayIcon(*app)).isEmpty(), kWindowTimeoutMs);
        // The panel is a popup, which Qt leaves off the accessibility bus: its buttons are reached
        // as a keyboard user reaches them, Tab from the first.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(openPanel(*app, icon.center()));
            QVERIFY(xdotool({u"key"_s, u"Tab"_s, u"space"_s}));
            QTRY_VERIFY_WITH_TIMEOUT(trayPanel(*app) == XCB_WINDOW_NONE, kWindowTimeoutMs);
            if (round == 0)
                QTRY_VERIFY_WITH_TIMEOUT(
                    m_desktop->viewableWindowOf(app->pid(), QSize(380, 300)) != XCB_WINDOW_NONE,
                    kWindowTimeoutMs);
            else
                QTRY_VERIFY_WITH_TIMEOUT(
                    m_desktop->viewableWindowOf(app->pid(), QSize(380, 300)) == XCB_WINDOW_NONE,
                    kWindowTimeoutMs);
        }
        // Escape closes the panel; its third button quits.
        QVERIFY(openPanel(*app, icon.center()));
        QVERIFY(xdotool({u"key"_s, u"Escape"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(trayPanel(*app) == XCB_WINDOW_NONE, kWindowTimeoutMs);
        QVERIFY(openPanel(*app, icon.center()));
        QVERIFY(xdotool({u"key"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s}));
        QCOMPARE(app->waitForExit(20000), 0);
        QVERIFY(!session.hasSocket());
        QVERIFY(m_desktop->windowsOf(app->pid()).isEmpty());
    }

    void simultaneousLaunchesLeaveOne()
    {
        Session session;
        auto first = launch(session);
        auto second = launch(session);
        // One of them ends at once, with success; the other runs on.
        QTRY_VERIFY_WITH_TIMEOUT(!first->isRunning() || !second->isRunning(), kWindowTimeoutMs);
        Program &ended = first->isRunning() ? *second : *first;
        Program &running = first->isRunning() ? *first : *second;
        QCOMPARE(ended.waitForExit(), 0);
        QTest::qWait(kNothingHappensMs);
        QVERIFY(running.isRunning());
        closeOnboarding(running);
        quitByKey(running);
    }

    // Without a tray every launch shows the window, the later ones too.
    void withoutATrayEveryLaunchShowsTheWindow()
    {
        Session session;
        session.launchedBefore();
        stopTray();
        auto app = launch(session);
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(*app) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        QVERIFY(xdotool({u"key"_s, u"ctrl+w"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(*app) == XCB_WINDOW_NONE, kWindowTimeoutMs);
        auto second = launch(session);
        QCOMPARE(second->waitForExit(20000), 0);
        QTRY_VERIFY_WITH_TIMEOUT(libraryWindow(*app) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        quitByKey(*app);
    }

private:
    // The hot key brings the window up (mapped and active), then Control+Q ends the program.
    void quitByKeyAfterHotKey(Program &program)
    {
        QVERIFY(xdotool({u"key"_s, u"ctrl+alt+space"_s}));
        xcb_window_t window = XCB_WINDOW_NONE;
        QTRY_VERIFY_WITH_TIMEOUT((window = libraryWindow(program)) != XCB_WINDOW_NONE, kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, 10000);
        QVERIFY(xdotool({u"key"_s, u"ctrl+q"_s}));
        QCOMPARE(program.waitForExit(20000), 0);
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
