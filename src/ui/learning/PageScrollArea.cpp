#include "ui/learning/PageScrollArea.h"

#include <QEvent>
#include <QScrollBar>

PageScrollArea::PageScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Sized here rather than by the scroll area, which takes the height of the content's size hint
    // and leaves wrapped lines no room when the scroll bar narrows the view.
    setWidgetResizable(false);
    setWidget(new QWidget);
    widget()->setAutoFillBackground(false);
    widget()->installEventFilter(this);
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
