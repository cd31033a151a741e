#include "ui/shell/sheets/Sheet.h"

#include "ui/common/Theme.h"

Sheet::Sheet(QWidget *parent) : QDialog(parent)
{
    // A title and a close button; a sheet of fixed size has nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    // Every text of a sheet may hold the modifier glyphs, which the default sans lacks.
    setFont(Theme::body());
}
