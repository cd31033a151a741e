#pragma once

class QScreen;
class QWindow;

/// What a floating overlay window needs of the desktop beyond what Qt itself offers.
class OverlayWindowSupport
{
public:
    virtual ~OverlayWindowSupport() = default;

    /// Asks the window manager to keep the window on every virtual desktop, above other windows
    /// and out of taskbars and pagers, and never to give it the focus. Called before each
    /// showing, once the native window exists: window managers forget such wishes while a window
    /// is hidden.
    virtual void prepareToShow(QWindow &window) = 0;
    /// The screen that holds the active window; null when no window is active or it lies on no
    /// screen.
    virtual QScreen *activeWindowScreen() const = 0;
    /// True when a compositing manager runs, so that transparent parts of a window show what lies
    /// beneath instead of black.
    virtual bool isCompositing() const = 0;
};
