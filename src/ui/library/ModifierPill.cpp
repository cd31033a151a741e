/*
 * Draws a toggle-like pill whose selected state is set from outside through setSelected(); a click
 * by itself does not change it.
 */
#include "ui/library/ModifierPill.h"

#include "ui/common/ButtonText.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/Theme.h"

#include <QPainter>

ModifierPill::ModifierPill(const QString &label, QWidget *parent) : QAbstractButton(parent), m_label(label)
{
    setFixedSize(kWidth, kHeight);
    setFont(Theme::font(15, QFont::DemiBold));
    // Qt reads an ampersand in a button's text as a mnemonic, hence the converted text here, while
    // painting uses the untouched m_label.
    setText(ButtonText::literal(label));
}

void ModifierPill::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ModifierPill::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    // The whole drawing goes through one callback, so the fade applies to surface, capsule and
    // label alike.
    GlassSurface::paintFaded(target, rect(), isDown() ? 0.7 : 1.0, [this](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        GlassSurface::paintBackground(painter, area, true);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accent(this));
            // Half the height, 15 of 30 points, rounds the ends fully.
            const qreal radius = area.height() / 2;
            painter.drawRoundedRect(area, radius, radius);
        }
        painter.setPen(m_selected ? QColor(Qt::white) : Theme::primary(this));
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_label);
        GlassSurface::paintOverlay(painter, area, true);
    });
}
