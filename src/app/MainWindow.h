#pragma once

class AppModel;
class UpdateChecker;

/// The library window's one entry point, for every view and handler that opens it.
class MainWindow
{
public:
    MainWindow() = delete;

    /// Both set once by the application; show() does nothing while either is empty.
    static inline AppModel *model = nullptr;
    static inline UpdateChecker *updateChecker = nullptr;

    /// Opens the library window and brings it and the application to the front.
    static void show();
};
