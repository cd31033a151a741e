// Holding Control+Alt on the test desktop: the overlay panel of the wired application shows at the
// top right over another application without taking its place as the active window, goes when a
// key is let go, and stays away while our own window is active.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr int kPanelWidth = 380;
constexpr int kPanelHeight = 300;
constexpr int kMargin = 22;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// What the tests read of the X server, on a connection of their own.
class Desktop
{
public:
    Desktop() : m_connection(xcb_connect(nullptr, &m_screen))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_rootSize = QSize(it.data->width_in_pixels, it.data->height_in_pixels);
        m_netWmPid = atom("_NET_WM_PID");
        m_netActiveWindow = atom("_NET_ACTIVE_WINDOW");
        m_netWmDesktop = atom("_NET_WM_DESKTOP");
        m_netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
        m_utility = atom("_NET_WM_WINDOW_TYPE_UTILITY");
        m_netWorkarea = atom("_NET_WORKAREA");
    }
    ~Desktop() { xcb_disconnect(m_connection); }

    bool isOpen() const { return m_root != XCB_WINDOW_NONE; }
    QSize rootSize() const { return m_rootSize; }

    std::optional<uint32_t> cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                     uint32_t index = 0) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, property, type, 0, index + 1),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32 ||
            xcb_get_property_value_length(reply.get()) < int(4 * (index + 1)))
            return std::nullopt;
        return static_cast<uint32_t *>(xcb_get_property_value(reply.get()))[index];
    }

    xcb_window_t activeWindow() const
    {
        return cardinal(m_root, m_netActiveWindow, XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
    }
    std::optional<uint32_t> desktopOf(xcb_window_t window) const
    {
        return cardinal(window, m_netWmDesktop, XCB_ATOM_CARDINAL);
    }
    /// The available area of the current desktop (the whole screen when the manager gives none).
    QRect workArea() const
    {
        const auto x = cardinal(m_root, m_netWorkarea, XCB_ATOM_CARDINAL, 0);
        const auto y = cardinal(m_root, m_netWorkarea, XCB_ATOM_CARDINAL, 1);
        const auto w = cardinal(m_root, m_netWorkarea, XCB_ATOM_CARDINAL, 2);
        const auto h = cardinal(m_root, m_netWorkarea, XCB_ATOM_CARDINAL, 3);
        if (!x || !y || !w || !h)
            return QRect(QPoint(0, 0), m_rootSize);
        return QRect(int(*x), int(*y), int(*w), int(*h));
    }

    bool isViewable(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool isUtility(xcb_window_t window) const
    {
        return cardinal(window, m_netWmWindowType, XCB_ATOM_ATOM) == m_utility;
    }

    QRect geometry(xcb_window_t window) const
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr),
            &std::free);
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    /// Every window in the tree that carries this process id.
    QList<xcb_window_t> windowsOf(qint64 pid) const
    {
        QList<xcb_window_t> found;
        collect(m_root, uint32_t(pid), found);
        return found;
    }

    /// The viewable window of the process that is (utility) or is not (normal) of the utility
    /// type; none when there is none.
    xcb_window_t viewableWindowOf(qint64 pid, bool utility) const
    {
        for (xcb_window_t window : windowsOf(pid)) {
            if (isViewable(window) && isUtility(window) == utility)
                return window;
        }
        return XCB_WINDOW_NONE;
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void collect(xcb_window_t window, uint32_t pid, QList<xcb_window_t> &found) const
    {
        if (cardinal(window, m_netWmPid, XCB_ATOM_CARDINAL) == pid)
            found.append(window);
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            collect(children[i], pid, found);
    }

    int m_screen = 0;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QSize m_rootSize;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    xcb_atom_t m_netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t m_netWmDesktop = XCB_ATOM_NONE;
    xcb_atom_t m_netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t m_utility = XCB_ATOM_NONE;
    xcb_atom_t m_netWorkarea = XCB_ATOM_NONE;
};

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A process started by a test and stopped when the test ends.
class Program
{
public:
    Program(const QString &path, const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(path, arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }
    qint64 pid() const { return m_process.processId(); }
    bool waitForLine(const QByteArray &line, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(100)) {
                while (m_process.canReadLine()) {
                    if (m_process.readLine().trimmed() == line)
                        return true;
                }
            }
        }
        return false;
    }

private:
    QProcess m_process;
};

}  // namespace

class TestOverlayHold : public QObject
{
    Q_OBJECT

    std::unique_ptr<Desktop> m_desktop;

    // Waits for the program's window and makes it the active one.
    void activateWindowOf(const Program &program, xcb_window_t &window)
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            (window = m_desktop->viewableWindowOf(program.pid(), false)) != XCB_WINDOW_NONE, 15000);
        QVERIFY(
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, 10000);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP"))
            QSKIP("needs scripts/test-desktop");
        m_desktop = std::make_unique<Desktop>();
        QVERIFY(m_desktop->isOpen());
    }

    void cleanup() { xdotool({QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("ctrl")}); }

    void holdOverAnotherApplication()
    {
        Program fixture(QStringLiteral(MENU_FIXTURE_PATH),
                        {QStringLiteral("--name"), QStringLiteral("Finder")});
        xcb_window_t fixtureWindow = XCB_WINDOW_NONE;
        activateWindowOf(fixture, fixtureWindow);
        if (QTest::currentTestFailed())
            return;

        Program overlay(QStringLiteral(OVERLAY_APP_PATH), {});
        QVERIFY(overlay.waitForLine("ready"));
        // Let the program settle: its monitor selects the key events asynchronously.
        QTest::qWait(300);

        // Let go before 350 ms: nothing shows.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt"),
                         QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("keyup"),
                         QStringLiteral("alt"), QStringLiteral("ctrl")}));
        QTest::qWait(600);
        QCOMPARE(m_desktop->viewableWindowOf(overlay.pid(), true), XCB_WINDOW_NONE);

        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt")}));
        QTest::qWait(500);
        const xcb_window_t panel = m_desktop->viewableWindowOf(overlay.pid(), true);
        QVERIFY(panel != XCB_WINDOW_NONE);
        const QRect area = m_desktop->workArea();
        QCOMPARE(m_desktop->geometry(panel), QRect(area.x() + area.width() - kPanelWidth - kMargin,
                                                   area.y() + kMargin, kPanelWidth, kPanelHeight));
        QCOMPARE(m_desktop->desktopOf(panel), std::optional<uint32_t>(0xFFFFFFFF));
        QCOMPARE(m_desktop->activeWindow(), fixtureWindow);

        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(panel), 2000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
        QCOMPARE(m_desktop->activeWindow(), fixtureWindow);

        // The same panel again, on every desktop again.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt")}));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->isViewable(panel), 2000);
        QCOMPARE(m_desktop->desktopOf(panel), std::optional<uint32_t>(0xFFFFFFFF));
        QCOMPARE(m_desktop->activeWindow(), fixtureWindow);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(panel), 2000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
    }

    void holdWhileOurWindowIsActive()
    {
        Program overlay(QStringLiteral(OVERLAY_APP_PATH), {QStringLiteral("--own-window")});
        QVERIFY(overlay.waitForLine("ready"));
        xcb_window_t ownWindow = XCB_WINDOW_NONE;
        activateWindowOf(overlay, ownWindow);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt")}));
        QTest::qWait(800);
        QCOMPARE(m_desktop->viewableWindowOf(overlay.pid(), true), XCB_WINDOW_NONE);
        QCOMPARE(m_desktop->activeWindow(), ownWindow);
    }
};

QTEST_GUILESS_MAIN(TestOverlayHold)
#include "tst_overlay_hold.moc"
