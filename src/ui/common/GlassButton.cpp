/*
 * Sizes itself from label and icon, then paints glass background, icon, label and glass edge in
 * that order through GlassSurface. Both methods use the same padding and icon measures, which have
 * to stay in step or the label no longer fits.
 */
#include "ui/common/GlassButton.h"

#include "ui/common/GlassSurface.h"
#include "ui/common/Theme.h"

#include <QMenu>
#include <QPainter>

namespace {

constexpr int kIconSize = 13;
constexpr int kIconSpacing = 5;

}  // namespace

GlassButton::GlassButton(QWidget *parent) : LabelButton(parent)
{
    setFont(Theme::font(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QSize GlassButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = metrics.horizontalAdvance(label());
    if (!icon().isNull())
        width += kIconSize + (label().isEmpty() ? 0 : kIconSpacing);
    return QSize(qCeil(width) + 2 * kPadding, kHeight);
}

void GlassButton::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    // An open menu counts as pressed, so the button stays faded for as long as the menu shows.
    const bool pressed = isDown() || (menu() && menu()->isVisible());
    // Below full opacity paintFaded() draws into a separate layer and fades that as a whole, so
    // overlapping parts don't show through each other.
    GlassSurface::paintFaded(target, rect(), pressed ? 0.7 : 1.0, [this](QPainter &painter) {
        const QRectF area = rect();
        GlassSurface::paintBackground(painter, area, true);
        QRectF content = area.adjusted(kPadding, 0, -kPadding, 0);
        if (!icon().isNull()) {
            const QRect iconRect(qRound(content.left()), qRound(area.center().y() - kIconSize / 2.0),
                                 kIconSize, kIconSize);
            icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
            // With an icon the label starts at 11 + 13 + 5 = 29.
            content.setLeft(content.left() + kIconSize + kIconSpacing);
        }
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
        GlassSurface::paintOverlay(painter, area, true);
    });
}
