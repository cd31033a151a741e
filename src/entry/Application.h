#pragma once

#include "entry/AppServices.h"

#include <memory>

class HoldToShowObserver;
class MenuBarExtra;
class SuggestionNotifier;
class TrayNotifications;

/// Everything the running application owns for the life of the process. Main thread only; made
/// after the QApplication and destroyed before it.
class Application
{
public:
    static constexpr const char *kHasLaunchedBeforeKey = "hasLaunchedBefore";

    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    /// The start-up steps, in order: the application state, the update checker, the static slots,
    /// the global hot key, the hold-to-show monitor when accessibility is on now (nothing starts
    /// it later), and the one update check in a later turn. Then the tray icon, the notification
    /// of smart suggestions, and, once the event loop runs, the end of launching.
    void start();
    /// Launching has finished: the very first launch opens the library window, with
    /// "hasLaunchedBefore" written first; so does every launch on a desktop without a tray,
    /// where nothing else would show that the program runs.
    void finishLaunching();
    /// The program was started again while it runs: the library window shows.
    void reopen();

    AppServices &services() { return m_services; }
    /// Null before start().
    MenuBarExtra *menuBarExtra() const { return m_menuBarExtra.get(); }

private:
    AppServices m_services;
    std::unique_ptr<HoldToShowObserver> m_holdToShowObserver;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    std::unique_ptr<TrayNotifications> m_trayNotifications;
    std::unique_ptr<SuggestionNotifier> m_suggestionNotifier;
};
