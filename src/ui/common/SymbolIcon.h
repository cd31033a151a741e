#pragma once

#include "ui/common/Icons.h"

#include <QIcon>

/// A system symbol as an icon, for the widgets that show a QIcon beside their label (the glass
/// button). Drawn at any size; the disabled form is faded.
class SymbolIcon
{
public:
    static QIcon icon(Icons::Symbol symbol, const QColor &color);

    SymbolIcon() = delete;
};
