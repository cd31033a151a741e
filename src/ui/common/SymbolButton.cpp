/*
 * Draws a symbol and a title side by side within the contents margins, in one colour. sizeHint()
 * adds up the same symbol side, gap and title width that symbolRect() and paintEvent() lay out, so
 * a change to one of them has to be made in the others.
 */
#include "ui/common/SymbolButton.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kSpacing = 6;
// The symbol stands about as high as the title's capitals and then some.
constexpr qreal kSymbolScale = 1.15;

}  // namespace

SymbolButton::SymbolButton(Icons::Symbol symbol, QWidget *parent) : LabelButton(parent), m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void SymbolButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QRectF SymbolButton::symbolRect() const
{
    const QRectF content = contentsRect();
    // A font height of 18 gives a side of 17.25. The factor stays below 1, so the symbol is never
    // taller than the text line and sizeHint() can take its height from the font alone.
    const qreal side = QFontMetricsF(font()).height() * kSymbolScale / 1.2;
    return QRectF(content.left(), content.center().y() - side / 2, side, side);
}

QSize SymbolButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal side = metrics.height() * kSymbolScale / 1.2;
    const QMargins m = contentsMargins();
    const qreal width = side + kSpacing + metrics.horizontalAdvance(label());
    return QSize(qCeil(width) + m.left() + m.right(), qCeil(metrics.height()) + m.top() + m.bottom());
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is drawn before the opacity drops, so it keeps its full strength while the button
    // is held down.
    if (Theme::showsFocusRing(this)) {
        painter.setPen(QPen(Theme::accent(this), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    if (isDown())
        painter.setOpacity(0.5);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    const QRectF symbol = symbolRect();
    Icons::paint(painter, m_symbol, symbol, color);
    QRectF text = contentsRect();
    text.setLeft(symbol.right() + kSpacing);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
}
