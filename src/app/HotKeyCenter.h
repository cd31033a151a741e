#pragma once

#include <functional>

class HotKeyRegistrar;

/// Control+Option+Space (Ctrl+Alt+Space) opens the library window from anywhere, whichever
/// application is active and without accessibility trust.
class HotKeyCenter
{
public:
    HotKeyCenter() = delete;

    /// Registers the hot key once per process; later calls do nothing, also when the first
    /// registration failed. A failure (another client owns the combination, no display) is
    /// neither reported nor retried. Each press calls `showMainWindow` in a later turn of the
    /// main loop; the registrar must live as long as the process.
    static void install(HotKeyRegistrar &registrar, std::function<void()> showMainWindow);
};
