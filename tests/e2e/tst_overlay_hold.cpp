// Holding Control+Alt on the test desktop, under whichever window manager runs it: the overlay
// panel of the wired application shows at the top right over another application without taking
// its place as the active window, stays above it when it raises itself, is on every desktop and
// in no taskbar, goes when a key is let go, and stays away while our own window is active.
#include "DesktopProbe.h"
#include "DesktopTestSupport.h"

#include <QTest>

#include <memory>
#include <optional>

using DesktopTestSupport::Program;
using DesktopTestSupport::xdotool;

namespace {

constexpr QSize kPanelSize{380, 300};
constexpr QSize kOwnWindowSize{400, 300};
constexpr int kMargin = 22;
constexpr int kTimeoutMs = 15000;
// To see that nothing shows: many times the 650 ms that the sanitizer build takes from the press
// to a first panel on the screen.
constexpr int kNothingShowsMs = 3000;

QStringList keys(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromLatin1(word));
    return list;
}

}  // namespace

class TestOverlayHold : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesktopProbe> m_desktop;
    std::unique_ptr<Program> m_fixture;
    xcb_window_t m_fixtureWindow = XCB_WINDOW_NONE;
    std::unique_ptr<Program> m_overlay;

    xcb_window_t panelOf(const Program &program)
    {
        return m_desktop->viewableWindowOf(program.pid(), kPanelSize);
    }
    xcb_window_t panel() { return panelOf(*m_overlay); }

    // Activates a window and waits until it is the active one.
    void activate(xcb_window_t window)
    {
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(window)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), window, kTimeoutMs);
    }

    void switchToDesktop(uint32_t desktop)
    {
        QVERIFY(xdotool({QStringLiteral("set_desktop"), QString::number(desktop)}));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->currentDesktop(), std::optional(desktop), kTimeoutMs);
        // The manager maps and unmaps the windows of the two desktops by then.
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
    }

    // Holds Control+Alt until the panel shows.
    void holdUntilShown(xcb_window_t &shown)
    {
        QVERIFY(xdotool(keys({"keydown", "ctrl", "alt"})));
        QTRY_VERIFY_WITH_TIMEOUT((shown = panel()) != XCB_WINDOW_NONE, kTimeoutMs);
    }

    void verifyTopRight(xcb_window_t shown)
    {
        const QRect area = m_desktop->workArea();
        QCOMPARE(m_desktop->geometry(shown),
                 QRect(QPoint(area.x() + area.width() - kPanelSize.width() - kMargin, area.y() + kMargin),
                       kPanelSize));
    }

