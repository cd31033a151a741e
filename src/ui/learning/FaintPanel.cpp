/*
 * Paints one translucent white rounded rectangle over its whole area, without an outline.
 */
#include "ui/learning/FaintPanel.h"

#include <QPainter>

FaintPanel::FaintPanel(qreal cornerRadius, QWidget *parent) : QWidget(parent), m_radius(cornerRadius)
{}

void FaintPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // 0.06 * 255 is 15.3, rounded to an alpha of 15.
    painter.setBrush(QColor(255, 255, 255, qRound(0.06 * 255)));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
