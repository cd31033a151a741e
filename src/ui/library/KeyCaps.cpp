/*
 * Turns a list of key tokens into a row of drawn key caps. The static layout() measures the tokens
 * into elements with rectangles, rowSize() reads the row's extent back from them, and paint()
 * draws them at an origin. The widget keeps the elements of its current tokens and rebuilds them
 * in relayout() when the tokens or the language change. Layout and painting must be given the same
 * compact flag, since both the measures and the font depend on it.
 */
#include "ui/library/KeyCaps.h"

#include "model/Localization.h"
#include "ui/library/Icons.h"
#include "ui/library/Theme.h"

#include <QPainter>

#include <algorithm>

namespace {

// The measures of one cap size, in points; the initialisers below list their values in this field
// order.
struct Metrics
{
    qreal spacing;
    qreal textSize;
    qreal padding;
    qreal minWidth;
    qreal minHeight;
    qreal radius;
    qreal arrowSize;
};

constexpr Metrics kRegular{5, 13, 8, 30, 28, 7, 11};
constexpr Metrics kCompact{3, 10, 5, 21, 20, 5, 9};

const Metrics &metricsFor(bool compact)
{
    return compact ? kCompact : kRegular;
}

// The fonts are built on the first call and kept, so measuring and drawing share one font. A
// global would be built before the application object exists, which fonts need.
const QFont &capFont(bool compact)
{
    static const QFont regular = Theme::roundedFont(kRegular.textSize, QFont::DemiBold);
    static const QFont small = Theme::roundedFont(kCompact.textSize, QFont::DemiBold);
    return compact ? small : regular;
}

const QFontMetricsF &capMetrics(bool compact)
{
    static const QFontMetricsF regular(capFont(false));
    static const QFontMetricsF small(capFont(true));
    return compact ? small : regular;
}

// The arrow symbol is about as wide as its point size and a little lower.
QSizeF arrowSymbolSize(const Metrics &m)
{
    // At the regular size of 11 this gives 12.1 by 9.9 points.
    return QSizeF(m.arrowSize * 1.1, m.arrowSize * 0.9);
}

const QString &arrowToken()
{
    static const QString token = QStringLiteral("→");
    return token;
}

// label(for:): only "Space" is translated.
QString label(const QString &token)
{
    // The comparison is exact, so any other token is shown just as it is stored.
    if (token == u"Space")
        return tr2(QStringLiteral("Space"), QStringLiteral("Mezerník"));
    return token;
}

}  // namespace

KeyCaps::KeyCaps(const QStringList &keys, bool compact, QWidget *parent)
    : QWidget(parent), m_keys(keys), m_compact(compact)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    relayout();
    // The translated Space label has another width, so a language change needs a new layout and
    // not just a repaint.
    connect(&Localization::shared(), &Localization::languageChanged, this, &KeyCaps::relayout);
}

void KeyCaps::setKeys(const QStringList &keys)
{
    // Equal tokens would give the same elements, so neither the layout nor the parent's geometry
    // is disturbed.
    if (keys == m_keys)
        return;
    m_keys = keys;
    relayout();
}

void KeyCaps::relayout()
{
    m_elements = layout(m_keys, m_compact);
    updateGeometry();
    update();
}

// Places the elements from left to right in a first pass, with their tops at 0, and centres them
// vertically in a second, when the tallest height is known. The rectangles are relative to the
// row's top left corner; no tokens give an empty list.
QList<KeyCaps::Element> KeyCaps::layout(const QStringList &keys, bool compact)
{
    QList<Element> elements;
    if (keys.isEmpty())
        return elements;
    const Metrics &m = metricsFor(compact);
    const QFontMetricsF &fm = capMetrics(compact);
    elements.reserve(keys.size());
    qreal height = 0;
    qreal x = 0;
    for (const QString &token : keys) {
        Element element;
        QSizeF size;
        if (token == arrowToken()) {
            element.isArrow = true;
            const QSizeF symbol = arrowSymbolSize(m);
            // The 2 extra points are the 1-point inset that paint() takes off at each side before
            // it draws the symbol.
            size = QSizeF(symbol.width() + 2, symbol.height());
        } else {
            element.text = label(token);
            // A regular cap with a text 10 points wide needs 10 + 16 = 26 and is widened to 30; a
            // text of 40 gives 56, and the next element then starts at 56 + 5 = 61.
            size = QSizeF(std::max(m.minWidth, fm.horizontalAdvance(element.text) + 2 * m.padding),
                          std::max(m.minHeight, fm.height()));
        }
        element.rect = QRectF(QPointF(x, 0), size);
        x += size.width() + m.spacing;
        height = std::max(height, size.height());
        elements.append(element);
    }
    // In a row 28 points high an arrow of 9.9 moves down to (28 - 9.9) / 2 = 9.05, while the
    // tallest element stays at 0.
    for (Element &element : elements)
        element.rect.moveTop((height - element.rect.height()) / 2);
    return elements;
}

QSizeF KeyCaps::rowSize(const QList<Element> &elements, bool)
{
    if (elements.isEmpty())
        return QSizeF();
    qreal height = 0;
    for (const Element &element : elements)
        height = std::max(height, element.rect.bottom());
    // The last element's right edge is the width, so the spacing added after it in layout() does
    // not count.
    return QSizeF(elements.last().rect.right(), height);
}

void KeyCaps::paint(QPainter &painter, const QList<Element> &elements, QPointF origin, bool compact,
                    const QWidget *colors)
{
    if (elements.isEmpty())
        return;
    const Metrics &m = metricsFor(compact);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(capFont(compact));
    const QColor capColor = Theme::control(colors);
    const QColor textColor = Theme::primary(colors);
    const QColor arrowColor = Theme::secondary(colors);
    const QColor outline(255, 255, 255, qRound(0.28 * 255));
    for (const Element &element : elements) {
        const QRectF rect = element.rect.translated(origin);
        if (element.isArrow) {
            Icons::paint(painter, Icons::Symbol::arrowRight, rect.adjusted(1, 0, -1, 0), arrowColor, 1.3);
            continue;
        }
        // A 1-point drop shadow with a soft edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(0.065 * 255)));
        painter.drawRoundedRect(rect.translated(0, 1), m.radius, m.radius);
        // This second layer is the first one grown by half a point on every side, so the rim gets
        // one layer of shadow and the inside two. It ends 1.5 points below the cap, within
        // kShadowRoom.
        painter.drawRoundedRect(rect.adjusted(-0.5, 0.5, 0.5, 1.5), m.radius, m.radius);
        painter.setBrush(capColor);
        painter.drawRoundedRect(rect, m.radius, m.radius);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, m.radius, m.radius);
        painter.setPen(textColor);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, element.text);
    }
    painter.restore();
}

// Room above and below the row for the caps' drop shadow, so that the widget's edge cannot cut it.
constexpr int kShadowRoom = 2;

QSize KeyCaps::sizeHint() const
{
    if (m_elements.isEmpty())
        return QSize(0, 0);
    const QSizeF size = rowSize(m_elements, m_compact);
    // Rounded up so that fractional text widths are not cut; a row 28 points high asks for 32.
    return QSize(qCeil(size.width()), qCeil(size.height()) + 2 * kShadowRoom);
}

void KeyCaps::paintEvent(QPaintEvent *)
{
    if (m_elements.isEmpty())
        return;
    QPainter painter(this);
    const QSizeF size = rowSize(m_elements, m_compact);
    // Centring the row splits the spare height evenly, which leaves kShadowRoom above and below at
    // the hinted height.
    paint(painter, m_elements, QPointF(0, (height() - size.height()) / 2), m_compact, this);
}
