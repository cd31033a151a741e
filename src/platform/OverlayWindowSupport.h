#pragma once

class QScreen;
class QWindow;

/// What a floating overlay window needs of the desktop beyond what Qt itself offers.
class OverlayWindowSupport
{
public:
    virtual ~OverlayWindowSupport() = default;

    /// Asks the window manager to show the window on every virtual desktop. Called before each
    /// showing: window managers may drop the wish while the window is hidden.
    virtual void showOnAllDesktops(QWindow &window) = 0;
    /// The screen that holds the active window; null when no window is active or it lies on no
    /// screen.
    virtual QScreen *activeWindowScreen() const = 0;
    /// True when a compositing manager runs, so that transparent parts of a window show what lies
    /// beneath instead of black.
    virtual bool isCompositing() const = 0;
};
