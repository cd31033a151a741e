#pragma once

#include "ui/library/Icons.h"

#include <QAbstractButton>

#include <optional>

/// A borderless button that shows only its label, a text or a symbol, dimmed while held down.
class PlainButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PlainButton(QWidget *parent = nullptr);

    /// A text label, shown verbatim (an & stays an ampersand).
    void setLabel(const QString &label);
    QString label() const { return m_label; }

    /// A symbol label drawn in a square of the given side.
    void setSymbol(Icons::Symbol symbol, int side);
    std::optional<Icons::Symbol> symbol() const { return m_symbol; }

    /// The label's colour; the palette's text colour when none is set.
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_label;
    std::optional<Icons::Symbol> m_symbol;
    int m_symbolSide = 0;
    QColor m_color;
};
