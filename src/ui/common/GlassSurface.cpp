#include "ui/common/GlassSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath surfaceShape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, GlassSurface::kCornerRadius, GlassSurface::kCornerRadius);
    return path;
}

}  // namespace

GlassSurface::GlassSurface(bool interactive, QWidget *parent) : QWidget(parent), m_interactive(interactive)
{}

void GlassSurface::paintBackground(QPainter &painter, const QRectF &rect, bool)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // An ultra-thin frosted material without the blur: a faint white veil over what lies behind.
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawPath(surfaceShape(rect));
    painter.restore();
}

void GlassSurface::paintOverlay(QPainter &painter, const QRectF &rect, bool)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(255, 255, 255, qRound(0.18 * 255)), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A widget cannot paint outside its bounds, so the line sits on the outermost pixel row
    // instead of straddling the edge (where it would be half cut away and blurred over two pixels).
    painter.drawPath(surfaceShape(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.restore();
}

void GlassSurface::paintFaded(QPainter &painter, const QRect &area, qreal opacity,
                              const std::function<void(QPainter &)> &draw)
{
    if (opacity >= 1) {
        draw(painter);
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.translate(-area.topLeft());
        draw(layerPainter);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

void GlassSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    paintBackground(painter, area, m_interactive);
    paintOverlay(painter, area, m_interactive);
}
