/*
 * Paints the window colour over the whole widget and then two radial glows on top. Their centres
 * are recomputed from the current size on each paint, so they move with a resize.
 */
#include "ui/common/AppBackdrop.h"

#include "ui/common/Theme.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

void paintGlow(QPainter &painter, const QRectF &area, QPointF unitCentre, QColor color, qreal opacity,
               qreal startRadius, qreal endRadius)
{
    const QPointF centre(area.left() + unitCentre.x() * area.width(),
                         area.top() + unitCentre.y() * area.height());
    QRadialGradient gradient(centre, endRadius);
    QColor inner = color;
    inner.setAlphaF(float(opacity));
    // Fading to the same hue at zero alpha keeps the edge of the glow from greying.
    QColor outer = color;
    outer.setAlpha(0);
    gradient.setColorAt(0, inner);
    // The glow is even up to startRadius and fades from there: 4 of 320 puts this stop at 0.0125.
    gradient.setColorAt(startRadius / endRadius, inner);
    gradient.setColorAt(1, outer);
    painter.fillRect(area, gradient);
}

}  // namespace

AppBackdrop::AppBackdrop(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so paintEvent() has to cover every pixel
    // itself, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AppBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    painter.fillRect(area, Theme::windowBackground(this));
    paintGlow(painter, area, {0.82, 0.05}, Theme::blue(), 0.10, 4, 320);
    paintGlow(painter, area, {0.08, 0.95}, Theme::purple(), 0.07, 4, 280);
}
