#include "ui/common/ProminentButton.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 18;
constexpr qreal kRadius = 6;

}  // namespace

ProminentButton::ProminentButton(QWidget *parent) : LabelButton(parent)
{
    setFont(Theme::body());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

QSize ProminentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(label()) + 2 * kPadding, kHeight);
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
