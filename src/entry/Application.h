#pragma once

#include "entry/AppServices.h"

#include <memory>

class HoldToShowObserver;

/// Everything the running application owns for the life of the process. Main thread only; made
/// after the QApplication and destroyed before it.
class Application
{
public:
    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    /// The start-up steps, in order: the application state, the static slots, the global hot key,
    /// the hold-to-show monitor when accessibility is on now (nothing starts it later), and the
    /// one update check, queued.
    void start();

    AppServices &services() { return m_services; }

private:
    AppServices m_services;
    std::unique_ptr<HoldToShowObserver> m_holdToShowObserver;
};
