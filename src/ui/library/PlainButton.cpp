/*
 * Draws a button that is nothing but a text or a symbol and takes its size from whichever is set.
 * setLabel() and setSymbol() each drop the other kind, and the presence of m_symbol decides in
 * sizeHint() and paintEvent() which one counts.
 */
#include "ui/library/PlainButton.h"

#include "ui/library/ButtonText.h"

#include <QEvent>
#include <QPainter>

PlainButton::PlainButton(QWidget *parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void PlainButton::setLabel(const QString &label)
{
    m_label = label;
    m_symbol.reset();
    setText(ButtonText::literal(label));
    // The size hint follows the content, so the layout must be told as well as the painting.
    updateGeometry();
    update();
}

void PlainButton::setSymbol(Icons::Symbol symbol, int side)
{
    m_symbol = symbol;
    m_symbolSide = side;
    m_label.clear();
    updateGeometry();
    update();
}

void PlainButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize PlainButton::sizeHint() const
{
    if (m_symbol)
        return QSize(m_symbolSide, m_symbolSide);
    const QFontMetricsF metrics(font());
    return QSize(qCeil(metrics.horizontalAdvance(m_label)), qCeil(metrics.height()));
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.5);
    // An unset colour is invalid, and the palette is then asked at each paint, so a palette change
    // shows.
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    if (m_symbol) {
        Icons::paint(painter, *m_symbol, rect(), color);
        return;
    }
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

void PlainButton::changeEvent(QEvent *event)
{
    // The hint of a text label is measured with the font.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
