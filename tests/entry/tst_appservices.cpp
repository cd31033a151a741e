// The production wiring of the application state, where there is no display (the unit tests
// run offscreen): the model starts on the workspace's failure path and launch at login writes
// the real autostart entry.
#include "app/HotKeyCenter.h"
#include "entry/AppServices.h"
#include "model/AppModel.h"
#include "platform/GlobalEventMonitor.h"
#include "platform/LoginItems.h"
#include "platform/Workspace.h"
#include "platform/xdg/DesktopEntry.h"

#include <QFile>
#include <QTest>

class TestAppServices : public QObject
{
    Q_OBJECT

private slots:
    void modelOverUnavailableDesktop()
    {
        AppServices services;
        QVERIFY(!services.workspace().isAvailable());
        QVERIFY(!services.eventMonitor().isAvailable());
        AppModel &model = services.model();
        QCOMPARE(&services.model(), &model);
        QCOMPARE(model.activeApp(), QStringLiteral("Mac"));
        QCOMPARE(model.activeAppPID(), std::nullopt);
        QVERIFY(!model.launchAtLogin());
        // Without a display the hot key is simply not there.
        HotKeyCenter::install(services.hotKeyRegistrar(), [] { QFAIL("no key can be pressed"); });
        QCoreApplication::processEvents();
    }

    void launchAtLoginWritesTheAutostartEntry()
    {
        AppServices services;
        AppModel &model = services.model();
        const QString path =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/kavrino.desktop");
        model.setLaunchAtLogin(true);
        QVERIFY(model.launchAtLogin());
        QCOMPARE(services.loginItems().status(), LoginItems::Status::enabled);
        const auto entry = DesktopEntry::read(path);
        QVERIFY(entry);
        QCOMPARE(entry->value(QStringLiteral("Exec")), QCoreApplication::applicationFilePath());
        model.setLaunchAtLogin(false);
        QVERIFY(!model.launchAtLogin());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestAppServices)
#include "tst_appservices.moc"
