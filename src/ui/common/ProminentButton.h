#pragma once

#include "ui/common/Icons.h"
#include "ui/common/LabelButton.h"

#include <optional>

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

    /// A label with a symbol before its title, both in white.
    void setSymbol(Icons::Symbol symbol);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal symbolSide() const;

    ControlSize m_size;
    std::optional<Icons::Symbol> m_symbol;
};
