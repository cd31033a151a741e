// Without an X display (offscreen, Wayland without XWayland) every desktop service says it is
// unavailable and gives nothing, at once.
#include "platform/GlobalEventMonitor.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/KeyboardLayout.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

// One X11Services object hands out the workspace, the event monitor, the hot key registrar and the
// keyboard layout, and each must stay callable when there is no connection behind it.
class TestX11Services : public QObject
{
    Q_OBJECT

private slots:
    void unavailableWithoutDisplay_data()
    {
        // The name goes straight to the X11Services constructor; a null array stands for no name
        // given.
        QTest::addColumn<QByteArray>("display");
        QTest::newRow("DISPLAY unset") << QByteArray();
        QTest::newRow("no server there") << QByteArray(":4711");
        QTest::newRow("malformed name") << QByteArray(":0.x");
    }

    void unavailableWithoutDisplay()
    {
        QFETCH(QByteArray, display);
        // A set DISPLAY could lead the unnamed row to a real server, so the test insists on an
        // environment without one.
        QVERIFY(qEnvironmentVariableIsEmpty("DISPLAY"));
        X11Services services(display);
        QVERIFY(!services.hasDisplay());
        QVERIFY(!services.connection());

        Workspace &workspace = services.workspace();
        QVERIFY(!workspace.isAvailable());
        QCOMPARE(workspace.frontmostApplication(), std::nullopt);
        QVERIFY(workspace.runningApplications().isEmpty());
        // The process's own id needs no server, so it must be right even here.
        QCOMPARE(workspace.ownPid(), qint32(QCoreApplication::applicationPid()));

        GlobalEventMonitor &monitor = services.eventMonitor();
        QVERIFY(!monitor.isAvailable());
        QCOMPARE(monitor.currentFlags(), ModifierFlags());
        // A refused monitor gives a false result, so a caller can tell that its handler will not
        // be called.
        QVERIFY(!monitor.addFlagsChangedMonitor([](ModifierFlags) {}));
        QVERIFY(!monitor.addLeftMouseDownMonitor([](QPoint) {}));

        HotKeyRegistrar &registrar = services.hotKeyRegistrar();
        QVERIFY(!registrar.isAvailable());
        QCOMPARE(registrar.registerHotKey(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option, [] {}),
                 HotKeyRegistrar::Result::unavailable);

        // No key gives any text.
        QCOMPARE(services.keyboardLayout().charactersIgnoringModifiers(38, 0, false), QString());
    }
};

// Without a GUI application the test itself needs no display either.
QTEST_GUILESS_MAIN(TestX11Services)
#include "tst_x11services.moc"
