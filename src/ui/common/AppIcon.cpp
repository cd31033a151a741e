/*
 * Draws the mark from proportions of the box it is given, so one routine serves every size. icon()
 * runs paint() once for each entry of sizes() and keeps the resulting QIcon for later calls.
 */
#include "ui/common/AppIcon.h"

#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

// The badge of the tray panel: a 32-point square, corners of 8, the symbol at 15 points.
constexpr qreal kCornerRatio = 8.0 / 32.0;
// Both ratios scale with the side: at 64 pixels the corners get a radius of 16 and the symbol a
// side of 30.
constexpr qreal kSymbolRatio = 15.0 / 32.0;
constexpr qreal kSemibold = 1.3;

}  // namespace

void AppIcon::paint(QPainter &painter, const QRectF &box)
{
    // The shorter side decides, so a box of 40 by 32 gives a 32-point square with 4 points free at
    // the left and right.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, Theme::blue().lighter(125));
    gradient.setColorAt(1, Theme::blue());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(square, side * kCornerRatio, side * kCornerRatio);
    const qreal symbolSide = side * kSymbolRatio;
    const QRectF symbol(square.center().x() - symbolSide / 2, square.center().y() - symbolSide / 2,
                        symbolSide, symbolSide);
    Icons::paint(painter, Icons::Symbol::command, symbol, Qt::white, kSemibold);
    painter.restore();
}

const QList<int> &AppIcon::sizes()
{
    static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon AppIcon::icon()
{
    // Built on the first call, which must come after the QGuiApplication exists, since QPixmap
    // needs it.
    static const QIcon icon = [] {
        QIcon result;
        for (const int side : sizes()) {
            QPixmap pixmap(side, side);
            // A new pixmap has undefined contents, and the area outside the rounded corners is
            // never painted.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paint(painter, QRectF(0, 0, side, side));
            painter.end();
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}
