/*
 * Draws one selectable paper-format card and passes clicks on to a callback. A click runs the
 * callback and leaves the selected flag alone, so the highlight moves only when setSelected is
 * called. The label font and preview rectangle are worked out afresh from the option and that
 * flag, so a change of state or language needs only a new size hint and a repaint.
 */
#include "ui/learning/SizeOptionCard.h"

#include "model/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr qreal kVerticalPadding = 8;
constexpr qreal kSpacing = 8;
constexpr qreal kCardRadius = 10;
constexpr qreal kPreviewRadius = 4;
// A symbol at 15 points fills about 18 points of width or height.
constexpr qreal kSymbolSize = 18;
constexpr qreal kLabelSize = 11.5;

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

}  // namespace

SizeOptionCard::SizeOptionCard(CheatSheetSize option, bool isSelected, std::function<void()> action,
                               QWidget *parent)
    : QAbstractButton(parent), m_option(option), m_isSelected(isSelected)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The connection owns the callback, so anything it captures by pointer or reference must stay
    // valid as long as the card. An empty function makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        setAccessibleName(CheatSheetSizes::label(m_option));
        updateGeometry();
        update();
    });
    setAccessibleName(CheatSheetSizes::label(m_option));
}

void SizeOptionCard::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    // The label turns demi-bold when selected, which can change its width, so the layout must ask
    // for the size again.
    updateGeometry();
    update();
}

QFont SizeOptionCard::labelFont() const
{
    return Theme::font(kLabelSize, m_isSelected ? QFont::DemiBold : QFont::Normal);
}

QRectF SizeOptionCard::previewRect() const
{
    const QSizeF page = CheatSheetSizes::pageSize(m_option);
    // The height is fixed and the width follows the page's ratio: a page of 210 by 297 gives 56 *
    // 210 / 297, about 39.6. The page height must not be zero.
    const qreal width = kPreviewHeight * page.width() / page.height();
    return QRectF((this->width() - width) / 2, kVerticalPadding, width, kPreviewHeight);
}

QSize SizeOptionCard::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal height = kVerticalPadding + kPreviewHeight + kSpacing + metrics.height() + kVerticalPadding;
    const QSizeF page = CheatSheetSizes::pageSize(m_option);
    const qreal previewWidth = kPreviewHeight * page.width() / page.height();
    const qreal width = std::max(previewWidth, metrics.horizontalAdvance(CheatSheetSizes::label(m_option)));
    // Rounded up so that no fraction of the text is cut; the extra 8 leave 4 on either side of the
    // centred content.
    return QSize(qCeil(width) + 8, qCeil(height));
}

QSize SizeOptionCard::minimumSizeHint() const
{
    return sizeHint();
}

void SizeOptionCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SizeOptionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Theme::accent(this);
    const QColor secondary = Theme::secondary(this);
    // Set before anything is drawn, so the whole card dims while it is pressed.
    if (isDown())
        painter.setOpacity(0.7);

    if (m_isSelected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(accent, 0.06));
        painter.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    }

    // The preview's border lies inside its shape.
    const QRectF preview = previewRect();
    const qreal line = m_isSelected ? 2 : 1;
    painter.setPen(QPen(m_isSelected ? accent : faded(secondary, 0.4), line));
    painter.setBrush(m_isSelected ? faded(accent, 0.08) : QColor(Qt::transparent));
    // A pen is centred on its path, so the path moves in by half the line: 1 for the selected
    // width of 2, and 0.5 otherwise.
    painter.drawRoundedRect(preview.adjusted(line / 2, line / 2, -line / 2, -line / 2), kPreviewRadius,
                            kPreviewRadius);
    const QRectF symbolBox(preview.center() - QPointF(kSymbolSize / 2, kSymbolSize / 2),
                           QSizeF(kSymbolSize, kSymbolSize));
    Icons::paint(painter,
                 m_option == CheatSheetSize::wallet ? Icons::Symbol::creditcard : Icons::Symbol::docPlaintext,
                 symbolBox, m_isSelected ? accent : secondary);

    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(m_isSelected ? Theme::primary(this) : secondary);
    const QRectF labelRect(0, preview.bottom() + kSpacing, width(), QFontMetricsF(font).height());
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     CheatSheetSizes::label(m_option));
}
