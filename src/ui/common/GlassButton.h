#pragma once

#include "ui/common/LabelButton.h"

/// The top bar's button: a caption-sized label, 11 points of padding at each side, 32 points
/// high, on the interactive glass surface; drawn at 70 % opacity while held down.
/// Can carry a menu (setMenu) like any push button.
class GlassButton : public LabelButton
{
    Q_OBJECT

public:
    explicit GlassButton(QWidget *parent = nullptr);

    static constexpr int kHeight = 32;
    static constexpr int kPadding = 11;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
