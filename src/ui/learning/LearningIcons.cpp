/*
 * Draws the learning pages' symbols as single-colour filled shapes. paint passes the symbols of
 * Icons on to that class and handles the others itself: it takes the shape from cachedPath, which
 * has symbolPath build it on first use, then scales it from the unit square into the box. Because
 * the shapes are filled without a pen, each line is first turned into an outline by stroked, and
 * inner details are subtracted so that the background shows through them.
 */
#include "ui/learning/LearningIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace {

// Paths are built in a 0..1 square, as in Icons.
constexpr qreal kLine = 0.085;

// Returns the area a round pen of this width would cover, so a line can be united with or cut out
// of other shapes. The area reaches half the width beyond the path on each side.
QPainterPath stroked(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// An exclamation mark cut out of a filled shape: a bar and a dot.
QPainterPath exclamationMark(qreal x, qreal top, qreal bottom, qreal width)
{
    QPainterPath bar;
    bar.moveTo(x, top);
    bar.lineTo(x, bottom);
    QPainterPath mark = stroked(bar, width);
    // The dot has to clear the bar's round cap. For the shield, with bottom 0.56 and width 0.1,
    // the cap ends at 0.61 and the dot, centred at 0.72 with radius 0.062, starts at about 0.658.
    return mark.united(circle({x, bottom + width * 1.6}, width * 0.62));
}

// Builds the symbol in unit coordinates with y pointing down. Each case returns its own finished
// path, so nothing falls through to the next one.
QPainterPath symbolPath(LearningIcons::Symbol symbol)
{
    using Symbol = LearningIcons::Symbol;
    QPainterPath path;
    switch (symbol) {
        case Symbol::trophyFill: {
            // The cup, its handles, the stem and the base.
            path.moveTo(0.26, 0.1);
            path.lineTo(0.74, 0.1);
            path.lineTo(0.74, 0.36);
            path.cubicTo(0.74, 0.52, 0.62, 0.6, 0.5, 0.6);
            path.cubicTo(0.38, 0.6, 0.26, 0.52, 0.26, 0.36);
            path.closeSubpath();
            QPainterPath handles;
            handles.moveTo(0.26, 0.17);
            handles.lineTo(0.14, 0.17);
            handles.cubicTo(0.1, 0.34, 0.18, 0.44, 0.28, 0.45);
            handles.moveTo(0.74, 0.17);
            handles.lineTo(0.86, 0.17);
            handles.cubicTo(0.9, 0.34, 0.82, 0.44, 0.72, 0.45);
            // The handles are open curves; only their stroked outline is joined to the cup,
            // otherwise the fill would close them into solid shapes.
            path = path.united(stroked(handles, 0.07));
            path.addRect(QRectF(0.45, 0.58, 0.1, 0.16));
            QPainterPath base;
            base.addRoundedRect(QRectF(0.3, 0.74, 0.4, 0.14), 0.03, 0.03);
            return path.united(base);
        }
        case Symbol::flameFill: {
            path.moveTo(0.5, 0.06);
            path.cubicTo(0.56, 0.26, 0.82, 0.36, 0.82, 0.62);
            path.cubicTo(0.82, 0.82, 0.67, 0.94, 0.5, 0.94);
            path.cubicTo(0.33, 0.94, 0.18, 0.82, 0.18, 0.62);
            path.cubicTo(0.18, 0.46, 0.28, 0.36, 0.34, 0.3);
            path.cubicTo(0.36, 0.42, 0.4, 0.48, 0.46, 0.5);
            path.cubicTo(0.44, 0.34, 0.46, 0.18, 0.5, 0.06);
            path.closeSubpath();
            // The flame's inner tongue, left open.
            QPainterPath tongue;
            // The tongue ends at 0.9 and the flame at 0.94, which leaves a thin rim at the bottom.
            tongue.moveTo(0.5, 0.52);
            tongue.cubicTo(0.54, 0.64, 0.66, 0.68, 0.66, 0.78);
            tongue.cubicTo(0.66, 0.86, 0.58, 0.9, 0.5, 0.9);
            tongue.cubicTo(0.42, 0.9, 0.34, 0.86, 0.34, 0.78);
            tongue.cubicTo(0.34, 0.7, 0.46, 0.64, 0.5, 0.52);
            tongue.closeSubpath();
            return path.subtracted(tongue);
        }
        case Symbol::clockArrowCirclepath: {
            // A circular arrow turning back, open at the upper left, with a clock's hands inside.
            QPainterPath arc;
            // Qt counts angles counter-clockwise from three o'clock, so a sweep of -300 runs
            // clockwise from 150 degrees over the top to 210, leaving a 60-degree gap on the left.
            arc.arcMoveTo(QRectF(0.1, 0.1, 0.8, 0.8), 150);
            arc.arcTo(QRectF(0.1, 0.1, 0.8, 0.8), 150, -300);
            path = stroked(arc, kLine);
            const qreal angle = 150 * M_PI / 180;
            // The arrowhead sits on the arc's starting point. The sine is subtracted because y
            // points down: 150 degrees gives about (0.154, 0.3).
            const QPointF tip(0.5 + 0.4 * std::cos(angle), 0.5 - 0.4 * std::sin(angle));
            QPainterPath head;
            head.moveTo(tip + QPointF(-0.14, -0.02));
            head.lineTo(tip + QPointF(0.04, 0.12));
            head.lineTo(tip + QPointF(0.06, -0.12));
            head.closeSubpath();
            path = path.united(head);
            QPainterPath hands;
            hands.moveTo(0.5, 0.3);
            hands.lineTo(0.5, 0.52);
            hands.lineTo(0.64, 0.62);
            return path.united(stroked(hands, kLine * 0.9));
        }
        case Symbol::macwindow: {
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0.06, 0.16, 0.88, 0.68), 0.1, 0.1);
            // Half the line lies outside the rectangle, so the outline reaches about 0.0175 from
            // the left edge and still fits the unit square.
            path = stroked(outline, kLine);
            QPainterPath titleBar;
            titleBar.addRoundedRect(QRectF(0.06, 0.16, 0.88, 0.2), 0.08, 0.08);
            return path.united(titleBar);
        }
        case Symbol::arrowUturnBackwardCircleFill: {
            QPainterPath arrow;
            arrow.moveTo(0.32, 0.42);
            arrow.lineTo(0.58, 0.42);
            arrow.cubicTo(0.7, 0.42, 0.74, 0.5, 0.74, 0.56);
            arrow.cubicTo(0.74, 0.64, 0.68, 0.7, 0.58, 0.7);
            arrow.lineTo(0.46, 0.7);
            // A second subpath for the arrowhead, with its point at (0.3, 0.42), lets one stroke
            // call cover shaft and head.
            arrow.moveTo(0.42, 0.3);
            arrow.lineTo(0.3, 0.42);
            arrow.lineTo(0.42, 0.54);
            return circle({0.5, 0.5}, 0.46).subtracted(stroked(arrow, 0.09));
        }
        case Symbol::magnifyingglassCircleFill: {
            QPainterPath glass;
            glass.addEllipse(QPointF(0.46, 0.46), 0.15, 0.15);
            // The handle starts on the lens's rim: at 45 degrees the rim lies at 0.46 + 0.15 ×
            // 0.707, about 0.566.
            glass.moveTo(0.57, 0.57);
            glass.lineTo(0.7, 0.7);
            return circle({0.5, 0.5}, 0.46).subtracted(stroked(glass, 0.08));
        }
        case Symbol::exclamationmarkShieldFill: {
            QPainterPath shield;
            shield.moveTo(0.5, 0.06);
            shield.cubicTo(0.62, 0.14, 0.76, 0.18, 0.88, 0.18);
            shield.cubicTo(0.88, 0.56, 0.78, 0.8, 0.5, 0.94);
            shield.cubicTo(0.22, 0.8, 0.12, 0.56, 0.12, 0.18);
            shield.cubicTo(0.24, 0.18, 0.38, 0.14, 0.5, 0.06);
            shield.closeSubpath();
            return shield.subtracted(exclamationMark(0.5, 0.28, 0.56, 0.1));
        }
    }
    // Reached only by a value outside the enum; the path is still empty then and draws nothing.
    return path;
}

// One entry per symbol is enough, since size and colour are applied later in paint. The reference
// points into the hash and a later insertion may move the entry, so use it at once and don't keep
// it. The cache has no lock and must stay on one thread.
const QPainterPath &cachedPath(LearningIcons::Symbol symbol)
{
    static QHash<int, QPainterPath> cache;
    auto it = cache.find(int(symbol));
    if (it == cache.end())
        it = cache.insert(int(symbol), symbolPath(symbol));
    return *it;
}

}  // namespace

void LearningIcons::paint(QPainter &painter, const AnySymbol &symbol, const QRectF &box, const QColor &color)
{
    if (const auto *shared = std::get_if<Icons::Symbol>(&symbol)) {
        Icons::paint(painter, *shared, box, color);
        return;
    }
    // A box without width or height has no room for a symbol, so the painter is left untouched.
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    // QTransform applies the last call first, so points are scaled and then moved. A 40 × 20 box
    // at the origin gives side 20 and an offset of (10, 0), which puts the unit centre (0.5, 0.5)
    // at (20, 10).
    QTransform toBox;
    toBox.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    toBox.scale(side, side);
    // Saved and restored so that the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(toBox.map(cachedPath(std::get<Symbol>(symbol))));
    painter.restore();
}
