#include "ui/learning/PageScrollArea.h"

#include <QEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Scroll indicators over the content, as the page's scroll bar is on the other desktop: the page
// keeps its full width (the keyboard page needs all of it at the window's smallest size).
class OverlayScrollBars : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

PageScrollArea::PageScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    auto *overlay = new OverlayScrollBars;
    overlay->setParent(this);
    setStyle(overlay);
    verticalScrollBar()->setStyle(overlay);
    // Sized here rather than by the scroll area, which takes the height of the content's size hint
    // and leaves wrapped lines no room when the scroll bar narrows the view.
    setWidgetResizable(false);
    setWidget(new QWidget);
    widget()->setAutoFillBackground(false);
    widget()->installEventFilter(this);
}

QWidget *PageScrollArea::fill(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new PageScrollArea(page);
    column->addWidget(scroll);
    return scroll->content();
}

bool PageScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitContent();
    return QScrollArea::eventFilter(watched, event);
}

bool PageScrollArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitContent();
    return QScrollArea::viewportEvent(event);
}

void PageScrollArea::fitContent()
{
    QWidget *content = widget();
    if (!content)
        return;
    const int width = viewport()->width();
    const int height =
        content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    content->resize(width, std::max({height, content->minimumSizeHint().height(), viewport()->height()}));
}
