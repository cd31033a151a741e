#pragma once

class AppModel;

/// The floating panel of tips for the active application. It shows above every window on every
/// desktop and never takes the focus or activates the application. Main thread only.
class ContextOverlay
{
public:
    /// The panel itself, which the application installs; the façade holds no widget.
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        /// Creates the panel on first use, places it at the top right of the main screen and brings
        /// it to the front without activating the application.
        virtual void present(AppModel &model) = 0;
        /// Hides the panel when it exists.
        virtual void orderOut() = 0;
        virtual bool isVisible() const = 0;
    };

    ContextOverlay() = delete;

    /// Set once by the application; show() does nothing while either is empty.
    static inline AppModel *model = nullptr;
    static inline Presenter *presenter = nullptr;

    static void show();
    /// Hides the panel when it is visible; otherwise show().
    static void toggle();

private:
    friend class HoldToShowObserver;
    static void orderOut();
};
