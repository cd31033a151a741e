#include "ui/common/ProminentButton.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 18;
constexpr int kSmallPadding = 10;
constexpr qreal kRadius = 6;
constexpr qreal kSmallFontSize = 11;

}  // namespace

ProminentButton::ProminentButton(QWidget *parent, ControlSize size) : LabelButton(parent), m_size(size)
{
    const bool small = size == ControlSize::small;
    setFont(small ? Theme::font(kSmallFontSize) : Theme::body());
    setSizePolicy(small ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(small ? kSmallHeight : kHeight);
}

QSize ProminentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const bool small = m_size == ControlSize::small;
    return QSize(metrics.horizontalAdvance(label()) + 2 * (small ? kSmallPadding : kPadding),
                 small ? kSmallHeight : kHeight);
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent(this);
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
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label());
}
