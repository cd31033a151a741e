/*
 * Sizes and paints a push button from its label and optional symbol. contentWidth() serves both
 * sizeHint() and paintEvent(), so the space asked for and the centring of the content agree.
 */
#include "ui/common/BorderedButton.h"

#include "ui/common/Theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 12;
constexpr int kSymbolSide = 14;
constexpr int kSymbolSpacing = 6;
constexpr qreal kRadius = 6;

}  // namespace

BorderedButton::BorderedButton(QWidget *parent) : LabelButton(parent)
{
    setFont(Theme::body());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BorderedButton::setSymbol(Icons::Symbol symbol)
{
    m_symbol = symbol;
    // The symbol changes the size hint, and under the Fixed policy the layout takes the width from
    // that hint, so it must be told to ask again.
    updateGeometry();
    update();
}

qreal BorderedButton::contentWidth() const
{
    qreal width = QFontMetricsF(font()).horizontalAdvance(label());
    if (m_symbol)
        width += kSymbolSide + (label().isEmpty() ? 0 : kSymbolSpacing);
    return width;
}

QSize BorderedButton::sizeHint() const
{
    // Rounded up so that a fraction of a pixel isn't cut from the text: a 40.3 wide label with a
    // symbol makes 60.3, hence 61 + 24 = 85.
    return QSize(qCeil(contentWidth()) + 2 * kPadding, kHeight);
}

void BorderedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the one-pixel outline fills the outermost pixels instead of being
    // halved by the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::control(this);
    if (isDown())
        fill = fill.darker(115);
    QColor outline = Theme::primary(this);
    outline.setAlphaF(0.14f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, kRadius, kRadius);
    if (hasFocus()) {
        // Inset by one more, the two-pixel ring stays inside the bezel, and its radius shrinks
        // along to keep the corners parallel.
        painter.setPen(QPen(Theme::accent(this), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    const QColor text =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    qreal x = (width() - contentWidth()) / 2;
    if (m_symbol) {
        Icons::paint(painter, *m_symbol, QRectF(x, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide),
                     text);
        x += kSymbolSide + kSymbolSpacing;
    }
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
}
