// The hot key brings our window to the front and makes it the active one, under whichever window
// manager runs the test desktop and past its focus-stealing prevention: the first time, when
// another application is in front, after the window was closed, and when it is in front already.
#include "DesktopProbe.h"
#include "DesktopTestSupport.h"

#include <QTest>

#include <memory>

using DesktopTestSupport::Program;
using DesktopTestSupport::xdotool;

namespace {

constexpr QSize kWindowSize{500, 400};
constexpr int kTimeoutMs = 15000;

}  // namespace

class TestWindowActivation : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesktopProbe> m_desktop;
    std::unique_ptr<Program> m_other;
    xcb_window_t m_otherWindow = XCB_WINDOW_NONE;
    std::unique_ptr<Program> m_app;
    xcb_window_t m_window = XCB_WINDOW_NONE;

private slots:
    void initTestCase()
    {
        if (!DesktopTestSupport::onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        qInfo("window manager: %s", qPrintable(qEnvironmentVariable("KAVRINO_TEST_WM", "openbox")));
        m_desktop = std::make_unique<DesktopProbe>();
        QVERIFY(m_desktop->isOpen());
        m_other = std::make_unique<Program>(QStringLiteral(MENU_FIXTURE_PATH),
                                            QStringList{QStringLiteral("--name"), QStringLiteral("Other")});
        m_otherWindow = m_desktop->waitForWindowOf(m_other->pid());
        QVERIFY(m_otherWindow != XCB_WINDOW_NONE);
        m_app = std::make_unique<Program>(QStringLiteral(ACTIVATION_APP_PATH), QStringList{});
        QVERIFY(m_app->waitForLine("ready"));
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_other.reset();
    }

    void hotKeyActivatesOurWindow_data()
    {
        QTest::addColumn<QString>("before");
        // In this order: each row starts where the one before it ended.
        QTest::newRow("never shown before") << QStringLiteral("other in front");
        QTest::newRow("another application in front") << QStringLiteral("other in front");
        QTest::newRow("closed") << QStringLiteral("closed");
        QTest::newRow("in front already") << QString();
    }

    void hotKeyActivatesOurWindow()
    {
        QFETCH(QString, before);
        if (before == QLatin1String("closed")) {
            // As the close button does: the manager asks the window to close.
            m_desktop->request(m_window, "_NET_CLOSE_WINDOW", {0, 2});
            QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->isViewable(m_window), kTimeoutMs);
        }
        if (!before.isEmpty()) {
            QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(m_otherWindow)}));
            QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), m_otherWindow, kTimeoutMs);
        }

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
        m_window = m_desktop->waitForWindowOf(m_app->pid(), kWindowSize);
        QVERIFY(m_window != XCB_WINDOW_NONE);
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->activeWindow(), m_window, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->isAbove(m_window, m_otherWindow), kTimeoutMs);
        QVERIFY(!m_desktop->hasState(m_window, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    }
};

QTEST_GUILESS_MAIN(TestWindowActivation)
#include "tst_window_activation.moc"
