#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>

class QPaintDevice;
class QPainter;

/// One shortcut's key tokens as bordered caps on paper, small on the wallet card and regular on the
/// pages. Every "→" is an arrow without a border; equal tokens are each drawn. Laid out for the
/// fonts of one paint device, in points.
class PrintKeyCaps
{
public:
    struct Element
    {
        bool isArrow = false;
        /// The cap's text; empty for an arrow.
        QString text;
        /// From the row's top left corner.
        QRectF rect;
    };

    PrintKeyCaps() = default;
    /// Lays the row out with the fonts that `device` would draw.
    PrintKeyCaps(const QStringList &keys, bool compact, const QPaintDevice &device);

    const QList<Element> &elements() const { return m_elements; }
    /// Empty for no keys.
    QSizeF size() const { return m_size; }

    /// Draws the row with its top left corner at origin, in black, onto the device it was laid out for.
    void paint(QPainter &painter, QPointF origin) const;

private:
    static QString label(const QString &token);

    bool m_compact = false;
    QList<Element> m_elements;
    QSizeF m_size;
};
