#pragma once

#include <memory>

class Accessibility;
class DesktopNotifications;
class AccessibilityMenuImportService;
class AccessibilityNotice;
class AppModel;
class AtspiAccessibility;
class Clock;
class FileDialogs;
class GlobalEventMonitor;
class HotKeyRegistrar;
class KeyboardLayout;
class LoginItems;
class MainWindowPresenter;
class OverlayPresenter;
class OverlayWindowSupport;
class Preferences;
class QtFileDialogs;
class SystemClock;
class SystemRandomSource;
class UpdateChecker;
class WindowActivation;
class Workspace;
class X11OverlayWindowSupport;
class X11Services;
class XdgLoginItems;
class XdgNotifications;

/// The one place that makes the real platform services of the running application, the one
/// AppModel over them, and the shell objects that stand behind the static entry points. Made once,
/// on the main thread, after the QApplication; it lives until the process ends. Without an X
/// display the desktop services are the unavailable stand-ins, and the model starts as it does
/// when the workspace knows of no application.
class AppServices
{
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    /// Made on first use, so that whatever the click observer needs exists by then.
    AppModel &model();
    /// Made on first use, over the user's preferences, for the maker's manifest and the system's
    /// CA store. It fetches nothing until asked.
    UpdateChecker &updateChecker();

    Preferences &preferences();
    Workspace &workspace();
    GlobalEventMonitor &eventMonitor();
    HotKeyRegistrar &hotKeyRegistrar();
    LoginItems &loginItems();
    /// The local date, for the daily page.
    Clock &clock();
    /// The text of keys, for the key capture of the practice page.
    KeyboardLayout &keyboardLayout();
    /// Brings our own windows to the front on the user's request.
    WindowActivation &windowActivation();
    Accessibility &accessibility();
    /// The save and open dialogs of the backup and the cheat sheet.
    FileDialogs &fileDialogs();
    /// Null when the application does not run on X11.
    OverlayWindowSupport *overlayWindowSupport();
    OverlayPresenter &overlayPresenter();
    /// The library window behind MainWindow.
    MainWindowPresenter &mainWindowPresenter();
    /// The desktop's notification server.
    DesktopNotifications &notifications();

    /// Fills every static slot of the shell's entry points (ContextOverlay, MainWindow) with the
    /// objects made here. Every program that plays the application calls this, and nothing else
    /// fills them.
    void installStaticSlots();

private:
    std::unique_ptr<X11Services> m_desktop;
    std::unique_ptr<XdgLoginItems> m_loginItems;
    std::unique_ptr<XdgNotifications> m_notifications;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<SystemRandomSource> m_random;
    std::unique_ptr<AtspiAccessibility> m_accessibility;
    std::unique_ptr<AccessibilityMenuImportService> m_menuImport;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<AccessibilityNotice> m_accessibilityNotice;
    std::unique_ptr<X11OverlayWindowSupport> m_overlayWindowSupport;
    std::unique_ptr<OverlayPresenter> m_overlayPresenter;
    std::unique_ptr<MainWindowPresenter> m_mainWindowPresenter;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<UpdateChecker> m_updateChecker;
};
