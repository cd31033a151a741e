/*
 * Stacks an optional title over a painted panel. Callers fill the panel themselves, and setTitle()
 * decides whether the title takes up room.
 */
#include "ui/shell/sheets/GroupBox.h"

#include "ui/common/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTitleSpacing = 5;
constexpr qreal kRadius = 6;

class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::primary(this);
        fill.setAlphaF(0.04f);
        QColor outline = Theme::primary(this);
        outline.setAlphaF(0.1f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(fill);
        // The inset of half a point keeps the one-point outline inside the widget, where it isn't
        // clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

}  // namespace

GroupBox::GroupBox(QWidget *parent)
    : QWidget(parent),
      m_title(Theme::plainLabel(Theme::font(13, QFont::DemiBold), this)),
      m_panel(new Panel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTitleSpacing);
    column->addWidget(m_title);
    column->addWidget(m_panel);
    // No title is set yet. A hidden label takes neither height nor spacing in the layout, so the
    // panel fills the box.
    m_title->hide();
}

void GroupBox::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}
