/*
 * Turns key tokens into a row of boxes once, in the constructor, and paints that stored row as
 * often as asked without measuring again. Both steps choose the same metrics from the compact flag
 * and ask for the same font at the same size, so each label fits the box measured for it as long
 * as the painter's device has the resolution used for the layout.
 */
#include "ui/learning/PrintKeyCaps.h"

#include "ui/common/Icons.h"
#include "ui/common/KeyCaps.h"
#include "ui/learning/PrintableCheatSheetView.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

struct Metrics
{
    qreal spacing;
    qreal textSize;
    qreal padding;
    qreal minSide;
    qreal radius;
    qreal arrowSize;
};

constexpr Metrics kCompact{2.5, 7, 4, 13, 3, 6.5};
constexpr Metrics kRegular{4, 10, 6, 20, 4, 9};

const Metrics &metricsFor(bool compact)
{
    return compact ? kCompact : kRegular;
}

// The arrow symbol is a little wider than its point size and a little lower.
QSizeF arrowBox(const Metrics &m)
{
    // For the 6.5-point compact arrow this gives a box of 7.15 × 5.85.
    return QSizeF(m.arrowSize * 1.1, m.arrowSize * 0.9);
}

constexpr qreal kSemibold = 1.3;

}  // namespace

PrintKeyCaps::PrintKeyCaps(const QStringList &keys, bool compact, const QPaintDevice &device)
    : m_compact(compact)
{
    const Metrics &m = metricsFor(compact);
    const QFontMetricsF metrics(PrintableCheatSheetView::paperFont(m.textSize, QFont::DemiBold, device),
                                &device);
    qreal x = 0;
    qreal height = 0;
    for (const QString &token : keys) {
        Element element;
        QSizeF size;
        if (token == u"→") {
            element.isArrow = true;
            size = arrowBox(m);
        } else {
            element.text = label(token);
            // A narrow label gets a square-looking cap: at regular size, text 5 wide needs 17 with
            // padding and is widened to 20, while text 30 wide gives 42.
            size = QSizeF(std::max(m.minSide, metrics.horizontalAdvance(element.text) + 2 * m.padding),
                          std::max(m.minSide, metrics.height()));
        }
        element.rect = QRectF(QPointF(x, 0), size);
        x += size.width() + m.spacing;
        height = std::max(height, size.height());
        m_elements.append(element);
    }
    // The tallest element is known only after the first pass. In a row 20 high, an arrow 8.1 high
    // moves down by 5.95.
    for (Element &element : m_elements)
        element.rect.moveTop((height - element.rect.height()) / 2);
    // Measured to the last element's right edge, because x already includes one spacing too many.
    if (!m_elements.isEmpty())
        m_size = QSizeF(m_elements.last().rect.right(), height);
}

QString PrintKeyCaps::label(const QString &token)
{
    return KeyCaps::label(token);
}

void PrintKeyCaps::paint(QPainter &painter, QPointF origin) const
{
    if (m_elements.isEmpty())
        return;
    const Metrics &m = metricsFor(m_compact);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PrintableCheatSheetView::paperFont(m.textSize, QFont::DemiBold, *painter.device()));
    const QPen border(QColor(0, 0, 0, qRound(0.45 * 255)), 1);
    for (const Element &element : m_elements) {
        const QRectF rect = element.rect.translated(origin);
        if (element.isArrow) {
            Icons::paint(painter, Icons::Symbol::arrowRight, rect, QColor(0, 0, 0, qRound(0.55 * 255)),
                         kSemibold);
            continue;
        }
        // Set again for each cap, since the label below switches the pen to black.
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, m.radius, m.radius);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, element.text);
    }
    painter.restore();
}
