#pragma once

#include <QWidget>

/// The softly tinted background of the main window's content: the window colour with a blue glow
/// near the top trailing corner and a purple one near the bottom leading corner. The glows sit at
/// fixed fractions of the size, their radii stay fixed in points.
class AppBackdrop : public QWidget
{
    Q_OBJECT

public:
    explicit AppBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
