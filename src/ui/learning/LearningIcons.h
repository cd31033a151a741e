#pragma once

#include "ui/common/Icons.h"

#include <variant>

/// The system symbols only the learning pages name, drawn like those of Icons, and one way to
/// draw either kind.
class LearningIcons
{
public:
    enum class Symbol {
        trophyFill,
        flameFill,
        clockArrowCirclepath,
        macwindow,
        arrowUturnBackwardCircleFill,
        magnifyingglassCircleFill,
        exclamationmarkShieldFill,
    };

    using AnySymbol = std::variant<Icons::Symbol, Symbol>;

    /// Draws the symbol into the largest square centred in box.
    static void paint(QPainter &painter, const AnySymbol &symbol, const QRectF &box, const QColor &color);

    LearningIcons() = delete;
};
