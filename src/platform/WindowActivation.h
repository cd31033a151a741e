#pragma once

class QWindow;

/// Brings one of our own windows to the front and gives it the focus, on an explicit request of
/// the user (the hot key, a second launch, a click in the tray), past a window manager's
/// focus-stealing prevention where the desktop allows it. Main thread.
class WindowActivation
{
public:
    virtual ~WindowActivation() = default;

    /// Raises and activates the window, which must be shown. Where the desktop cannot be asked,
    /// only Qt's own request is made.
    virtual void activate(QWindow &window) = 0;
};
