#pragma once

#include "model/Shortcut.h"
#include "ui/common/KeyCaps.h"

#include <QImage>
#include <QList>
#include <QWidget>

/// The cheat sheet page's grid of compact cards: as many columns of at least 210 points as fit,
/// sharing the width, 10 points apart in both directions; each card a title and compact key caps.
/// A card is drawn once into a picture of its own and copied afterwards.
class StickerGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kMinColumnWidth = 210;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kPadding = 12;
    static constexpr qreal kCornerRadius = 12;

    explicit StickerGrid(QWidget *parent = nullptr);

    /// One card per shortcut, in order.
    void setShortcuts(const QList<Shortcut> &shortcuts);
    const QList<Shortcut> &shortcuts() const { return m_shortcuts; }

    /// The number of columns for this width.
    static int columnCount(qreal width);
    int columnCount() const { return columnCount(width()); }
    /// The card's rectangle in the grid, at its current width.
    QRectF cellRect(int index) const;
    /// The title's lines as the card shows them.
    QStringList titleLines(int index) const;
    /// The card's key caps as drawn.
    const QList<KeyCaps::Element> &keyElements(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Cell
    {
        QRectF rect;
        QStringList titleLines;
        QRectF titleRect;
        QList<KeyCaps::Element> keys;
        QPointF keysOrigin;
        QImage picture;
    };

    QList<Cell> layOut(qreal width, qreal *height) const;
    void relayout();
    void paintCell(QPainter &painter, const Cell &cell) const;

    QList<Shortcut> m_shortcuts;
    QList<Cell> m_cells;
    qreal m_laidOutWidth = -1;
};
