/*
 * Lays out a key combination as a row of caps and arrows and paints it. layout() turns key tokens
 * into positioned elements, rowSize() measures them and paint() draws them at a given origin,
 * without touching the widget's members. The widget stores such a row in m_elements, which
 * relayout() must rebuild whenever the keys or the language change, since sizeHint() and
 * paintEvent() read nothing else for content. Fonts, text widths and cap pictures are shared
 * between rows through static caches.
 */
#include "ui/common/KeyCaps.h"

#include "model/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/PaintCache.h"
#include "ui/common/Theme.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace {

// The measures of one cap size, in logical units. The two constants below fill the fields by
// position, so a new field has to go into both in the same place.
struct Metrics
{
    qreal spacing;
    qreal textSize;
    // Added on both sides of the text, so it counts twice in a cap's width.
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

const QFont &capFont(bool compact)
{
    // Created on first use, because fonts need a running QGuiApplication and must not be built
    // during static initialisation.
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

// Few distinct cap texts exist; measuring each once keeps a grid of cards quick to lay out.
qreal capTextAdvance(const QString &text, bool compact)
{
    // One table per cap size, keyed by the text as shown. A translated label is a different key,
    // so a language switch cannot return a stale width. Past 4096 entries the table is emptied and
    // fills again.
    static QHash<QString, qreal> widths[2];
    QHash<QString, qreal> &cache = widths[compact ? 1 : 0];
    auto it = cache.constFind(text);
    if (it != cache.cend())
        return *it;
    if (cache.size() > 4096)
        cache.clear();
    return *cache.insert(text, capMetrics(compact).horizontalAdvance(text));
}

// The arrow symbol is about as wide as its point size and a little lower.
QSizeF arrowSymbolSize(const Metrics &m)
{
    return QSizeF(m.arrowSize * 1.1, m.arrowSize * 0.9);
}

// layout() and rowHeight() both compare with this token; it becomes a drawn symbol instead of a
// cap.
const QString &arrowToken()
{
    static const QString token = QStringLiteral("→");
    return token;
}

}  // namespace

QString KeyCaps::label(const QString &token)
{
    if (token == u"Space")
        return tr2(QStringLiteral("Space"), QStringLiteral("Mezerník"));
    return token;
}

KeyCaps::KeyCaps(const QStringList &keys, bool compact, QWidget *parent)
    : QWidget(parent), m_keys(keys), m_compact(compact)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    relayout();
    connect(&Localization::shared(), &Localization::languageChanged, this, &KeyCaps::relayout);
}

void KeyCaps::setKeys(const QStringList &keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    relayout();
}

void KeyCaps::relayout()
{
    // The labels are translated here, not while painting. updateGeometry() makes the parent layout
    // ask for the new size, and update() repaints even if the size stayed the same.
    m_elements = layout(m_keys, m_compact);
    updateGeometry();
    update();
}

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
    // Elements are placed at y = 0 first, as the row's height is known only after the last one.
    // Two regular caps of minimum width with an arrow between them start at x = 0, 35 and 54.1,
    // and the row ends at 84.1. In a row 28 high, the arrow of 9.9 then moves down to 9.05.
    for (const QString &token : keys) {
        Element element;
        QSizeF size;
        if (token == arrowToken()) {
            element.isArrow = true;
            const QSizeF symbol = arrowSymbolSize(m);
            // The extra 2 is a margin of 1 on either side, which paint() takes off again.
            size = QSizeF(symbol.width() + 2, symbol.height());
        } else {
            element.text = label(token);
            size = QSizeF(std::max(m.minWidth, capTextAdvance(element.text, compact) + 2 * m.padding),
                          std::max(m.minHeight, fm.height()));
        }
        element.rect = QRectF(QPointF(x, 0), size);
        x += size.width() + m.spacing;
        height = std::max(height, size.height());
        elements.append(element);
    }
    for (Element &element : elements)
        element.rect.moveTop((height - element.rect.height()) / 2);
    return elements;
}

qreal KeyCaps::rowHeight(const QStringList &keys, bool compact)
{
    if (keys.isEmpty())
        return 0;
    const Metrics &m = metricsFor(compact);
    // Gives the height without a layout and has to agree with layout(). One cap settles it, since
    // the minimum cap height (28 or 20) exceeds the arrow's (9.9 or 8.1).
    for (const QString &token : keys) {
        if (token != arrowToken())
            return std::max(m.minHeight, capMetrics(compact).height());
    }
    return arrowSymbolSize(m).height();
}

QSizeF KeyCaps::rowSize(const QList<Element> &elements, bool)
{
    if (elements.isEmpty())
        return QSizeF();
    qreal height = 0;
    for (const Element &element : elements)
        height = std::max(height, element.rect.bottom());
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
    static PaintCache caps(256);
    const qreal dpr = PaintCache::devicePixelRatio(painter);
    for (const Element &element : elements) {
        if (element.isArrow) {
            const QRectF rect = element.rect.translated(origin);
            Icons::paint(painter, Icons::Symbol::arrowRight, rect.adjusted(1, 0, -1, 0), arrowColor, 1.3);
            continue;
        }
        const QRectF rect(PaintCache::snapped(painter, element.rect.topLeft() + origin), element.rect.size());
        // The cap with its soft 1-point drop shadow, drawn once per size and colour.
        const QSizeF pictureSize(rect.width() + 2, rect.height() + 2);
        // The key holds what changes the picture besides size and pixel ratio: compact sets the
        // radius, and the colour follows the theme. Anything new that the drawing depends on must
        // join the key.
        const QImage &cap = caps.image({compact, capColor.rgba()}, pictureSize, dpr, [&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF shape(1, 0, rect.width(), rect.height());
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, qRound(0.065 * 255)));
            // Two faint layers, the second wider by half a unit, soften the shadow's edge. It
            // reaches 1.5 below the cap, within the 2 units added to the picture.
            p.drawRoundedRect(shape.translated(0, 1), m.radius, m.radius);
            p.drawRoundedRect(shape.adjusted(-0.5, 0.5, 0.5, 1.5), m.radius, m.radius);
            p.setBrush(capColor);
            p.drawRoundedRect(shape, m.radius, m.radius);
            p.setPen(QPen(outline, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(shape, m.radius, m.radius);
        });
        painter.drawImage(rect.topLeft() - QPointF(1, 0), cap);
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
    // A row of 84.1 by 28 asks for 85 by 32; paintEvent() then centres it, leaving 2 units above
    // and below.
    return QSize(qCeil(size.width()), qCeil(size.height()) + 2 * kShadowRoom);
}

void KeyCaps::paintEvent(QPaintEvent *)
{
    if (m_elements.isEmpty())
        return;
    QPainter painter(this);
    const QSizeF size = rowSize(m_elements, m_compact);
    paint(painter, m_elements, QPointF(0, (height() - size.height()) / 2), m_compact, this);
}
