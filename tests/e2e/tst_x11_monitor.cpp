// The global monitors on the test desktop: modifier flags as keys go down and up in another
// application, left clicks with their position, and nothing of what goes to our own windows.
#include "X11TestDesktop.h"

#include "platform/GlobalEventMonitor.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Services.h"

#include <QScopeGuard>
#include <QTest>
#include <QWidget>

using namespace X11TestDesktop;

using Flags = QList<ModifierFlags>;
// Flags serves as a table column type, so addColumn and QFETCH have to be able to carry it through
// the meta-type system.
Q_DECLARE_METATYPE(Flags)

namespace {

constexpr ModifierFlags kNone{};
const ModifierFlags kControl = ModifierFlag::control;
const ModifierFlags kOption = ModifierFlag::option;
const ModifierFlags kShift = ModifierFlag::shift;
const ModifierFlags kCommand = ModifierFlag::command;
const ModifierFlags kCapsLock = ModifierFlag::capsLock;

}  // namespace

namespace QTest {
// Lets a failed QCOMPARE print flags as a hexadecimal number, so no flags at all show as 0x0.
// QTest takes over the returned string and frees it with delete[], hence the copy made by qstrdup.
template <>
char *toString(const ModifierFlags &flags)
{
    return qstrdup(QByteArray::number(flags.toInt(), 16).prepend("0x").constData());
}
}  // namespace QTest

