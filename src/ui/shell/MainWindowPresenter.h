#pragma once

#include "app/MainWindow.h"
#include "ui/shell/LibraryWindow.h"

#include <QPointer>

class WindowActivation;

/// Shows the library window for MainWindow: made on the first show and kept, rebuilding the menu
/// bar and bringing the window to the front and giving it the focus on every show. Main thread
/// only; must go before the application object.
class MainWindowPresenter : public MainWindow::Presenter
{
public:
    /// Without activation, the window asks for the focus as Qt does. The services and the
    /// activation must outlive the presenter.
    MainWindowPresenter(ContentView::Services services, WindowActivation *activation);
    ~MainWindowPresenter() override;

    void present(AppModel &model, UpdateChecker &updateChecker) override;

    /// The window; null until the first present().
    LibraryWindow *window() const { return m_window; }
    /// True while the window is the active one of the desktop.
    bool isWindowActive() const;

private:
    ContentView::Services m_services;
    WindowActivation *m_activation;
    QPointer<LibraryWindow> m_window;
};
