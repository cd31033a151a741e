#pragma once

#include "ui/common/Icons.h"
#include "ui/common/LabelButton.h"

/// A borderless button whose label is a symbol followed by a title, dimmed while held down.
/// Its padding is its contents margins; a focus ring shows while it has the keyboard focus.
class SymbolButton : public LabelButton
{
    Q_OBJECT

public:
    SymbolButton(Icons::Symbol symbol, QWidget *parent = nullptr);

    Icons::Symbol symbol() const { return m_symbol; }
    /// The label's colour, symbol and title alike; the palette's text colour when none is set.
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF symbolRect() const;

    Icons::Symbol m_symbol;
    QColor m_color;
};