// All tests share one X11Services and one foreign window, both made in initTestCase. A test
// installs a monitor through monitorFlags or monitorClicks, sends input with xdotool and compares
// what the callbacks appended to m_flags or m_clicks. Expected input is waited for with the QTRY
// macros. For input that must stay unreported there is nothing to wait for, so those checks follow
// a sync of the connection or a later event that is reported.
class TestX11Monitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping here skips every test function too, and both members stay null; resetting them
        // in cleanupTestCase then does nothing.
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        m_services = std::make_unique<X11Services>();
        QVERIFY(m_services->hasDisplay());
        QVERIFY(m_services->eventMonitor().isAvailable());
        // The click tests aim at points inside this window: 650,420 and 900,310 and 700,500 all
        // lie within 600 to 1000 across and 300 to 600 down. Moving or shrinking it means moving
        // those points as well.
        m_other =
            startFixture({QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("OtherApp"),
                          QStringLiteral("--geometry"), QStringLiteral("600,300,400,300")});
        QVERIFY(m_other);
    }

    void cleanupTestCase()
    {
        m_other.reset();
        m_services.reset();
    }

    void init()
    {
        // Runs before each table row as well as before each plain test. The two tests named here
        // bring up a window of their own and choose the active window themselves. Comparing with a
        // QByteArray compares the text; two plain char pointers would compare addresses.
        if (QTest::currentTestFunction() != QByteArray("clickInOwnWindowReportsNothing") &&
            QTest::currentTestFunction() != QByteArray("ownWindowActiveReportsNothing"))
            activateOther();
        // The lists are members and outlive a test, so entries left by the one before would spoil
        // the counts.
        m_flags.clear();
        m_clicks.clear();
    }

    // Each row expects one entry per key going down and one per key coming up, so two keys give
    // four entries: control, control with option, option alone, none.
    void flagSequence_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Flags>("expected");
        // xdotool presses the keys in the order given and releases them in the same order.
        QTest::newRow("control option")
            << QStringList{"ctrl", "alt"} << Flags{kControl, kControl | kOption, kOption, kNone};
        QTest::newRow("control option shift")
            << QStringList{"ctrl", "alt", "shift"}
            << Flags{kControl, kControl | kOption, kControl | kOption | kShift, kOption | kShift, kShift,
                     kNone};
        QTest::newRow("control option super")
            << QStringList{"ctrl", "alt", "super"}
            << Flags{kControl,           kControl | kOption, kControl | kOption | kCommand,
                     kOption | kCommand, kCommand,           kNone};
        QTest::newRow("shift") << QStringList{"shift"} << Flags{kShift, kNone};
    }

    void flagSequence()
    {
        QFETCH(QStringList, keys);
        QFETCH(Flags, expected);
        // The token has to stay in a variable for the whole test, because the monitor is gone once
        // it is destroyed.
        auto token = monitorFlags();
        QVERIFY(xdotool(QStringList{QStringLiteral("keydown")} + keys));
        // The entry after the last key went down: with three keys it is index 2, where all three
        // are held.
        const ModifierFlags held = expected[keys.size() - 1];
        // The keys may only be released once all presses have arrived; otherwise currentFlags
        // below could already be read with some of them up.
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), keys.size(), 10000);
        QCOMPARE(m_services->eventMonitor().currentFlags(), held);
        QVERIFY(xdotool(QStringList{QStringLiteral("keyup")} + keys));
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), expected.size(), 10000);
        QCOMPARE(m_flags, expected);
        QCOMPARE(m_services->eventMonitor().currentFlags(), kNone);
    }

    void capsLockShowsNumLockDoesNot()
    {
        auto token = monitorFlags();
        // Each is true only while its lock is on. The keys toggle, so pressing one for a lock that
        // is off would switch it on.
        bool numLockOn = false, capsLockOn = false;
        // Both locks go off again also when the test fails half-way.
        const auto unlock = qScopeGuard([&] {
            if (numLockOn)
                xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
            if (capsLockOn)
                xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        });
        numLockOn = xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
        QVERIFY(numLockOn);
        capsLockOn = xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        QVERIFY(capsLockOn);
        // Num Lock was pressed first, so a list holding nothing but Caps Lock also shows that Num
        // Lock added no entry. A full press and release of Caps Lock counts as one change, as the
        // flag stays set afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(m_flags, Flags{kCapsLock}, 10000);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), 2, 10000);
        QCOMPARE(m_services->eventMonitor().currentFlags(), kCapsLock | kControl);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
        // Cleared right after the key went out, or the guard would press it again and turn the
        // lock back on.
        capsLockOn = false;
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
        numLockOn = false;
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), 4, 10000);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(m_flags, (Flags{kCapsLock, kCapsLock | kControl, kCapsLock, kNone}));
        // NumLock went on and off without a flags change: nothing came of it.
        m_services->connection()->sync();
        QCOMPARE(m_flags.size(), 4);
    }

    void ownWindowActiveReportsNothing()
    {
        // Installed before our window exists, so the silence checked below comes from our window
        // being active and not from a late start.
        auto token = monitorFlags();
        QWidget window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(quint32(window.winId()))}));
        // While no application is frontmost, value_or supplies a default entry and the polling
        // goes on, instead of reading an empty optional.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_services->workspace().frontmostApplication().value_or(RunningApplication{}).pid,
            qint32(QCoreApplication::applicationPid()), 10000);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl")}));
        m_services->connection()->sync();
        QCOMPARE(m_flags, Flags{});
        // Back in another application the next key shows, and only that one.
        activateOther();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift")}));
        // A press and release of Shift makes two entries. Had the Ctrl key sent to our own window
        // been reported late, it would stand in front of them and fail the comparison.
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), 2, 10000);
        QCOMPARE(m_flags, (Flags{kShift, kNone}));
    }

    void leftClickOverOtherWindow()
    {
        auto token = monitorClicks();
        // One xdotool call sends the right click (button 3) ahead of the left one (button 1), so a
        // reported right click would be first in the list.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("650"), QStringLiteral("420"),
                         QStringLiteral("click"), QStringLiteral("3"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_clicks.size(), 1, 10000);
        // The right click before it was not reported.
        QCOMPARE(m_clicks, QList<QPoint>{QPoint(650, 420)});
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("310"),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_clicks.size(), 2, 10000);
        QCOMPARE(m_clicks.last(), QPoint(900, 310));
    }

    void leftButtonOfALeftHandedMouse()
    {
        // With the buttons swapped, the left button is the one the hand's index finger presses.
        QVERIFY(QProcess::execute(QStringLiteral("xmodmap"),
                                  {QStringLiteral("-e"), QStringLiteral("pointer = 3 2 1")}) == 0);
        // The button map belongs to the server and would outlast this test, turning the clicks of
        // later ones around.
        const auto restore = qScopeGuard([] {
            QProcess::execute(QStringLiteral("xmodmap"),
                              {QStringLiteral("-e"), QStringLiteral("pointer = default")});
        });
        m_services->connection()->sync();
        auto token = monitorClicks();
        // Under the map 3 2 1, button 1 at 650,420 acts as the right button and button 3 at
        // 660,430 as the left one, so only the second position is expected.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("650"), QStringLiteral("420"),
                         QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QStringLiteral("660"), QStringLiteral("430"), QStringLiteral("click"),
                         QStringLiteral("3")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_clicks.size(), 1, 10000);
        QCOMPARE(m_clicks, QList<QPoint>{QPoint(660, 430)});
    }

    void clickInOwnWindowReportsNothing()
    {
        auto token = monitorClicks();
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The middle of the 300 by 200 window, converted to screen coordinates because the window
        // manager may have placed it elsewhere than asked.
        const QPoint inside = window.mapToGlobal(QPoint(150, 100));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                         QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1")}));
        m_services->connection()->sync();
        QCOMPARE(m_clicks, QList<QPoint>{});
        // Also while our window is the active one, a click on another application's window counts.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("500"),
                         QStringLiteral("click"), QStringLiteral("1")}));
        // The whole list is compared, so a late report of the click in our own window would still
        // fail here.
        QTRY_COMPARE_WITH_TIMEOUT(m_clicks, QList<QPoint>{QPoint(700, 500)}, 10000);
    }

    void removedMonitorHearsNothing()
    {
        GlobalEventMonitor &monitor = m_services->eventMonitor();
        Flags removedSaw;
        // The callback refers to removedSaw, which is declared first and therefore outlives the
        // token.
        auto removed = monitor.addFlagsChangedMonitor([&](ModifierFlags flags) { removedSaw.append(flags); });
        auto kept = monitorFlags();
        QVERIFY(removed);
        removed.reset();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift")}));
        // The kept monitor having heard both the press and the release proves that the key was
        // delivered while the removed one stayed silent.
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), 2, 10000);
        QCOMPARE(removedSaw, Flags{});
        // After the last one is gone, a new one starts afresh.
        kept.reset();
        auto again = monitorFlags();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl")}));
        // The list is not cleared in between: two entries from Shift and two from Ctrl make four,
        // and mid(2) picks the new pair.
        QTRY_COMPARE_WITH_TIMEOUT(m_flags.size(), 4, 10000);
        QCOMPARE(m_flags.mid(2), (Flags{kControl, kNone}));
    }

private:
    // The caller owns the monitor through the returned token. The callback holds a pointer to this
    // object, so the token must not outlive it.
    std::unique_ptr<GlobalEventMonitor::Token> monitorFlags()
    {
        return m_services->eventMonitor().addFlagsChangedMonitor(
            [this](ModifierFlags flags) { m_flags.append(flags); });
    }
    std::unique_ptr<GlobalEventMonitor::Token> monitorClicks()
    {
        return m_services->eventMonitor().addLeftMouseDownMonitor(
            [this](QPoint position) { m_clicks.append(position); });
    }
    // Returns only when the workspace itself names the other process as frontmost, since
    // activation goes through the window manager and takes effect later. A failed check leaves
    // just this helper, with the running test marked as failed.
    void activateOther()
    {
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(m_other->window)}));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_services->workspace().frontmostApplication().value_or(RunningApplication{}).pid, m_other->pid(),
            10000);
    }

    std::unique_ptr<X11Services> m_services;
    std::unique_ptr<Fixture> m_other;
    Flags m_flags;
    QList<QPoint> m_clicks;
};

QTEST_MAIN(TestX11Monitor)
#include "tst_x11_monitor.moc"
