#pragma once

#include <QHash>
#include <QImage>
#include <QList>

#include <functional>

class QPainter;

/// Pictures that are drawn once and copied afterwards (a card's rounded surface with its outline
/// and shadow, a key cap): antialiased shapes of that size cost far more to draw than to copy.
class PaintCache
{
public:
    /// capacity: how many pictures are kept before the cache starts afresh.
    explicit PaintCache(int capacity) : m_capacity(capacity) {}

    /// The picture for key, of the size in points at the device pixel ratio; draw makes it when
    /// it is missing, painting from (0, 0).
    const QImage &image(const QList<qint64> &key, QSizeF size, qreal dpr,
                        const std::function<void(QPainter &)> &draw);

    /// A point moved onto the device's pixel grid, so that a copied picture stays crisp.
    static QPointF snapped(const QPainter &painter, QPointF point);

    /// The device pixel ratio the painter paints at.
    static qreal devicePixelRatio(const QPainter &painter);

private:
    int m_capacity;
    QHash<QList<qint64>, QImage> m_images;
};
