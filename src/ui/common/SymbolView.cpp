/*
 * Draws one symbol across a square fixed at construction, so a new colour or weight needs only a
 * repaint; without a valid colour, each paint asks Theme::secondary() again.
 */
#include "ui/common/SymbolView.h"

#include "ui/common/Theme.h"

#include <QPainter>

SymbolView::SymbolView(Icons::Symbol symbol, int side, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_side(side)
{
    setFixedSize(side, side);
}

void SymbolView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SymbolView::setWeight(qreal weight)
{
    m_weight = weight;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Icons::paint(painter, m_symbol, rect(), m_color.isValid() ? m_color : Theme::secondary(this), m_weight);
}
