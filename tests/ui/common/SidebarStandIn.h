#pragma once

// The demo programs' stand-in for the main window's sidebar, only so that a page gets the width it
// has in the window.

#include <QPainter>
#include <QWidget>

class SidebarStandIn : public QWidget
{
public:
    static constexpr int kWidth = 231;

    explicit SidebarStandIn(QWidget *parent = nullptr) : QWidget(parent) { setFixedWidth(kWidth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 120));
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor(0, 0, 0, qRound(0.35 * 40)));
    }
};
