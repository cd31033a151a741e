// The global hot key on the test desktop: Ctrl+Alt+Space typed while another application is
// active reaches the handler whatever the lock keys say; when another client owns it, ours is
// refused quietly and the rest keeps working.
#include "X11TestDesktop.h"

#include "app/HotKeyCenter.h"
#include "platform/GlobalEventMonitor.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Services.h"

#include <QScopeGuard>
#include <QTest>

using namespace X11TestDesktop;

class TestX11HotKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        m_other =
            startFixture({QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("OtherApp")});
        QVERIFY(m_other);
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(m_other->window)}));
        X11Services services;
        QTRY_COMPARE_WITH_TIMEOUT(
            services.workspace().frontmostApplication().value_or(RunningApplication{}).pid, m_other->pid(),
            10000);
    }

    void cleanupTestCase() { m_other.reset(); }

    // Runs before the hot key centre takes the combination for the rest of this process.
    void refusedWhileAnotherClientHoldsIt()
    {
        auto holder = startFixture({QStringLiteral("grab")});
        QVERIFY(holder);
        QCOMPARE(holder->waitForLine(), QByteArray("grabbed"));

        X11Services services;
        int pressed = 0;
        QCOMPARE(services.hotKeyRegistrar().registerHotKey(
                     Qt::Key_Space, ModifierFlag::control | ModifierFlag::option, [&] { ++pressed; }),
                 HotKeyRegistrar::Result::refused);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
        QCOMPARE(holder->waitForLine(), QByteArray("pressed"));
        services.connection()->sync();
        QCOMPARE(pressed, 0);

        // The same connection goes on serving everything else.
        ModifierFlags last = ModifierFlag::function;
        auto token =
            services.eventMonitor().addFlagsChangedMonitor([&](ModifierFlags flags) { last = flags; });
        QVERIFY(token);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}));
        QTRY_COMPARE_WITH_TIMEOUT(last, ModifierFlags(ModifierFlag::shift), 10000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
        QCOMPARE(services.workspace().frontmostApplication().value_or(RunningApplication{}).pid,
                 m_other->pid());
        // A different combination is still ours to take.
        QCOMPARE(services.hotKeyRegistrar().registerHotKey(
                     Qt::Key_K, ModifierFlag::control | ModifierFlag::option, [] {}),
                 HotKeyRegistrar::Result::registered);
    }

    void reachesTheHandler_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << QString();
        QTest::newRow("NumLock on") << QStringLiteral("Num_Lock");
        QTest::newRow("Caps Lock on") << QStringLiteral("Caps_Lock");
    }

    void reachesTheHandler()
    {
        QFETCH(QString, lock);
        if (!m_services) {
            m_services = std::make_unique<X11Services>();
            HotKeyCenter::install(m_services->hotKeyRegistrar(), [this] { ++m_shown; });
        }
        m_shown = 0;
        if (!lock.isEmpty())
            QVERIFY(xdotool({QStringLiteral("key"), lock}));
        // The lock goes off again also when the row fails.
        const auto unlock = qScopeGuard([&] {
            if (!lock.isEmpty())
                xdotool({QStringLiteral("key"), lock});
        });
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_shown, 1, 10000);
    }

    void heldKeyCountsOnce()
    {
        QVERIFY(m_services);
        m_shown = 0;
        // Held past the server's repeat delay, released, then pressed once more.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+space"), QStringLiteral("sleep"),
                         QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("ctrl+alt+space"),
                         QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
        // Every press has reached the registrar after the sync; its calls run in the next turn.
        m_services->connection()->sync();
        QCoreApplication::processEvents();
        QCOMPARE(m_shown, 2);
    }

    void otherCombinationsPassBy()
    {
        QVERIFY(m_services);
        m_shown = 0;
        QVERIFY(
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+space"), QStringLiteral("key"),
                     QStringLiteral("ctrl+space"), QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
        m_services->connection()->sync();
        QCoreApplication::processEvents();
        QCOMPARE(m_shown, 1);
    }

private:
    std::unique_ptr<Fixture> m_other;
    std::unique_ptr<X11Services> m_services;
    int m_shown = 0;
};

QTEST_GUILESS_MAIN(TestX11HotKey)
#include "tst_x11_hotkey.moc"
