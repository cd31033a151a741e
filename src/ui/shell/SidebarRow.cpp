/*
 * Paints a checkable sidebar row by hand and handles its keyboard use. The checked state comes
 * from setSelected() alone; clicks and Return merely emit the button's signals, and the owner
 * answers by selecting. Arrow keys move the focus between rows, and each arrival of the focus is
 * announced through focusReached().
 */
#include "ui/shell/SidebarRow.h"

#include "ui/common/ButtonText.h"
#include "ui/common/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr qreal kFontSize = 12.5;
constexpr qreal kSymbolSide = 13;
constexpr int kSpacing = 8;

}  // namespace

SidebarRow::SidebarRow(Icons::Symbol symbol, SidebarSelection selection, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_selection(selection)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(kFontSize, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

void SidebarRow::setTitle(const QString &title)
{
    m_title = title;
    // The button's text carries the escaped title, while painting and measuring use m_title as
    // given.
    setText(ButtonText::literal(title));
    updateGeometry();
    update();
}

void SidebarRow::setSelected(bool selected)
{
    setChecked(selected);
}

QSize SidebarRow::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The fixed parts add up to 45 points: 18 of padding, 19 of symbol column and 8 of spacing. A
    // title 60.2 points wide gives 106, rounded up so that it is not elided.
    return QSize(qCeil(2 * kPadding + kSymbolColumn + kSpacing + metrics.horizontalAdvance(m_title)),
                 kHeight);
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const bool selected = isChecked();
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent(this));
        painter.drawRoundedRect(area, kCornerRadius, kCornerRadius);
    }
    if (Theme::showsFocusRing(this)) {
        // An accent-coloured ring would vanish on the accent fill, so a selected row gets a white
        // one.
        QColor ring = selected ? QColor(Qt::white) : Theme::accent(this);
        ring.setAlphaF(0.85f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-point pen is centred on its path; one point inwards keeps the whole stroke inside
        // the widget.
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    }
    // Set after the fill and the ring, so a pressed row dims only its symbol and title.
    if (isDown())
        painter.setOpacity(0.7);
    const QRectF column(kPadding, 0, kSymbolColumn, area.height());
    const QRectF symbol(column.center().x() - kSymbolSide / 2, column.center().y() - kSymbolSide / 2,
                        kSymbolSide, kSymbolSide);
    Icons::paint(painter, m_symbol, symbol, selected ? QColor(Qt::white) : Theme::blue());
    painter.setPen(selected ? QColor(Qt::white) : Theme::primary(this));
    painter.setFont(font());
    // The column ends at 28, so the title starts at 36; a row 200 points wide leaves it 155.
    const QRectF text(column.right() + kSpacing, 0, area.width() - column.right() - kSpacing - kPadding,
                      area.height());
    const QString shown = QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Only to another row: the bottom buttons and the page are reached with Tab.
        QWidget *next = this;
        const bool forward = event->key() == Qt::Key_Down;
        // The focus chain is a ring through the whole window, so the walk ends at this row at the
        // latest, and Down on the last row wraps to the first.
        do {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        } while (next != this && !qobject_cast<SidebarRow *>(next));
        if (next != this)
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // The key is consumed even when there is no other row to go to.
        return;
    }
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SidebarRow::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Sent for a click as well as for Tab and the arrows, since the row accepts focus from all of
    // them.
    emit focusReached();
}
