#pragma once

#include "model/Shortcut.h"
#include "ui/library/ShortcutCard.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <functional>

class QVariantAnimation;

/// The library page's scrolling grid of shortcut cards: as many columns of at least 250 points as
/// fit, sharing the width, 14 points apart, 22 points of padding. The cards are drawn in one
/// view and only those in sight.
///
/// Only the cards in sight are laid out at once. The others are placed by a height estimated from
/// the widths of their texts, which is exact for most cards; those whose title may wrap are laid
/// out in later turns of the event loop, with the cards in sight kept in place. Each layout is
/// kept per shortcut, so a new list (a keystroke in the search field) lays out only the cards it
/// has not seen at this width.
///
/// The grid takes the keyboard focus: the arrow keys move between cards, Space toggles the
/// current card's star. Assistive technologies see each card as a list item.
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
    bool isFavorite(int index) const;
    /// Run once per click on a card's star, or Space on the current card, with its shortcut.
    void setToggleFavorite(std::function<void(const Shortcut &)> toggle);
    /// Toggles the card's star as a click on it does.
    void toggleFavorite(int index);

    /// The number of columns for a viewport of this width.
    static int columnCount(qreal viewportWidth);
    int columnCount() const { return m_columns; }
    qreal columnWidth() const { return m_columnWidth; }
    int contentHeight() const { return qCeil(m_contentHeight); }

    /// The card's layout as drawn; made now when it is missing. The reference lasts until the
    /// next layout is made.
    const ShortcutCard::Layout &cardLayout(int index);
    /// How many card layouts the grid has made so far; the rest came from its cache.
    qint64 layoutsMade() const { return m_layoutsMade; }
    /// True once every card stands at its laid-out height (none is placed by an estimate).
    bool isLayoutSettled() const { return m_unsettled == 0; }

    /// The card's rectangle and its star's, in viewport coordinates.
    QRectF cardRect(int index) const;
    QRectF starRect(int index) const;
    /// The card under a viewport position, or -1.
    int cardAt(QPointF position) const;
    bool isHovered(int index) const;
    /// Scrolls so that the card is in sight.
    void scrollToCard(int index);

    /// The card that the keyboard acts on, or -1 before the grid first takes the focus.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Card
    {
        Shortcut shortcut;
        qreal height = 0;
        /// The height is the laid-out one, not an estimate.
        bool settled = false;
        QRectF rect;  // in content coordinates
    };
    struct CachedLayout
    {
        Shortcut shortcut;
        ShortcutCard::Layout layout;
    };

    void relayout();
    void placeRows();
    /// Lays out the cards in sight (and a little beyond) and places the rows again when one of
    /// them turned out higher or lower than estimated.
    void settleVisibleCards();
    /// One slice of the laying out of cards out of sight.
    void settleSomeCards();
    /// Sets the card's height to its laid-out one; true when that moved it.
    bool settle(Card &card);
    const ShortcutCard::Layout &layoutFor(const Shortcut &shortcut);
    /// The rows that reach into the content range, as [first, last).
    std::pair<qsizetype, qsizetype> rowsBetween(qreal from, qreal to) const;
    void updateScrollRange();
    void updateHover(QPointF position);
    void setHoveredId(const QString &id);
    qreal hoverProgress(const QString &id) const;
    QPointF contentOffset() const;
    void announceCurrent();

    QList<Shortcut> m_shortcuts;
    QList<Card> m_cards;
    QList<qreal> m_rowTops;
    QSet<QString> m_favorites;
    std::function<void(const Shortcut &)> m_toggleFavorite;
    int m_columns = 1;
    qreal m_columnWidth = kMinColumnWidth;
    qreal m_contentHeight = 0;
    qsizetype m_unsettled = 0;
    qsizetype m_settleFrom = 0;
    QTimer m_settleTimer;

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
    int m_current = -1;
};
