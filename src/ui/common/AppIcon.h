#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

/// Kavrino's mark: a white "command" symbol on a rounded square of blue, lighter at the top. The
/// tray, the windows, the about box and the installed icon files all show this one drawing.
class AppIcon
{
public:
    /// Draws the mark into the square centred in box.
    static void paint(QPainter &painter, const QRectF &box);
    /// The mark at the sizes trays and window lists ask for.
    static QIcon icon();
    /// The sizes icon() holds, which are also the installed PNG sizes.
    static const QList<int> &sizes();

    AppIcon() = delete;
};
