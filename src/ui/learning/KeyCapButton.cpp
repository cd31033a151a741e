/*
 * Draws one keyboard key as a cap whose colours follow two flags, selected and available. setState
 * stores the flags and requests a repaint; paintEvent turns them into a fill and a border, takes
 * the finished cap from an image cache shared by the buttons, and draws the focus ring and label
 * over it. The label is worked out from the token at each use, so a language change needs only
 * retranslate.
 */
#include "ui/learning/KeyCapButton.h"

#include "model/Localization.h"
#include "ui/common/ButtonText.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PaintCache.h"
#include "ui/common/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr qreal kRadius = 8;
constexpr qreal kTextSize = 12;
constexpr int kTextPadding = 8;

QColor green(qreal alpha)
{
    QColor color = Theme::green();
    color.setAlphaF(float(alpha));
    return color;
}

QColor white(qreal alpha)
{
    return QColor(255, 255, 255, qRound(alpha * 255));
}

}  // namespace

KeyCapButton::KeyCapButton(const QString &token, QWidget *parent) : QAbstractButton(parent), m_token(token)
{
    setFont(Theme::roundedFont(kTextSize, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Localization::shared(), &Localization::languageChanged, this, &KeyCapButton::retranslate);
    retranslate();
}

QString KeyCapButton::keyLabel(const QString &token)
{
    return KeyCaps::label(token);
}

void KeyCapButton::setState(bool selected, bool available)
{
    if (selected == m_selected && available == m_available)
        return;
    m_selected = selected;
    m_available = available;
    update();
}

QSize KeyCapButton::sizeHint() const
{
    // The wider of minimum and padded text wins: a 20-point label needs 36 and gets 43, a 30-point
    // one gets 46.
    const int minWidth = m_token == u"Space" ? kSpaceMinWidth : kMinWidth;
    const int textWidth =
        qCeil(QFontMetricsF(font()).horizontalAdvance(keyLabel(m_token))) + 2 * kTextPadding;
    return QSize(std::max(minWidth, textWidth), kMinHeight);
}

void KeyCapButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal borderWidth = m_available ? 1.5 : 1.0;
    // Selected before available before plain; the border tells availability alone.
    const QColor fill = m_selected ? Theme::accent(this) : m_available ? green(0.18) : white(0.1);
    const QColor border = m_available ? green(0.65) : white(0.25);
    // An antialiased cap costs far more to draw than to copy, and a filter repaints all 49.
    static PaintCache faces(32);
    // The key must hold whatever the drawing lambda uses, or buttons would share a wrong face.
    // Doubling keeps the widths whole: 1.5 becomes 3, 1.0 becomes 2.
    const QImage &face = faces.image(
        {fill.rgba(), border.rgba(), qRound64(borderWidth * 2)}, size(),
        PaintCache::devicePixelRatio(painter), [&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            // A pen straddles its path, so half its width moves inwards to stay unclipped.
            const qreal inset = borderWidth / 2;
            p.setPen(QPen(border, borderWidth));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
        });
    // Only the face dims while pressed; the ring and label keep full opacity.
    if (isDown())
        painter.setOpacity(0.7);
    painter.drawImage(QPointF(0, 0), face);
    painter.setOpacity(1);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::accent(this).lighter(140), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1, kRadius - 1);
    }
    painter.setPen(m_selected ? QColor(Qt::white) : Theme::primary(this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, keyLabel(m_token));
}

void KeyCapButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are left out so that holding Return clicks once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void KeyCapButton::retranslate()
{
    setText(ButtonText::literal(keyLabel(m_token)));
    // The size hint depends on the label, so the layout has to ask again.
    updateGeometry();
    update();
}
