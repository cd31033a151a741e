#pragma once

#include "ui/common/LabelButton.h"

/// A push button of the prominent bordered kind: the accent colour filled, the label in white,
/// as wide as the layout gives it.
class ProminentButton : public LabelButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit ProminentButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