private slots:
    void initTestCase()
    {
        if (!DesktopTestSupport::onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        qInfo("window manager: %s", qPrintable(qEnvironmentVariable("KAVRINO_TEST_WM", "openbox")));
        m_desktop = std::make_unique<DesktopProbe>();
        QVERIFY(m_desktop->isOpen());
        if (m_desktop->cardinal(m_desktop->root(), "_NET_NUMBER_OF_DESKTOPS").value_or(0) < 2) {
            QVERIFY(xdotool(keys({"set_num_desktops", "2"})));
            QTRY_VERIFY_WITH_TIMEOUT(
                m_desktop->cardinal(m_desktop->root(), "_NET_NUMBER_OF_DESKTOPS").value_or(0) >= 2,
                kTimeoutMs);
        }

        m_fixture =
            std::make_unique<Program>(QStringLiteral(MENU_FIXTURE_PATH),
                                      QStringList{QStringLiteral("--name"), QStringLiteral("Finder")});
        m_fixtureWindow = m_desktop->waitForWindowOf(m_fixture->pid());
        QVERIFY(m_fixtureWindow != XCB_WINDOW_NONE);
        m_overlay = std::make_unique<Program>(QStringLiteral(OVERLAY_APP_PATH), QStringList{});
        // Printed once its monitor listens.
        QVERIFY(m_overlay->waitForLine("ready"));
    }

    void init()
    {
        if (m_desktop->currentDesktop() != std::optional<uint32_t>(0))
            switchToDesktop(0);
        activate(m_fixtureWindow);
    }

    void cleanup()
    {
        xdotool(keys({"keyup", "shift", "alt", "ctrl"}));
        // So that the next test sees its own showing, not this one's.
        QTRY_COMPARE_WITH_TIMEOUT(panel(), XCB_WINDOW_NONE, kTimeoutMs);
    }

    void cleanupTestCase()
    {
        m_overlay.reset();
        m_fixture.reset();
    }

    void shortPressShowsNothing()
    {
        QVERIFY(xdotool(keys({"keydown", "ctrl", "alt", "sleep", "0.1", "keyup", "alt", "ctrl"})));
        QTest::qWait(kNothingShowsMs);
        QCOMPARE(panel(), XCB_WINDOW_NONE);
    }

    void holdShowsThePanelOverTheActiveWindow()
    {
        xcb_window_t shown = XCB_WINDOW_NONE;
        holdUntilShown(shown);
        if (QTest::currentTestFailed())
            return;
        // Whatever the manager does on the map has been done by then.
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
        QCOMPARE(m_desktop->activeWindow(), m_fixtureWindow);
        QVERIFY(m_desktop->isAbove(shown, m_fixtureWindow));
        verifyTopRight(shown);
        QCOMPARE(m_desktop->desktopOf(shown), std::optional<uint32_t>(0xFFFFFFFF));
        QVERIFY(m_desktop->hasState(shown, "_NET_WM_STATE_SKIP_TASKBAR"));

        QVERIFY(xdotool(keys({"keyup", "alt"})));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(shown), kTimeoutMs);
        QVERIFY(xdotool(keys({"keyup", "ctrl"})));
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
        QCOMPARE(m_desktop->activeWindow(), m_fixtureWindow);
    }

    void staysAboveWhenTheActiveWindowRaisesItself_data()
    {
        QTest::addColumn<QString>("raise");
        // A restack request of the window, and a request to activate it again.
        QTest::newRow("raise") << QStringLiteral("windowraise");
        QTest::newRow("activate") << QStringLiteral("windowactivate");
    }

    void staysAboveWhenTheActiveWindowRaisesItself()
    {
        QFETCH(QString, raise);
        xcb_window_t shown = XCB_WINDOW_NONE;
        holdUntilShown(shown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(xdotool({raise, QString::number(m_fixtureWindow)}));
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
        QVERIFY(m_desktop->isViewable(shown));
        QVERIFY(m_desktop->isAbove(shown, m_fixtureWindow));
        QCOMPARE(m_desktop->activeWindow(), m_fixtureWindow);
    }

    void secondHoldShowsThePanelAgain()
    {
        xcb_window_t first = XCB_WINDOW_NONE;
        holdUntilShown(first);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(xdotool(keys({"keyup", "alt", "ctrl"})));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(first), kTimeoutMs);

        xcb_window_t again = XCB_WINDOW_NONE;
        holdUntilShown(again);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(again, first);
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
        QCOMPARE(m_desktop->desktopOf(again), std::optional<uint32_t>(0xFFFFFFFF));
        QVERIFY(m_desktop->isAbove(again, m_fixtureWindow));
        QCOMPARE(m_desktop->activeWindow(), m_fixtureWindow);
        // Any other change of the keys hides it too.
        QVERIFY(xdotool(keys({"keydown", "shift"})));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(again), kTimeoutMs);
    }

    void keptWhenTheDesktopSwitches()
    {
        xcb_window_t shown = XCB_WINDOW_NONE;
        holdUntilShown(shown);
        if (QTest::currentTestFailed())
            return;
        for (const uint32_t desktop : {1u, 0u}) {
            switchToDesktop(desktop);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(m_desktop->isViewable(shown), qPrintable(QStringLiteral("on desktop %1").arg(desktop)));
            verifyTopRight(shown);
        }
        QVERIFY(xdotool(keys({"keyup", "alt"})));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(shown), kTimeoutMs);
    }

    void shownWhenCalledUpOnAnotherDesktop()
    {
        switchToDesktop(1);
        if (QTest::currentTestFailed())
            return;
        const xcb_window_t active = m_desktop->activeWindow();
        xcb_window_t shown = XCB_WINDOW_NONE;
        holdUntilShown(shown);
        if (QTest::currentTestFailed())
            return;
        verifyTopRight(shown);
        QVERIFY(m_desktop->roundTrip(m_fixtureWindow));
        QCOMPARE(m_desktop->activeWindow(), active);
        QVERIFY(xdotool(keys({"keyup", "alt"})));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(shown), kTimeoutMs);
    }

    // Runs last: a program of its own, with a window of its own.
    void nothingWhileOurOwnWindowIsActive()
    {
        m_overlay.reset();
        m_overlay = std::make_unique<Program>(QStringLiteral(OVERLAY_APP_PATH),
                                              QStringList{QStringLiteral("--own-window")});
        Program &overlay = *m_overlay;
        QVERIFY(overlay.waitForLine("ready"));
        const xcb_window_t ownWindow = m_desktop->waitForWindowOf(overlay.pid(), kOwnWindowSize);
        QVERIFY(ownWindow != XCB_WINDOW_NONE);
        activate(ownWindow);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(xdotool(keys({"keydown", "ctrl", "alt"})));
        QTest::qWait(kNothingShowsMs);
        QCOMPARE(panelOf(overlay), XCB_WINDOW_NONE);
        QCOMPARE(m_desktop->activeWindow(), ownWindow);

        // The same program shows its panel over another application.
        QVERIFY(xdotool(keys({"keyup", "alt", "ctrl"})));
        activate(m_fixtureWindow);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(xdotool(keys({"keydown", "ctrl", "alt"})));
        QTRY_VERIFY_WITH_TIMEOUT(panelOf(overlay) != XCB_WINDOW_NONE, kTimeoutMs);
    }
};

QTEST_GUILESS_MAIN(TestOverlayHold)
#include "tst_overlay_hold.moc"
