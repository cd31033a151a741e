#pragma once

#include "ui/common/LabelButton.h"

/// A push button of the prominent bordered kind: the accent colour filled, the label in white.
/// At the regular size it is as wide as the layout gives it; at the small size it keeps to its
/// label.
class ProminentButton : public LabelButton
{
    Q_OBJECT

public:
    enum class ControlSize { regular, small };

    static constexpr int kHeight = 28;
    static constexpr int kSmallHeight = 22;

    explicit ProminentButton(QWidget *parent = nullptr, ControlSize size = ControlSize::regular);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ControlSize m_size;
};
