#pragma once

class AppModel;
class OverlayWindowSupport;
class QWidget;

/// The floating panel of tips for the active application. It shows above every window on every
/// desktop and never takes the focus or activates the application. Main thread only.
class ContextOverlay
{
public:
    ContextOverlay() = delete;

    /// Set once by the application; show() does nothing while it is empty.
    static inline AppModel *model = nullptr;
    /// Set once by the application. Without it the panel shows on the current desktop only and the
    /// primary screen counts as the main screen.
    static inline OverlayWindowSupport *windowSupport = nullptr;

    /// Creates the panel on first use, places it at the top right of the main screen and brings it
    /// to the front without activating the application.
    static void show();
    /// Hides the panel when it is visible; otherwise show().
    static void toggle();

    /// The panel, to look at; null until the first show() that had a model.
    static const QWidget *panel();

private:
    friend class HoldToShowObserver;
    /// Hides the panel when it exists.
    static void orderOut();
};
