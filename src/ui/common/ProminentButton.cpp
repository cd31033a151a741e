/*
 * Paints a rounded, accent-filled button with a white title and, if one is set, a symbol before
 * it. The size chosen at construction fixes the font, height and padding. sizeHint() and
 * paintEvent() share symbolSide() and the spacing, so the room asked for matches what is drawn.
 */
#include "ui/common/ProminentButton.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 18;
constexpr int kSmallPadding = 10;
constexpr qreal kRadius = 6;
constexpr qreal kSmallFontSize = 11;
constexpr qreal kSymbolSpacing = 5;

}  // namespace

ProminentButton::ProminentButton(QWidget *parent, ControlSize size) : LabelButton(parent), m_size(size)
{
    const bool small = size == ControlSize::small;
    setFont(small ? Theme::font(kSmallFontSize) : Theme::body());
    setSizePolicy(small ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(small ? kSmallHeight : kHeight);
}

void ProminentButton::setSymbol(Icons::Symbol symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

qreal ProminentButton::symbolSide() const
{
    // Follows the font: a height of 16 gives a side of 13.6, and no symbol gives 0.
    return m_symbol ? QFontMetricsF(font()).height() * 0.85 : 0;
}

QSize ProminentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const bool small = m_size == ControlSize::small;
    // With a side of 13.6 the symbol and its gap take 18.6, rounded up to 19.
    const int symbol = m_symbol ? qCeil(symbolSide() + kSymbolSpacing) : 0;
    return QSize(metrics.horizontalAdvance(label()) + symbol + 2 * (small ? kSmallPadding : kPadding),
                 small ? kSmallHeight : kHeight);
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent(this);
    // Disabled is tested first, so a disabled button is faded and never darkened.
    if (!isEnabled())
        fill.setAlphaF(0.4f);
    else if (isDown())
        fill = fill.darker(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (hasFocus()) {
        QPen ring(Theme::accent(this).lighter(140), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Inset by 1 because the 2 wide pen is centred on the outline; otherwise half the ring
        // would be clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    painter.setPen(Qt::white);
    if (!m_symbol) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label());
        return;
    }
    // The symbol and the title centred together.
    const qreal side = symbolSide();
    const qreal width = side + kSymbolSpacing + QFontMetricsF(font()).horizontalAdvance(label());
    // In a button 200 wide, a side of 13.6, the gap of 5 and a title of 60 make 78.6, so the pair
    // starts at 60.7.
    const qreal left = (this->width() - width) / 2;
    Icons::paint(painter, *m_symbol, QRectF(left, (height() - side) / 2, side, side), Qt::white);
    painter.drawText(QRectF(left + side + kSymbolSpacing, 0, width - side - kSymbolSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
}
