/*
 * The constructor builds the services in dependency order, since later ones take references or
 * pointers to earlier ones, while the model and the update checker wait for their first use.
 * installStaticSlots forces both into existence and copies raw pointers to them and to the
 * presenters into static members of ContextOverlay and MainWindow. The destructor therefore clears
 * those slots first, then drops the window and the model while the services they use still exist.
 */
#include "entry/AppServices.h"

#include "app/AccessibilityMenuImportService.h"
#include "app/ContextOverlay.h"
#include "app/MainWindow.h"
#include "app/SmartShortcutObserver.h"
#include "app/UpdateChecker.h"
#include "model/AppModel.h"
#include "platform/SystemClock.h"
#include "platform/SystemRandomSource.h"
#include "platform/atspi/AtspiAccessibility.h"
#include "platform/x11/X11OverlayWindowSupport.h"
#include "platform/x11/X11Services.h"
#include "platform/xdg/XdgLoginItems.h"
#include "platform/xdg/XdgNotifications.h"
#include "platform/xdg/XdgPaths.h"
#include "platform/xdg/XdgPreferences.h"
#include "ui/shell/AccessibilityNotice.h"
#include "ui/shell/MainWindowPresenter.h"
#include "ui/shell/OverlayPresenter.h"
#include "ui/shell/QtFileDialogs.h"

#include <QCoreApplication>

namespace {

// One store per process: Localization keeps a reference to it for the life of the process.
Preferences &userPreferences()
{
    // Built on the first call and shared by every AppServices made in the process.
    static XdgPreferences store(XdgPaths::configHome() + QStringLiteral("/kavrino/preferences.json"));
    return store;
}

}  // namespace

AppServices::AppServices()
{
    // Before anything reads a preference, the UI language included.
    Preferences::setStandard(&userPreferences());
    // Comes before the presenters below, because keyboardLayout() and windowActivation() reach
    // through this pointer.
    m_desktop = std::make_unique<X11Services>();
    m_loginItems = std::make_unique<XdgLoginItems>(QCoreApplication::applicationFilePath());
    m_notifications = std::make_unique<XdgNotifications>();
    m_clock = std::make_unique<SystemClock>();
    m_random = std::make_unique<SystemRandomSource>();
    m_accessibility = std::make_unique<AtspiAccessibility>();
    // Takes the accessibility service by reference, so it is made after it. The members are
    // declared in the same order and are destroyed in reverse, which keeps the reference valid to
    // the end.
    m_menuImport = std::make_unique<AccessibilityMenuImportService>(*m_accessibility);
    m_fileDialogs = std::make_unique<QtFileDialogs>();
    m_accessibilityNotice = std::make_unique<AccessibilityNotice>(*m_accessibility);
    m_overlayWindowSupport = X11OverlayWindowSupport::create();
    // The support is null when the application does not run on X11, so the presenter is handed a
    // plain pointer that may be null.
    m_overlayPresenter = std::make_unique<OverlayPresenter>(m_overlayWindowSupport.get());
    // The accessors called here dereference m_clock and m_desktop, so both must be set by now.
    m_mainWindowPresenter = std::make_unique<MainWindowPresenter>(
        ContentView::Services{*m_fileDialogs, *m_accessibility, userPreferences(), clock(), keyboardLayout()},
        &windowActivation());
}

// The model goes first: it holds references to every service.
AppServices::~AppServices()
{
    // A program that makes services twice (the tests) must not keep slots that point into these.
    if (ContextOverlay::presenter == m_overlayPresenter.get())
        ContextOverlay::presenter = nullptr;
    // As with the other slots, it is cleared only while it still points to this object's instance:
    // slots that another AppServices has filled since then stay as they are.
    if (ContextOverlay::model == m_model.get())
        ContextOverlay::model = nullptr;
    if (MainWindow::model == m_model.get())
        MainWindow::model = nullptr;
    if (MainWindow::updateChecker == m_updateChecker.get())
        MainWindow::updateChecker = nullptr;
    if (MainWindow::presenter == m_mainWindowPresenter.get())
        MainWindow::presenter = nullptr;
    // The window shows the model and the checker.
    m_mainWindowPresenter.reset();
    // Reset by hand to fix its place right after the window. The remaining members follow once the
    // body ends, in reverse order of declaration: the checker first, the X11 services last.
    m_model.reset();
}

AppModel &AppServices::model()
{
    if (!m_model) {
        // The factory keeps references to the accessibility service and the event monitor and uses
        // them whenever the model makes an observer, so both must outlive the model and not just
        // this call.
        m_model = std::make_unique<AppModel>(
            AppModel::Services{preferences(), workspace(), loginItems(),
                               SmartShortcutObserver::factory(accessibility(), eventMonitor()), *m_clock,
                               *m_random, m_menuImport.get()});
    }
    return *m_model;
}

UpdateChecker &AppServices::updateChecker()
{
    // Made without a QObject parent, which leaves the unique_ptr as its only owner.
    if (!m_updateChecker)
        m_updateChecker = std::make_unique<UpdateChecker>(preferences());
    return *m_updateChecker;
}

Preferences &AppServices::preferences()
{
    return userPreferences();
}

Workspace &AppServices::workspace()
{
    return m_desktop->workspace();
}

GlobalEventMonitor &AppServices::eventMonitor()
{
    return m_desktop->eventMonitor();
}

HotKeyRegistrar &AppServices::hotKeyRegistrar()
{
    return m_desktop->hotKeyRegistrar();
}

LoginItems &AppServices::loginItems()
{
    return *m_loginItems;
}

Clock &AppServices::clock()
{
    return *m_clock;
}

KeyboardLayout &AppServices::keyboardLayout()
{
    return m_desktop->keyboardLayout();
}

WindowActivation &AppServices::windowActivation()
{
    return m_desktop->windowActivation();
}

Accessibility &AppServices::accessibility()
{
    return *m_accessibility;
}

FileDialogs &AppServices::fileDialogs()
{
    return *m_fileDialogs;
}

OverlayWindowSupport *AppServices::overlayWindowSupport()
{
    return m_overlayWindowSupport.get();
}

OverlayPresenter &AppServices::overlayPresenter()
{
    return *m_overlayPresenter;
}

MainWindowPresenter &AppServices::mainWindowPresenter()
{
    return *m_mainWindowPresenter;
}

DesktopNotifications &AppServices::notifications()
{
    return *m_notifications;
}

void AppServices::installStaticSlots()
{
    // The first call of model() may create the model; the later one returns the same object. The
    // presenters need no such step, as the constructor has made them.
    ContextOverlay::model = &model();
    ContextOverlay::presenter = m_overlayPresenter.get();
    MainWindow::model = &model();
    MainWindow::updateChecker = &updateChecker();
    MainWindow::presenter = m_mainWindowPresenter.get();
}
