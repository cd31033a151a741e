#pragma once

#include "model/Shortcut.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

/// Stand-ins for the system symbols the pages name, drawn as paths so they scale with their box.
class Icons
{
public:
    enum class Symbol {
        star,
        starFill,
        checkmarkCircleFill,
        keyboardBadgeEllipsis,
        magnifyingglass,
        xmarkCircleFill,
        sparkles,
        textCursor,
        macwindowOnRectangle,
        folder,
        cameraViewfinder,
        globe,
        wrenchAndScrewdriverFill,
        arrowRight,
        arrowDownCircleFill,
        squareAndArrowDown,
        exclamationmarkTriangleFill,
        trash,
        commandSquareFill,
        keyboard,
        rectangleAndHandPointUpLeft,
        brainHeadProfile,
        plusRectangleOnRectangle,
        command,
        printer,
        creditcard,
        docPlaintext,
        squareGrid2x2,
        crossCaseFill,
        sunMaxFill,
        plus,
        gearshape,
        macwindow,
    };

    /// Draws the symbol into the largest square centred in box. weight thickens the strokes
    /// (about 0.7 light, 1 regular, about 1.3 semibold). The brush is a colour, or a gradient in
    /// the painter's coordinates. Paths only, so a PDF keeps it as vectors.
    static void paint(QPainter &painter, Symbol symbol, const QRectF &box, const QBrush &brush,
                      qreal weight = 1.0);

    /// The symbol as an icon for widgets that take one, drawn for the device pixel ratios 1 and 2.
    static QIcon icon(Symbol symbol, const QColor &color, int side, qreal weight = 1.0);

    /// The symbol of a category in card headers and the sidebar.
    static Symbol forCategory(Shortcut::Category category);

    Icons() = delete;
};
