#pragma once

#include "ui/common/Icons.h"
#include "ui/common/LabelButton.h"

#include <optional>

/// A push button of the bordered kind: a light control-coloured bezel with a fine outline, the
/// label in the text colour, with an optional symbol before it; darker while held down.
class BorderedButton : public LabelButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit BorderedButton(QWidget *parent = nullptr);

    /// A symbol drawn before the label.
    void setSymbol(Icons::Symbol symbol);
    std::optional<Icons::Symbol> symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal contentWidth() const;

    std::optional<Icons::Symbol> m_symbol;
};
