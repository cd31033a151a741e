/*
 * Creates the library window on the first present() and reuses it from then on. Each call shows
 * it, raises it and hands the focus to the window, or to a sheet open on it.
 */
#include "ui/shell/MainWindowPresenter.h"

#include "platform/WindowActivation.h"
#include "ui/shell/AppMenu.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/LibraryWindow.h"

#include <QDialog>
#include <QWindow>

MainWindowPresenter::MainWindowPresenter(ContentView::Services services, WindowActivation *activation)
    : m_services(services), m_activation(activation)
{}

MainWindowPresenter::~MainWindowPresenter()
{
    // The window has no parent, so it is deleted here; the QPointer is null if it was never made
    // or is already gone.
    delete m_window;
}

void MainWindowPresenter::present(AppModel &model, UpdateChecker &updateChecker)
{
    if (!m_window)
        m_window = new LibraryWindow(model, updateChecker, m_services);
    AppMenu::install(*m_window);
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    // A sheet open on the window takes the focus, as it holds the window's input.
    QWidget *focus = m_window;
    if (QDialog *sheet = m_window->content()->sheetWindow(); sheet && sheet->isVisible()) {
        sheet->raise();
        focus = sheet;
    }
    if (m_activation) {
        // winId() forces the native window into being; without one windowHandle() returns null.
        focus->winId();
        m_activation->activate(*focus->windowHandle());
    } else {
        focus->activateWindow();
    }
}

bool MainWindowPresenter::isWindowActive() const
{
    return m_window && m_window->isVisible() && m_window->isActiveWindow();
}
