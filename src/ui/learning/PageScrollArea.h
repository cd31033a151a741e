#pragma once

#include <QScrollArea>

/// A learning page's vertical scrolling: no frame, the window's backdrop shows through, the
/// content as wide as the view and as tall as its wrapped text needs at that width, the scroll bar
/// only while the content is taller than the view, drawn over the content's edge.
class PageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    /// Makes the content widget that the page fills.
    explicit PageScrollArea(QWidget *parent = nullptr);

    QWidget *content() const { return widget(); }

    /// Fills the page with a scroll area of this kind; returns the content widget to lay out.
    static QWidget *fill(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitContent();
};
