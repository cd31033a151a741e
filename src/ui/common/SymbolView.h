#pragma once

#include "ui/common/Icons.h"

#include <QWidget>

/// A system symbol standing in a layout, in the secondary colour unless told otherwise.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(Icons::Symbol symbol, int side, QWidget *parent = nullptr);

    Icons::Symbol symbol() const { return m_symbol; }
    void setColor(const QColor &color);
    /// The strokes' weight, as Icons::paint takes it; 1 unless told otherwise.
    void setWeight(qreal weight);

    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Symbol m_symbol;
    int m_side;
    QColor m_color;
    qreal m_weight = 1;
};
