#pragma once

#include "model/Shortcut.h"
#include "ui/library/ShortcutCard.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QSet>

#include <functional>

class QVariantAnimation;

/// The library page's scrolling grid of shortcut cards: as many columns of at least 250 points as
/// fit, sharing the width, 14 points apart, 22 points of padding. The cards are drawn in one
/// view and only those in sight; each card's layout is kept per shortcut, so a new list (a
/// keystroke in the search field) lays out only the cards it has not seen at this width.
class ShortcutGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr qreal kPadding = 22;
    static constexpr qreal kSpacing = 14;
    static constexpr qreal kMinColumnWidth = 250;

    explicit ShortcutGrid(QWidget *parent = nullptr);
    ~ShortcutGrid() override;

    /// The cards, in order, identified by the shortcut's id.
    void setShortcuts(const QList<Shortcut> &shortcuts);
    const QList<Shortcut> &shortcuts() const { return m_shortcuts; }
    /// The ids whose star is filled.
    void setFavorites(const QSet<QString> &favorites);
    /// Run once per click on a card's star, with that card's shortcut.
    void setToggleFavorite(std::function<void(const Shortcut &)> toggle);

    /// The number of columns for a viewport of this width.
    static int columnCount(qreal viewportWidth);
    int columnCount() const { return m_columns; }
    qreal columnWidth() const { return m_columnWidth; }
    int contentHeight() const { return qCeil(m_contentHeight); }

    /// The card's layout as drawn.
    const ShortcutCard::Layout &cardLayout(int index) const { return m_cards.at(index).layout; }
    /// How many card layouts the grid has made so far; the rest came from its cache.
    qint64 layoutsMade() const { return m_layoutsMade; }

    /// The card's rectangle and its star's, in viewport coordinates.
    QRectF cardRect(int index) const;
    QRectF starRect(int index) const;
    /// The card under a viewport position, or -1.
    int cardAt(QPointF position) const;
    bool isHovered(int index) const;
    /// Scrolls so that the card is in sight.
    void scrollToCard(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Card
    {
        Shortcut shortcut;
        ShortcutCard::Layout layout;
        QRectF rect;  // in content coordinates
    };
    struct CachedLayout
    {
        Shortcut shortcut;
        ShortcutCard::Layout layout;
    };

    void relayout();
    void placeCards();
    const ShortcutCard::Layout &layoutFor(const Shortcut &shortcut);
    void updateScrollRange();
    void updateHover(QPointF position);
    void setHoveredId(const QString &id);
    qreal hoverProgress(const QString &id) const;
    QPointF contentOffset() const;

    QList<Shortcut> m_shortcuts;
    QList<Card> m_cards;
    QList<qreal> m_rowTops;
    QSet<QString> m_favorites;
    std::function<void(const Shortcut &)> m_toggleFavorite;
    int m_columns = 1;
    qreal m_columnWidth = kMinColumnWidth;
    qreal m_contentHeight = 0;

    /// Layouts by id, for the current column width and the one before it (the scroll bar comes
    /// and goes as the list grows and shrinks, and with it the width).
    QHash<QString, CachedLayout> m_layoutCache;
    qreal m_cacheWidth = -1;
    QHash<QString, CachedLayout> m_previousLayoutCache;
    qreal m_previousCacheWidth = -1;
    qint64 m_layoutsMade = 0;
    bool m_layoutPending = false;

    QString m_hoveredId;
    QHash<QString, qreal> m_hoverProgress;
    QHash<QString, QVariantAnimation *> m_hoverAnimations;
    int m_pressedStar = -1;
};
