/*
 * Fixes the widget at one pixel across its orientation, lets it grow along it, and fills it with
 * the faint text colour.
 */
#include "ui/common/Divider.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

// The separator colour: the text colour, faint.
constexpr qreal kSeparatorAlpha = 0.16;

}  // namespace

Divider::Divider(Qt::Orientation orientation, qreal opacity, QWidget *parent)
    : QWidget(parent), m_opacity(opacity)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor line = Theme::primary(this);
    // The two opacities multiply: at m_opacity 0.5 the line is drawn at 0.08.
    line.setAlphaF(float(kSeparatorAlpha * m_opacity));
    painter.fillRect(rect(), line);
}
