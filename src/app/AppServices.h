#pragma once

#include "platform/MenuClickObserver.h"

#include <memory>

class Accessibility;
class AccessibilityMenuImportService;
class AppModel;
class AtspiAccessibility;
class FileDialogs;
class GlobalEventMonitor;
class HotKeyRegistrar;
class LoginItems;
class Preferences;
class QtFileDialogs;
class Workspace;
class X11Services;
class XdgLoginItems;
class SystemClock;
class SystemRandomSource;

/// The real platform services of the running application and its one AppModel over them.
/// The application entry makes one, on the main thread, after the QApplication; it lives until
/// the process ends. Without an X display the desktop services are the unavailable stand-ins,
/// and the model starts as it does when the workspace knows of no application.
class AppServices
{
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    /// Made on first use, so that whatever the click observer needs exists by then.
    AppModel &model();

    Preferences &preferences();
    Workspace &workspace();
    GlobalEventMonitor &eventMonitor();
    HotKeyRegistrar &hotKeyRegistrar();
    LoginItems &loginItems();
    Accessibility &accessibility();
    /// The save and open dialogs of the backup.
    FileDialogs &fileDialogs();

private:
    /// Hook for the smart-suggestion click observer: the factory that makes a
    /// SmartShortcutObserver over eventMonitor() and the accessibility service. Until that
    /// observer exists it is empty, and the model then runs without one.
    MenuClickObserverFactory clickObserverFactory();

    std::unique_ptr<X11Services> m_desktop;
    std::unique_ptr<XdgLoginItems> m_loginItems;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<SystemRandomSource> m_random;
    std::unique_ptr<AtspiAccessibility> m_accessibility;
    std::unique_ptr<AccessibilityMenuImportService> m_menuImport;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<AppModel> m_model;
};
