#pragma once

class AppModel;
class UpdateChecker;

/// The library window's one entry point, for every view and handler that opens it.
class MainWindow
{
public:
    /// The window itself, which the application installs; the façade holds no widget.
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        /// Creates the window once, then brings it and the application to the front.
        virtual void present(AppModel &model, UpdateChecker &updateChecker) = 0;
    };

    MainWindow() = delete;

    /// Set once by the application; show() does nothing while any is empty.
    static inline AppModel *model = nullptr;
    static inline UpdateChecker *updateChecker = nullptr;
    static inline Presenter *presenter = nullptr;

    /// Opens the library window and brings it and the application to the front.
    static void show();
};
