/*
 * Launching has two stages: start builds everything at once and queues two calls, first the update
 * check and then finishLaunching, which run when the event loop turns. The hot key, the end of
 * launching and reopen all bring up the library window through MainWindow::show, so start fills
 * the static slots before any of them can fire.
 */
#include "entry/Application.h"

#include "app/HoldToShowObserver.h"
#include "app/HotKeyCenter.h"
#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "model/AppModel.h"
#include "platform/Accessibility.h"
#include "platform/Preferences.h"
#include "ui/shell/MainWindowPresenter.h"
#include "ui/shell/MenuBarExtra.h"
#include "ui/shell/SuggestionNotifier.h"
#include "ui/shell/TrayNotifications.h"

#include <QMetaObject>

Application::Application() = default;

// Defined here, where the types that the header only declares are complete. The notifier goes
// first and the services last, in reverse order of declaration.
Application::~Application() = default;

void Application::start()
{
    AppModel &model = m_services.model();
    UpdateChecker &updateChecker = m_services.updateChecker();
    m_services.installStaticSlots();
    HotKeyCenter::install(m_services.hotKeyRegistrar(), [] { MainWindow::show(); });
    Accessibility &accessibility = m_services.accessibility();
    // The callback holds a reference into m_services, which is declared before the observer and so
    // outlives it.
    m_holdToShowObserver = std::make_unique<HoldToShowObserver>(
        m_services.eventMonitor(), [&accessibility] { return accessibility.isProcessTrusted(); });
    m_holdToShowObserver->start();
    // The one update check of the run, in a later turn of the event loop; its end changes nothing
    // here.
    QMetaObject::invokeMethod(&updateChecker, &UpdateChecker::checkForUpdate, Qt::QueuedConnection);

    m_menuBarExtra = std::make_unique<MenuBarExtra>(model);
    m_menuBarExtra->install();
    m_trayNotifications = std::make_unique<TrayNotifications>(*m_menuBarExtra->trayIcon());
    MainWindowPresenter &window = m_services.mainWindowPresenter();
    m_suggestionNotifier =
        std::make_unique<SuggestionNotifier>(model, m_services.notifications(), m_trayNotifications.get(),
                                             [&window] { return window.isWindowActive(); });
    // The menu bar object is the receiver, so the call is dropped if that object is destroyed
    // before the event loop gets to it.
    QMetaObject::invokeMethod(
        m_menuBarExtra.get(), [this] { finishLaunching(); }, Qt::QueuedConnection);
}

void Application::finishLaunching()
{
    Preferences &store = m_services.preferences();
    const QString key = QString::fromLatin1(kHasLaunchedBeforeKey);
    if (!store.boolForKey(key)) {
        // Before the window is asked for, so that a crash while it opens does not repeat it.
        store.setBool(key, true);
        MainWindow::show();
        return;
    }
    // Reached only on later launches, as the first one has already shown the window and returned.
    if (!MenuBarExtra::isTrayAvailable())
        MainWindow::show();
}

void Application::reopen()
{
    MainWindow::show();
}
