#pragma once

#include "ui/common/Icons.h"
#include "ui/common/LabelButton.h"

#include <optional>

/// A borderless button that shows only its label, a text or a symbol, dimmed while held down.
class PlainButton : public LabelButton
{
    Q_OBJECT

public:
    explicit PlainButton(QWidget *parent = nullptr);

    /// A symbol label drawn in a square of the given side, in place of the text label.
    void setSymbol(Icons::Symbol symbol, int side);
    std::optional<Icons::Symbol> symbol() const { return m_symbol; }

    /// The label's colour; the palette's text colour when none is set.
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void labelChanged() override { m_symbol.reset(); }

private:
    std::optional<Icons::Symbol> m_symbol;
    int m_symbolSide = 0;
    QColor m_color;
};
