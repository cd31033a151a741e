// The production wiring of the application state, where there is no display (the unit tests
// run offscreen): the model starts on the workspace's failure path, launch at login writes
// the real autostart entry, and the update checker stands in the main window's slot.
#include "app/HotKeyCenter.h"
#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "entry/AppServices.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/GlobalEventMonitor.h"
#include "platform/KeyboardLayout.h"
#include "platform/LoginItems.h"
#include "platform/Preferences.h"
#include "platform/WindowActivation.h"
#include "platform/Workspace.h"
#include "platform/xdg/DesktopEntry.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
        QCOMPARE(services.keyboardLayout().charactersIgnoringModifiers(38, 0, true), QString());
        QVERIFY(services.clock().today().isValid());
        // Without a display the hot key is simply not there.
        HotKeyCenter::install(services.hotKeyRegistrar(), [] { QFAIL("no key can be pressed"); });
        QCoreApplication::processEvents();
    }

    // Without a display to ask, Qt's own request still brings the window forward.
    void activationWithoutDisplay()
    {
        AppServices services;
        QWidget first, second;
        first.show();
        second.show();
        second.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), second.windowHandle());
        services.windowActivation().activate(*first.windowHandle());
        QTRY_COMPARE(QGuiApplication::focusWindow(), first.windowHandle());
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

    void updateCheckerForTheMakersManifest()
    {
        const QString key = QString::fromLatin1(UpdateChecker::kDismissedVersionKey);
        {
            AppServices services;
            services.preferences().setObject(key, QStringLiteral("1.4"));
            services.installStaticSlots();
            UpdateChecker &checker = services.updateChecker();
            QCOMPARE(MainWindow::updateChecker, &checker);
            QCOMPARE(checker.dismissedVersion(), QStringLiteral("1.4"));
            QCOMPARE(checker.endpoint().manifestURL, UpdateChecker::updateManifestURL());
            QCOMPARE(checker.endpoint().tls, QSslConfiguration::defaultConfiguration());
            services.preferences().setObject(key, QVariant());
        }
        QCOMPARE(MainWindow::updateChecker, nullptr);
    }
};

QTEST_MAIN(TestAppServices)
#include "tst_appservices.moc"
