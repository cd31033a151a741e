/*
 * Looks a picture up by the caller's key joined with its size and pixel ratio, and on a miss
 * paints it into a transparent image and stores that.
 */
#include "ui/common/PaintCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

const QImage &PaintCache::image(const QList<qint64> &key, QSizeF size, qreal dpr,
                                const std::function<void(QPainter &)> &draw)
{
    QList<qint64> fullKey = key;
    // Sizes count in 64ths of a point and ratios in hundredths: 10.5 becomes 672, 1.25 becomes
    // 125. Finer differences share a picture.
    fullKey << qRound64(size.width() * 64) << qRound64(size.height() * 64) << qRound64(dpr * 100);
    auto it = m_images.constFind(fullKey);
    if (it != m_images.cend())
        return *it;
    // Sizes follow the window's width; the pictures of the current layout are the ones that count.
    if (m_images.size() >= m_capacity)
        m_images.clear();
    QImage image(qMax(1, qCeil(size.width() * dpr)), qMax(1, qCeil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter);
    }
    // The reference points into the hash, so use it before the next image() call, which may insert
    // or clear.
    return *m_images.insert(fullKey, image);
}

QPointF PaintCache::snapped(const QPainter &painter, QPointF point)
{
    const QTransform &transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return point;
    const QPointF device = transform.map(point);
    return transform.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

qreal PaintCache::devicePixelRatio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}
