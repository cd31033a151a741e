#include "app/MainWindow.h"

void MainWindow::show()
{
    if (!model || !updateChecker)
        return;
}
