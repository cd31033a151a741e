/*
 * Draws one shortcut as a title beside its key caps and tints its background while the pointer is
 * over it. Enter and leave events both go through setHovering(), which keeps the flag that
 * paintEvent() reads and asks for the repaint.
 */
#include "ui/shell/TipRow.h"

#include "ui/common/KeyCaps.h"
#include "ui/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal kTitleSize = 12.5;
constexpr qreal kCornerRadius = 6;
// The quaternary label colour at half opacity.
constexpr qreal kHoverAlpha = 0.1 * 0.5;

}  // namespace

TipRow::TipRow(const Shortcut &shortcut, QWidget *parent)
    : QWidget(parent),
      m_shortcut(shortcut),
      m_title(Theme::plainLabel(Theme::font(kTitleSize), this)),
      m_keys(new KeyCaps(shortcut.keys(), true, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    m_title->setText(shortcut.title());
    // With the width hint ignored, a long title can't widen the row; it gets the width the key
    // caps leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    row->addWidget(m_keys, 0, Qt::AlignVCenter);
    setAttribute(Qt::WA_Hover);
}

void TipRow::setHovering(bool hovering)
{
    // A repeated state causes no repaint.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void TipRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void TipRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

// Without hovering nothing is painted, so the background behind the row shows unchanged.
void TipRow::paintEvent(QPaintEvent *)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Theme::primary(this);
    tint.setAlphaF(float(kHoverAlpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
