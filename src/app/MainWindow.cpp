/*
 * Hands the installed model and update checker to the presenter.
 */
#include "app/MainWindow.h"

void MainWindow::show()
{
    if (!model || !updateChecker || !presenter)
        return;
    presenter->present(*model, *updateChecker);
}
