/*
 * Shows either a text or a symbol, whichever was set last: setSymbol() empties the text, and
 * setLabel() drops the symbol through labelChanged(). Size and painting both branch on whether a
 * symbol is held.
 */
#include "ui/common/PlainButton.h"

#include <QPainter>

PlainButton::PlainButton(QWidget *parent) : LabelButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    // A borderless helper button never answers Return in a dialog.
    setAutoDefault(false);
}

void PlainButton::setSymbol(Icons::Symbol symbol, int side)
{
    // Has to come before the symbol is stored, because setLabel() calls labelChanged(), which
    // resets m_symbol.
    setLabel(QString());
    m_symbol = symbol;
    m_symbolSide = side;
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
    return QSize(qCeil(metrics.horizontalAdvance(label())), qCeil(metrics.height()));
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.5);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    if (m_symbol) {
        Icons::paint(painter, *m_symbol, rect(), color);
        return;
    }
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label());
}
