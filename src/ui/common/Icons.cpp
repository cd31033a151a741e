/*
 * Builds small symbols as fillable outlines in a unit square and draws them with a plain brush. A
 * symbol and a weight go into symbolPath(), which strokes, joins and cuts basic shapes;
 * cachedPath() keeps the result, and Icons::paint() scales it to the caller's box. Icons::icon()
 * runs the same drawing on transparent pixmaps, and forCategory() picks the symbol for a shortcut
 * category. The path cache is the one piece of shared state; it takes no lock, so drawing has to
 * stay on one thread.
 */
#include "ui/common/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QtMath>

#include <cmath>

namespace {

// Paths are built in a 0..1 square and mapped onto the target square.
QPainterPath stroked(const QPainterPath &path, qreal width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    // The stroke becomes an outline of its own, so that lines can be united with filled shapes or
    // cut out of them, and the painter needs no pen. The width is a share of the symbol's side:
    // 0.085 on a symbol 20 units wide comes out as 1.7 units.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// Ten points, 36 degrees apart, alternate between the outer radius 0.48 and inner. The first angle
// is minus 90 degrees, which is straight up because y grows downwards. The centre sits a little
// low, at 0.53, because the two bottom tips reach down only 0.48 * cos(36°), about 0.39: the star
// spans roughly 0.05 to 0.92 in height.
QPainterPath starPath(qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 0.48 : inner;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(0.5 + radius * std::cos(angle), 0.53 + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A four-pointed sparkle with concave sides.
QPainterPath sparkle(QPointF c, qreal r)
{
    QPainterPath path;
    // The four sides are quadratic curves with c as their control point, which pulls them inwards:
    // a side's midpoint lies r / 4 from c on both axes, 0.09 for r = 0.36.
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c, QPointF(c.x() + r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + r));
    path.quadTo(c, QPointF(c.x() - r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - r));
    path.closeSubpath();
    // The quads meet in a point at the centre; a small diamond fills it out.
    QPainterPath core;
    core.moveTo(c.x(), c.y() - r * 0.3);
    core.lineTo(c.x() + r * 0.3, c.y());
    core.lineTo(c.x(), c.y() + r * 0.3);
    core.lineTo(c.x() - r * 0.3, c.y());
    core.closeSubpath();
    return path.united(core);
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The place-of-interest sign: a square whose sides run on into four loops, each loop a circle
// that touches the two sides it joins.
QPainterPath commandSign(qreal inner, qreal outer, qreal loop)
{
    QPainterPath path;
    // With inner 0.38, outer 0.62 and loop 0.15 the loops are centred at 0.23 and 0.77. The line
    // at x = 0.38 then runs from y = 0.23 to 0.77, and its ends are the points where it touches
    // the loops, so lines and loops join without a gap or a spur. The result is a line drawing
    // that has to be stroked before it is filled.
    for (const qreal at : {inner, outer}) {
        path.moveTo(at, inner - loop);
        path.lineTo(at, outer + loop);
        path.moveTo(inner - loop, at);
        path.lineTo(outer + loop, at);
    }
    for (const qreal x : {inner - loop, outer + loop})
        for (const qreal y : {inner - loop, outer + loop})
            path.addEllipse(QPointF(x, y), loop, loop);
    return path;
}

// Returns an outline that is ready to fill: open lines go through stroked(), and overlapping parts
// are joined with united(). The order counts where something is cut, since a subtraction affects
// what is already in the path and spares what is united after it. The switch has no default, so
// compiler warnings can point out a Symbol without a drawing.
QPainterPath symbolPath(Icons::Symbol symbol, qreal weight)
{
    // At weight 1 a line takes 8.5 % of the side, at 1.3 about 11 %. Details with a fixed width,
    // such as the shafts of the tools, do not follow the weight.
    const qreal line = 0.085 * weight;
    QPainterPath path;
    switch (symbol) {
        case Icons::Symbol::star:
            return stroked(starPath(0.2), line);
        case Icons::Symbol::starFill: {
            const QPainterPath star = starPath(0.2);
            // Uniting the star with its own stroke gives it the same outer edge as the outlined
            // star at that weight, so swapping one symbol for the other does not change the size.
            return star.united(stroked(star, line));
        }
        case Icons::Symbol::checkmarkCircleFill: {
            QPainterPath check;
            check.moveTo(0.3, 0.52);
            check.lineTo(0.44, 0.66);
            check.lineTo(0.7, 0.36);
            // The check mark is a hole in the disc: what lies behind the symbol shows through, and
            // one brush is enough for the whole drawing. A heavier weight widens the hole.
            return circle({0.5, 0.5}, 0.46).subtracted(stroked(check, 0.1 * weight));
        }
        case Icons::Symbol::xmarkCircleFill: {
            QPainterPath cross;
            cross.moveTo(0.34, 0.34);
            cross.lineTo(0.66, 0.66);
            cross.moveTo(0.66, 0.34);
            cross.lineTo(0.34, 0.66);
            return circle({0.5, 0.5}, 0.46).subtracted(stroked(cross, 0.1 * weight));
        }
        case Icons::Symbol::magnifyingglass: {
            path.addEllipse(QPointF(0.42, 0.42), 0.29, 0.29);
            // The handle starts about 0.297 from the lens centre, just past the radius of 0.29, so
            // its round end disappears in the ring and does not stick into the glass.
            path.moveTo(0.63, 0.63);
            path.lineTo(0.9, 0.9);
            return stroked(path, line * 1.1);
        }
        case Icons::Symbol::keyboardBadgeEllipsis: {
            const QRectF body(0.04, 0.2, 0.78, 0.5);
            path = stroked(roundedRect(body, 0.08), line);
            QPainterPath keys;
            // Five keys, 0.07 wide and 0.13 apart, end at 0.12 + 4 * 0.13 + 0.07 = 0.71, inside
            // the body's right edge at 0.82.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 5; ++col)
                    keys.addRect(QRectF(0.12 + col * 0.13, 0.29 + row * 0.12, 0.07, 0.06));
            keys.addRect(QRectF(0.22, 0.53, 0.4, 0.06));
            path = path.united(keys);
            const QPointF badge(0.76, 0.74);
            // A gap around the badge keeps it apart from the keyboard's outline.
            path = path.subtracted(circle(badge, 0.24));
            // The disc joins after the gap has been cut, otherwise the cut would remove it too.
            // The radii 0.24 and 0.19 leave a clear ring 0.05 wide. The three dots are holes at x
            // = 0.67, 0.76 and 0.85.
            QPainterPath dots = circle(badge, 0.19);
            for (int i = -1; i <= 1; ++i)
                dots = dots.subtracted(circle({badge.x() + i * 0.09, badge.y()}, 0.03));
            return path.united(dots);
        }
        case Icons::Symbol::sparkles: {
            path = sparkle({0.42, 0.56}, 0.36);
            path = path.united(sparkle({0.78, 0.22}, 0.17));
            return path.united(sparkle({0.8, 0.8}, 0.11));
        }
        case Icons::Symbol::textCursor: {
            path.moveTo(0.5, 0.12);
            path.lineTo(0.5, 0.88);
            // Each serif is a pair of curves that bend from the horizontal into the stem; their
            // control point is where the serif's line would cross the stem.
            path.moveTo(0.34, 0.1);
            path.quadTo(0.5, 0.1, 0.5, 0.2);
            path.quadTo(0.5, 0.1, 0.66, 0.1);
            path.moveTo(0.34, 0.9);
            path.quadTo(0.5, 0.9, 0.5, 0.8);
            path.quadTo(0.5, 0.9, 0.66, 0.9);
            return stroked(path, line);
        }
        case Icons::Symbol::macwindowOnRectangle: {
            QPainterPath back;
            // The rear frame is an open line that stops beside the front window. The hidden part
            // is not drawn at all, so nothing has to be cut away.
            back.moveTo(0.22, 0.22);
            back.lineTo(0.22, 0.14);
            back.quadTo(0.22, 0.08, 0.28, 0.08);
            back.lineTo(0.88, 0.08);
            back.quadTo(0.94, 0.08, 0.94, 0.14);
            back.lineTo(0.94, 0.6);
            back.quadTo(0.94, 0.66, 0.88, 0.66);
            back.lineTo(0.8, 0.66);
            path = stroked(back, line);
            const QRectF front(0.06, 0.3, 0.68, 0.6);
            path = path.united(stroked(roundedRect(front, 0.07), line));
            QPainterPath titleBar;
            titleBar.addRect(QRectF(0.06, 0.3, 0.68, 0.13));
            return path.united(titleBar);
        }
        case Icons::Symbol::folder: {
            path.moveTo(0.08, 0.3);
            path.quadTo(0.08, 0.2, 0.18, 0.2);
            path.lineTo(0.38, 0.2);
            path.lineTo(0.46, 0.29);
            path.lineTo(0.82, 0.29);
            path.quadTo(0.92, 0.29, 0.92, 0.39);
            path.lineTo(0.92, 0.74);
            path.quadTo(0.92, 0.84, 0.82, 0.84);
            path.lineTo(0.18, 0.84);
            path.quadTo(0.08, 0.84, 0.08, 0.74);
            path.closeSubpath();
            // The outline is closed before this line starts. As a subpath of its own the line gets
            // stroked together with the outline, without being tied to its last corner.
            path.moveTo(0.08, 0.4);
            path.lineTo(0.92, 0.4);
            return stroked(path, line);
        }
        case Icons::Symbol::cameraViewfinder: {
            // a and b are the near and far edges of the frame, l is the length of a bracket's arm.
            // The brackets cover 0.08 to 0.28 and 0.72 to 0.92 and leave the sides open between
            // them.
            const qreal a = 0.08, b = 0.92, l = 0.2;
            path.moveTo(a, a + l);
            path.lineTo(a, a);
            path.lineTo(a + l, a);
            path.moveTo(b - l, a);
            path.lineTo(b, a);
            path.lineTo(b, a + l);
            path.moveTo(b, b - l);
            path.lineTo(b, b);
            path.lineTo(b - l, b);
            path.moveTo(a + l, b);
            path.lineTo(a, b);
            path.lineTo(a, b - l);
            path = stroked(path, line, Qt::RoundCap);
            QPainterPath bump;
            bump.addRect(QRectF(0.42, 0.31, 0.16, 0.06));
            QPainterPath body = roundedRect(QRectF(0.27, 0.36, 0.46, 0.33), 0.05).united(bump);
            body = body.subtracted(circle({0.5, 0.53}, 0.1));
            return path.united(body);
        }
        case Icons::Symbol::globe: {
            path.addEllipse(QPointF(0.5, 0.5), 0.42, 0.42);
            path.addEllipse(QPointF(0.5, 0.5), 0.18, 0.42);
            path.moveTo(0.5, 0.08);
            path.lineTo(0.5, 0.92);
            path.moveTo(0.08, 0.5);
            path.lineTo(0.92, 0.5);
            // The upper parallel starts just inside the outer circle, 0.405 from the centre
            // against a radius of 0.42, and sags towards the equator: the control point at 0.36
            // brings its middle to y = 0.32. The lower one mirrors it.
            path.moveTo(0.16, 0.28);
            path.quadTo(0.5, 0.36, 0.84, 0.28);
            path.moveTo(0.16, 0.72);
            path.quadTo(0.5, 0.64, 0.84, 0.72);
            // Many lines share this symbol, so they are drawn 15 % thinner to keep the fields
            // between them open.
            return stroked(path, line * 0.85);
        }
        case Icons::Symbol::wrenchAndScrewdriverFill: {
            // Screwdriver from top left to bottom right: a thin shaft and a thick handle.
            QPainterPath shaft;
            shaft.moveTo(0.12, 0.12);
            shaft.lineTo(0.56, 0.56);
            path = stroked(shaft, 0.07);
            QPainterPath handle;
            handle.moveTo(0.58, 0.58);
            handle.lineTo(0.84, 0.84);
            path = path.united(stroked(handle, 0.2));
            // Wrench from bottom left to top right, its open head at the top.
            QPainterPath wrenchShaft;
            wrenchShaft.moveTo(0.16, 0.84);
            wrenchShaft.lineTo(0.62, 0.38);
            path = path.united(stroked(wrenchShaft, 0.14));
            QPainterPath head = circle({0.72, 0.28}, 0.17);
            QPainterPath jaw;
            // The slot runs from the head's centre for about 0.33, well past the radius of 0.17,
            // so it opens at the rim. The flat cap ends it squarely at the centre, where a round
            // one would cut further towards the shaft. Only the head is cut here; the shaft is
            // already part of path and stays whole.
            jaw.moveTo(0.72, 0.28);
            jaw.lineTo(0.95, 0.05);
            head = head.subtracted(stroked(jaw, 0.12, Qt::FlatCap));
            return path.united(head);
        }
        case Icons::Symbol::arrowRight: {
            path.moveTo(0.1, 0.5);
            path.lineTo(0.88, 0.5);
            // The head is one line through the shaft's end at (0.88, 0.5), so the round joins and
            // caps meet in a single tip.
            path.moveTo(0.56, 0.2);
            path.lineTo(0.88, 0.5);
            path.lineTo(0.56, 0.8);
            return stroked(path, 0.11 * weight);
        }
        case Icons::Symbol::arrowDownCircleFill: {
            path.moveTo(0.5, 0.25);
            path.lineTo(0.5, 0.72);
            path.moveTo(0.31, 0.54);
            path.lineTo(0.5, 0.73);
            path.lineTo(0.69, 0.54);
            return circle({0.5, 0.5}, 0.46).subtracted(stroked(path, 0.1 * weight));
        }
        case Icons::Symbol::squareAndArrowDown: {
            QPainterPath tray;
            // The tray's line leaves its top open from 0.32 to 0.68, so that the arrow at x = 0.5
            // enters without crossing an edge.
            tray.moveTo(0.32, 0.36);
            tray.lineTo(0.16, 0.36);
            tray.lineTo(0.16, 0.9);
            tray.lineTo(0.84, 0.9);
            tray.lineTo(0.84, 0.36);
            tray.lineTo(0.68, 0.36);
            path.moveTo(0.5, 0.06);
            path.lineTo(0.5, 0.64);
            path.moveTo(0.33, 0.47);
            path.lineTo(0.5, 0.64);
            path.lineTo(0.67, 0.47);
            return stroked(tray, line).united(stroked(path, line));
        }
        case Icons::Symbol::exclamationmarkTriangleFill: {
            QPainterPath triangle;
            // The corners are set in from the square's edge because the rounding stroke adds 0.05
            // all round: the base from 0.07 to 0.93 ends up from 0.02 to 0.98.
            triangle.moveTo(0.5, 0.1);
            triangle.lineTo(0.93, 0.86);
            triangle.lineTo(0.07, 0.86);
            triangle.closeSubpath();
            // A stroke with round joins rounds the corners.
            triangle = triangle.united(stroked(triangle, 0.1));
            QPainterPath bar;
            bar.moveTo(0.5, 0.38);
            bar.lineTo(0.5, 0.6);
            return triangle.subtracted(stroked(bar, 0.1)).subtracted(circle({0.5, 0.74}, 0.055));
        }
        case Icons::Symbol::trash: {
            path.moveTo(0.14, 0.23);
            path.lineTo(0.86, 0.23);
            path.moveTo(0.38, 0.23);
            path.lineTo(0.38, 0.11);
            path.lineTo(0.62, 0.11);
            path.lineTo(0.62, 0.23);
            path.moveTo(0.22, 0.32);
            path.lineTo(0.27, 0.9);
            path.lineTo(0.73, 0.9);
            path.lineTo(0.78, 0.32);
            path.moveTo(0.41, 0.42);
            path.lineTo(0.42, 0.78);
            path.moveTo(0.59, 0.42);
            path.lineTo(0.58, 0.78);
            return stroked(path, line);
        }
        case Icons::Symbol::keyboard: {
            path = stroked(roundedRect(QRectF(0.04, 0.24, 0.92, 0.52), 0.08), line);
            QPainterPath keys;
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 6; ++col)
                    keys.addRect(QRectF(0.14 + col * 0.126, 0.34 + row * 0.12, 0.07, 0.065));
            // The long key takes the place of a third row: 0.34 + 2 * 0.12 = 0.58.
            keys.addRect(QRectF(0.26, 0.58, 0.48, 0.065));
            return path.united(keys);
        }
        case Icons::Symbol::rectangleAndHandPointUpLeft: {
            path = stroked(roundedRect(QRectF(0.05, 0.1, 0.72, 0.52), 0.07), line);
            // A hand whose finger points up to the left, kept apart from the outline by a gap.
            QPainterPath finger;
            finger.moveTo(0.46, 0.4);
            finger.lineTo(0.66, 0.62);
            QPainterPath hand =
                stroked(finger, 0.12).united(roundedRect(QRectF(0.55, 0.58, 0.36, 0.34), 0.12));
            // Half of the stroke's width, 0.05, lies outside the hand and makes the gap. The inner
            // half cuts into the area of the hand as well, which the union that follows covers
            // again.
            path = path.subtracted(stroked(hand, 0.1));
            return path.united(hand);
        }
        case Icons::Symbol::brainHeadProfile: {
            // The line starts at the back of the neck and ends at its front, both at y = 0.94. It
            // is left open so that no stroke closes the neck at the bottom.
            path.moveTo(0.34, 0.94);
            path.lineTo(0.34, 0.77);
            path.cubicTo(0.16, 0.67, 0.12, 0.44, 0.22, 0.28);
            path.cubicTo(0.34, 0.08, 0.7, 0.05, 0.82, 0.27);
            path.cubicTo(0.87, 0.37, 0.86, 0.45, 0.86, 0.5);
            path.lineTo(0.94, 0.63);
            path.lineTo(0.86, 0.66);
            path.lineTo(0.86, 0.76);
            path.cubicTo(0.86, 0.82, 0.8, 0.84, 0.72, 0.82);
            path.lineTo(0.66, 0.82);
            path.lineTo(0.66, 0.94);
            QPainterPath brain;
            brain.moveTo(0.32, 0.52);
            brain.cubicTo(0.24, 0.44, 0.3, 0.3, 0.42, 0.32);
            brain.cubicTo(0.46, 0.22, 0.62, 0.22, 0.66, 0.33);
            brain.cubicTo(0.76, 0.36, 0.74, 0.5, 0.66, 0.52);
            brain.moveTo(0.5, 0.3);
            brain.lineTo(0.5, 0.58);
            // The folds are thinner than the profile so that they stay apart in the small space
            // inside the head.
            return stroked(path, line).united(stroked(brain, line * 0.8));
        }
        case Icons::Symbol::plusRectangleOnRectangle: {
            QPainterPath back;
            back.moveTo(0.26, 0.24);
            back.lineTo(0.26, 0.14);
            back.quadTo(0.26, 0.08, 0.32, 0.08);
            back.lineTo(0.88, 0.08);
            back.quadTo(0.94, 0.08, 0.94, 0.14);
            back.lineTo(0.94, 0.58);
            back.quadTo(0.94, 0.64, 0.88, 0.64);
            back.lineTo(0.8, 0.64);
            path = stroked(back, line);
            path = path.united(stroked(roundedRect(QRectF(0.06, 0.32, 0.68, 0.58), 0.07), line));
            QPainterPath plus;
            // The plus is centred on the front rectangle: 0.06 + 0.68 / 2 = 0.4 and 0.32 + 0.58 /
            // 2 = 0.61. Moving the rectangle means moving these points too.
            plus.moveTo(0.4, 0.47);
            plus.lineTo(0.4, 0.75);
            plus.moveTo(0.26, 0.61);
            plus.lineTo(0.54, 0.61);
            return path.united(stroked(plus, line));
        }
        case Icons::Symbol::command:
            return stroked(commandSign(0.38, 0.62, 0.15), line);
        case Icons::Symbol::commandSquareFill: {
            const QPainterPath square = roundedRect(QRectF(0.04, 0.04, 0.92, 0.92), 0.2);
            // The sign is smaller than the free-standing one: its loops are centred at 0.31 and
            // 0.69 and reach from 0.21 to 0.79 before stroking, which leaves a filled margin
            // around the hole.
            return square.subtracted(stroked(commandSign(0.41, 0.59, 0.1), 0.07 * weight));
        }
        case Icons::Symbol::printer: {
            path = stroked(roundedRect(QRectF(0.06, 0.34, 0.88, 0.4), 0.08), line);
            QPainterPath feed;
            feed.moveTo(0.26, 0.34);
            feed.lineTo(0.26, 0.1);
            feed.lineTo(0.74, 0.1);
            feed.lineTo(0.74, 0.34);
            path = path.united(stroked(feed, line));
            // The printed sheet comes out in front of the body, hiding the outline behind it.
            const QRectF sheet(0.26, 0.56, 0.48, 0.36);
            QPainterPath cover;
            cover.addRect(sheet);
            // The cut comes before the sheet's own outline. The other way round, the cover would
            // take away the inner half of that outline. The sheet is as wide as the paper feed
            // above, 0.26 to 0.74.
            path = path.subtracted(cover).united(stroked(roundedRect(sheet, 0.03), line));
            return path.united(circle({0.8, 0.45}, 0.04));
        }
        case Icons::Symbol::creditcard: {
            path = stroked(roundedRect(QRectF(0.05, 0.2, 0.9, 0.6), 0.09), line);
            QPainterPath stripe;
            stripe.addRect(QRectF(0.05, 0.32, 0.9, 0.11));
            QPainterPath number;
            number.moveTo(0.17, 0.64);
            number.lineTo(0.4, 0.64);
            return path.united(stripe).united(stroked(number, line));
        }
        case Icons::Symbol::docPlaintext: {
            path = stroked(roundedRect(QRectF(0.18, 0.06, 0.64, 0.88), 0.08), line);
            QPainterPath lines;
            for (const qreal y : {0.3, 0.42, 0.54, 0.66}) {
                lines.moveTo(0.32, y);
                // Only the last line, at 0.66, fails the test and ends early at 0.56, like the end
                // of a paragraph.
                lines.lineTo(y < 0.6 ? 0.68 : 0.56, y);
            }
            return path.united(stroked(lines, line * 0.9));
        }
        case Icons::Symbol::squareGrid2x2: {
            // The squares take 0.1 to 0.43 and 0.57 to 0.9. At weight 1 the strokes narrow the gap
            // of 0.14 between them to about 0.055.
            for (const qreal x : {0.1, 0.57})
                for (const qreal y : {0.1, 0.57})
                    path = path.united(stroked(roundedRect(QRectF(x, y, 0.33, 0.33), 0.07), line));
            return path;
        }
        case Icons::Symbol::crossCaseFill: {
            QPainterPath handle;
            handle.moveTo(0.34, 0.28);
            handle.lineTo(0.34, 0.2);
            handle.quadTo(0.34, 0.13, 0.41, 0.13);
            handle.lineTo(0.59, 0.13);
            handle.quadTo(0.66, 0.13, 0.66, 0.2);
            handle.lineTo(0.66, 0.28);
            path = stroked(handle, line);
            QPainterPath cross;
            cross.addRect(QRectF(0.35, 0.5, 0.3, 0.1));
            cross.addRect(QRectF(0.45, 0.4, 0.1, 0.3));
            // The two bars overlap in the middle. Under the default odd-even rule the overlap
            // would count as outside and stay filled in the case; with winding it is inside, and
            // simplified() then merges the bars into one cross before the cut.
            cross.setFillRule(Qt::WindingFill);
            return path.united(
                roundedRect(QRectF(0.06, 0.27, 0.88, 0.6), 0.1).subtracted(cross.simplified()));
        }
        case Icons::Symbol::sunMaxFill: {
            path = circle({0.5, 0.5}, 0.19);
            QPainterPath rays;
            // Eight rays, 45 degrees apart, run from 0.3 to 0.43. The disc ends at 0.19, so a gap
            // is left even after the round caps have lengthened the rays.
            for (int i = 0; i < 8; ++i) {
                const qreal angle = i * M_PI / 4;
                rays.moveTo(0.5 + 0.3 * std::cos(angle), 0.5 + 0.3 * std::sin(angle));
                rays.lineTo(0.5 + 0.43 * std::cos(angle), 0.5 + 0.43 * std::sin(angle));
            }
            return path.united(stroked(rays, line));
        }
        case Icons::Symbol::plus: {
            path.moveTo(0.5, 0.14);
            path.lineTo(0.5, 0.86);
            path.moveTo(0.14, 0.5);
            path.lineTo(0.86, 0.5);
            return stroked(path, line * 1.2);
        }
        case Icons::Symbol::gearshape: {
            constexpr int kTeeth = 8;
            // Each tooth adds four points: root, tip, tip, root, at radii 0.33 and 0.44. Teeth are
            // 2π / 8, about 0.785, apart, so one tooth ends at 0.26 and the next begins at about
            // 0.525; the line between them is the bottom of the notch. Only the very first point
            // moves, which makes all 32 points one closed outline.
            for (int i = 0; i < kTeeth; ++i) {
                const qreal centre = i * 2 * M_PI / kTeeth;
                const qreal angles[] = {centre - 0.26, centre - 0.14, centre + 0.14, centre + 0.26};
                const qreal radii[] = {0.33, 0.44, 0.44, 0.33};
                for (int k = 0; k < 4; ++k) {
                    const QPointF point(0.5 + radii[k] * std::cos(angles[k]),
                                        0.5 + radii[k] * std::sin(angles[k]));
                    if (i == 0 && k == 0)
                        path.moveTo(point);
                    else
                        path.lineTo(point);
                }
            }
            path.closeSubpath();
            return stroked(path, line).united(stroked(circle({0.5, 0.5}, 0.13), line));
        }
        case Icons::Symbol::macwindow: {
            const QRectF frame(0.06, 0.14, 0.88, 0.72);
            path = stroked(roundedRect(frame, 0.09), line);
            QPainterPath band;
            band.addRect(QRectF(frame.left(), frame.top(), frame.width(), 0.17));
            // The band has square corners. Intersecting it with the frame trims the upper two,
            // which would otherwise stick out past the frame's rounding.
            return path.united(band.intersected(roundedRect(frame, 0.09)));
        }
    }
    // Reached only for a value outside the enum; the path is still empty then, and nothing is
    // drawn.
    return path;
}

// The boolean operations are costly and every card draws two symbols: build each path once.
const QPainterPath &cachedPath(Icons::Symbol symbol, qreal weight)
{
    // The weight is keyed in hundredths, so 1.3 becomes 130, and weights that round to the same
    // hundredth share the path built first. Entries are never dropped, which suits a small set of
    // weights but not one that changes continuously. The returned reference points into the hash:
    // use it before the next call, as an insertion may move the entries.
    static QHash<QPair<int, int>, QPainterPath> cache;
    const QPair<int, int> key(int(symbol), qRound(weight * 100));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, symbolPath(symbol, weight));
    return *it;
}

}  // namespace

void Icons::paint(QPainter &painter, Symbol symbol, const QRectF &box, const QBrush &brush, qreal weight)
{
    // A box of 40 by 20 at the origin gives side 20 and a square that starts at x = 10. An empty
    // or inverted box draws nothing.
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The scale is applied to a point first and the shift second: with side 20 and left 10, x =
    // 0.5 lands on 0.5 * 20 + 10 = 20. The path is mapped rather than the painter, because a
    // transformed painter would stretch a gradient brush along with the shape.
    QTransform toBox;
    toBox.translate(square.left(), square.top());
    toBox.scale(side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    // Each path keeps its own fill rule: strokes fill by winding, the results of the boolean
    // operations (the cut-out check mark and cross) by their holes.
    painter.drawPath(toBox.map(cachedPath(symbol, weight)));
    painter.restore();
}

QIcon Icons::icon(Symbol symbol, const QColor &color, int side, qreal weight)
{
    QIcon result;
    for (const qreal dpr : {1.0, 2.0}) {
        // The pixmap has side * dpr pixels, so 16 becomes 32 at ratio 2. With the ratio set before
        // the painter opens, drawing still uses 0..side. A new pixmap's content is undefined,
        // hence the transparent fill.
        QPixmap pixmap(QSize(side, side) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, symbol, QRectF(0, 0, side, side), color, weight);
        // Painting has to end before the pixmap is handed to the icon, since a pixmap should not
        // be copied while a painter is active on it.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

Icons::Symbol Icons::forCategory(Shortcut::Category category)
{
    switch (category) {
        case Shortcut::Category::zaklady:
            return Symbol::sparkles;
        case Shortcut::Category::text:
            return Symbol::textCursor;
        case Shortcut::Category::okna:
            return Symbol::macwindowOnRectangle;
        case Shortcut::Category::finder:
            return Symbol::folder;
        case Shortcut::Category::snimky:
            return Symbol::cameraViewfinder;
        case Shortcut::Category::prohlizec:
            return Symbol::globe;
        case Shortcut::Category::profi:
            return Symbol::wrenchAndScrewdriverFill;
    }
    // Keeps a value outside the enum drawable, with the same symbol as zaklady.
    return Symbol::sparkles;
}
