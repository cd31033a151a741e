/*
 * Lays shortcut cards out in rows of equal columns inside a scroll area, paints them straight onto
 * the viewport and handles pointer, keyboard and focus. relayout() picks the columns and gives
 * each card a height, from a cached layout or else a cheap estimate; placeRows() turns the heights
 * into rectangles and the sorted row tops that painting, hit testing and scrolling search.
 * Estimates are replaced by real layouts at once for cards in sight and in short timer slices for
 * the rest. Height changes must be followed by placeRows(), or the rectangles and scroll range no
 * longer match the cards.
 */
#include "ui/library/ShortcutGrid.h"

#include "model/Localization.h"
#include "ui/common/Theme.h"
#include "ui/library/ShortcutGridAccessible.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Room above and below the rows in sight for shadows and the hover scale of cards beside them.
constexpr qreal kPaintOverscan = 24;
// How long one turn of the event loop may spend laying out cards out of sight.
constexpr qint64 kSettleSliceNs = 4'000'000;
// Each relayout() restarts this wait, so the background work begins once the changes pause.
constexpr int kSettleDelayMs = 120;
constexpr qreal kFocusRingWidth = 2;

}  // namespace

ShortcutGrid::ShortcutGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events would arrive only while a button is held, and hover would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    setFocusPolicy(Qt::StrongFocus);
    ShortcutGridAccessible::install();
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, &ShortcutGrid::settleSomeCards);
    // The category names and the "Space" cap change with the language even for the same records.
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        // Both caches must go: an entry is matched by width and record alone, so a layout in the
        // old language would still count as valid.
        m_layoutCache.clear();
        m_previousLayoutCache.clear();
        relayout();
    });
}

ShortcutGrid::~ShortcutGrid() = default;

// Replaces the list and carries over by id what belongs to a card: its hover state and the
// keyboard position. Indexes into the old list are reset or mapped to the new one before the
// layout is rebuilt.
void ShortcutGrid::setShortcuts(const QList<Shortcut> &shortcuts)
{
    // Read before the list is replaced, because m_current indexes the old one.
    const QString currentId =
        (m_current >= 0 && m_current < m_shortcuts.size()) ? m_shortcuts[m_current].id() : QString();
    m_shortcuts = shortcuts;
    // A card that leaves the grid starts again without hover when it comes back.
    QSet<QString> present;
    for (const Shortcut &shortcut : m_shortcuts)
        present.insert(shortcut.id());
    for (auto it = m_hoverAnimations.begin(); it != m_hoverAnimations.end();) {
        if (!present.contains(it.key())) {
            // The progress goes together with its animation, so nothing can write an entry for
            // this id again after it is removed.
            delete it.value();
            m_hoverProgress.remove(it.key());
            it = m_hoverAnimations.erase(it);
        } else {
            ++it;
        }
    }
    if (!present.contains(m_hoveredId))
        m_hoveredId.clear();
    // The index belonged to the old list; a release after this no longer toggles a star.
    m_pressedStar = -1;
    // The keyboard stays on its card when the card stays, else near where it was.
    if (m_current >= 0) {
        int next = -1;
        for (int i = 0; i < m_shortcuts.size() && !currentId.isEmpty(); ++i) {
            if (m_shortcuts[i].id() == currentId) {
                next = i;
                break;
            }
        }
        // When the card is gone the old index is clamped: index 7 with five cards left becomes 4.
        // An empty list leaves -1.
        if (next < 0 && !m_shortcuts.isEmpty())
            next = std::min(m_current, int(m_shortcuts.size()) - 1);
        if (next != m_current) {
            m_current = next;
            emit currentIndexChanged(m_current);
        }
    }
    // The cards are rebuilt before accessibility clients hear of the change and before the pointer
    // is tested against them.
    relayout();
    ShortcutGridAccessible::listChanged(this);
    if (viewport()->underMouse())
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

void ShortcutGrid::setFavorites(const QSet<QString> &favorites)
{
    if (favorites == m_favorites)
        return;
    // Favourites do not enter the layout, so a repaint is enough.
    m_favorites = favorites;
    viewport()->update();
}

bool ShortcutGrid::isFavorite(int index) const
{
    return index >= 0 && index < m_shortcuts.size() && m_favorites.contains(m_shortcuts[index].id());
}

void ShortcutGrid::setToggleFavorite(std::function<void(const Shortcut &)> toggle)
{
    m_toggleFavorite = std::move(toggle);
}

// Shared by the star and the space key. An index out of range or a missing action does nothing.
void ShortcutGrid::toggleFavorite(int index)
{
    if (index < 0 || index >= m_shortcuts.size() || !m_toggleFavorite)
        return;
    // The action may change the list (the favourites page) and so this grid: pass a copy.
    const Shortcut shortcut = m_shortcuts[index];
    m_toggleFavorite(shortcut);
}

int ShortcutGrid::columnCount(qreal viewportWidth)
{
    const qreal width = viewportWidth - 2 * kPadding;
    // n columns need n minimum widths and n - 1 gaps; adding one gap to both sides makes it a
    // plain division. With a minimum of 100 and a gap of 10, a width of 320 would give 330 / 110 =
    // 3. A very narrow viewport still gets one column.
    return std::max(1, int(std::floor((width + kSpacing) / (kMinColumnWidth + kSpacing))));
}

// Returns the layout for the current column width, making it on a miss. The reference points into
// the cache, so use it before another call can insert or a relayout can swap the caches.
const ShortcutCard::Layout &ShortcutGrid::layoutFor(const Shortcut &shortcut)
{
    auto it = m_layoutCache.find(shortcut.id());
    if (it != m_layoutCache.end() && it->shortcut == shortcut)
        return it->layout;
    ++m_layoutsMade;
    // Ids are not unique among custom shortcuts: a record that differs replaces the kept one.
    it = m_layoutCache.insert(shortcut.id(), {shortcut, ShortcutCard::layout(shortcut, m_columnWidth)});
    return it->layout;
}

const ShortcutCard::Layout &ShortcutGrid::cardLayout(int index)
{
    return layoutFor(m_cards.at(index).shortcut);
}

// Rebuilds columns, cards and rows from m_shortcuts. It runs when the list, the size or the
// language changes, and any earlier progress of the background settling starts over.
void ShortcutGrid::relayout()
{
    // A hidden grid (the empty state is up, or the page is not shown yet) lays out when shown.
    if (!isVisible()) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;
    qreal viewportWidth = viewport()->width();
    QScrollBar *bar = verticalScrollBar();
    // A bar already showing has taken its width from the viewport, so the width is narrowed here
    // just when the bar is still hidden.
    if (!bar->isVisibleTo(this)) {
        // When the scroll bar is sure to appear, lay out for the narrower viewport at once rather
        // than twice.
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        const qreal narrower = viewportWidth - extent;
        const int columns = columnCount(narrower);
        // Division rounded up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows.
        const qsizetype rows = (m_shortcuts.size() + columns - 1) / columns;
        // A lower bound, with each row at the minimum card height. If even this exceeds the
        // viewport, the real content will too.
        const qreal least =
            2 * kPadding + rows * ShortcutCard::kMinHeight + std::max<qsizetype>(0, rows - 1) * kSpacing;
        if (least > viewport()->height())
            viewportWidth = narrower;
    }
    m_columns = columnCount(viewportWidth);
    // The lower limits of 1 keep the column width positive when the viewport is narrower than its
    // padding.
    const qreal available = std::max<qreal>(1, viewportWidth - 2 * kPadding);
    m_columnWidth = std::max<qreal>(1, (available - kSpacing * (m_columns - 1)) / m_columns);
    // Two widths are kept, so going back and forth, as when the scroll bar comes and goes, reuses
    // the layouts. With A current and B previous, a change to B just swaps them; a change to C
    // swaps too, then clears B's entries and keeps A's.
    if (m_columnWidth != m_cacheWidth) {
        std::swap(m_layoutCache, m_previousLayoutCache);
        std::swap(m_cacheWidth, m_previousCacheWidth);
        if (m_columnWidth != m_cacheWidth) {
            m_layoutCache.clear();
            m_cacheWidth = m_columnWidth;
        }
    }

    m_cards.clear();
    m_cards.reserve(m_shortcuts.size());
    m_unsettled = 0;
    for (const Shortcut &shortcut : m_shortcuts) {
        Card card{shortcut, 0, false, QRectF()};
        // The record is compared as well as the id, since two records may share an id and the
        // cache holds one of them.
        const auto cached = m_layoutCache.constFind(shortcut.id());
        if (cached != m_layoutCache.cend() && cached->shortcut == shortcut) {
            card.height = cached->layout.height;
            card.settled = true;
        } else {
            const ShortcutCard::HeightEstimate estimate =
                ShortcutCard::estimatedHeight(shortcut, m_columnWidth);
            card.height = estimate.height;
            // An exact estimate counts as settled although no layout exists yet; layoutFor() makes
            // it when the card comes near the viewport.
            card.settled = estimate.exact;
        }
        if (!card.settled)
            ++m_unsettled;
        m_cards.append(card);
    }
    m_settleFrom = 0;
    // Rows must stand first, even on estimated heights, because finding the cards in sight
    // searches the row tops.
    placeRows();
    settleVisibleCards();
    // Not while the window is being resized or the user types: each step would start anew.
    if (m_unsettled > 0)
        m_settleTimer.start(kSettleDelayMs);
    else
        m_settleTimer.stop();
}

void ShortcutGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_layoutPending)
        relayout();
}

// Computes each card's rectangle and each row's top in content coordinates from the current
// heights, then updates the scroll range. It makes no layouts itself.
void ShortcutGrid::placeRows()
{
    m_rowTops.clear();
    qreal top = kPadding;
    for (qsizetype start = 0; start < m_cards.size(); start += m_columns) {
        const qsizetype end = std::min<qsizetype>(start + m_columns, m_cards.size());
        qreal rowHeight = 0;
        for (qsizetype i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, m_cards[i].height);
        // Each card is centred in its cell; the row is as high as its highest card.
        for (qsizetype i = start; i < end; ++i) {
            Card &card = m_cards[i];
            const qreal x = kPadding + (i - start) * (m_columnWidth + kSpacing);
            // In a row 185 high, a card of 145 starts (185 - 145) / 2 = 20 below the row's top.
            card.rect = QRectF(x, top + (rowHeight - card.height) / 2, m_columnWidth, card.height);
        }
        m_rowTops.append(top);
        top += rowHeight + kSpacing;
    }
    // The loop leaves a gap after the last row; it is taken off and the bottom padding put in its
    // place.
    m_contentHeight = m_cards.isEmpty() ? 2 * kPadding : top - kSpacing + kPadding;
    // Comes after the rows are complete: a smaller range can clamp the scroll value, which leads
    // back into scrollContentsBy() and reads them.
    updateScrollRange();
    viewport()->update();
}

// Gives a card its real height and reports whether that differs from the height it had. The
// rectangle stays as it was, so the caller must run placeRows() when this returns true.
bool ShortcutGrid::settle(Card &card)
{
    const qreal height = layoutFor(card.shortcut).height;
    const bool moved = height != card.height;
    card.height = height;
    // Cards in sight pass through here repeatedly; the check keeps each from being counted down
    // twice.
    if (!card.settled) {
        card.settled = true;
        --m_unsettled;
    }
    return moved;
}

// Returns the half-open range of rows that may touch from..to. With tops 16, 173 and 330, the
// range 200 to 400 gives {1, 3}: row 1 starts above 200 and may reach into it, row 2 starts
// inside. The first row may still end above `from`, so callers that care check the cards.
std::pair<qsizetype, qsizetype> ShortcutGrid::rowsBetween(qreal from, qreal to) const
{
    // The last row starting above `from` is the first that can reach into the range.
    const auto first = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), from);
    const auto last = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), to);
    return {std::max<qsizetype>(0, (first - m_rowTops.cbegin()) - 1), last - m_rowTops.cbegin()};
}

// Also visits cards already settled by an exact estimate, so that their layouts are in the cache
// before painting. The passes are limited so that rows which keep shifting cannot hold up the
// event loop.
void ShortcutGrid::settleVisibleCards()
{
    // Rows above the viewport keep their heights, so the scroll position stays valid; a pass that
    // moves rows may bring others into sight, which the next pass lays out.
    for (int pass = 0; pass < 4; ++pass) {
        const qreal top = verticalScrollBar()->value();
        const auto [first, last] =
            rowsBetween(top - kPaintOverscan, top + viewport()->height() + kPaintOverscan);
        bool moved = false;
        for (qsizetype row = first; row < last; ++row) {
            const qsizetype end = std::min<qsizetype>((row + 1) * m_columns, m_cards.size());
            for (qsizetype i = row * m_columns; i < end; ++i)
                moved |= settle(m_cards[i]);
        }
        if (!moved)
            return;
        placeRows();
    }
}

// Works through the cards out of sight from m_settleFrom, one time slice per call, and restarts
// its timer while cards remain.
void ShortcutGrid::settleSomeCards()
{
    QElapsedTimer clock;
    clock.start();
    // The row at the top of the viewport stays where it is on screen while rows above it change.
    QScrollBar *bar = verticalScrollBar();
    const qreal scroll = bar->value();
    const qsizetype anchorRow = rowsBetween(scroll, scroll).first;
    // With the row's top at 500 and the scroll at 520 the offset is -20. If the row then moves to
    // 540, the scroll becomes 540 + 20 = 560 and the row keeps its place on screen.
    const qreal anchorOffset = anchorRow < m_rowTops.size() ? m_rowTops[anchorRow] - scroll : 0;
    bool moved = false;
    // The clock is read between cards, so one slow layout can run past the slice but is never cut
    // short.
    while (m_settleFrom < m_cards.size() && clock.nsecsElapsed() < kSettleSliceNs) {
        Card &card = m_cards[m_settleFrom++];
        if (!card.settled)
            moved |= settle(card);
    }
    if (moved) {
        // The new scroll range must be set before the value, or a position beyond the old range
        // would be clamped.
        placeRows();
        if (anchorRow < m_rowTops.size())
            bar->setValue(qRound(m_rowTops[anchorRow] - anchorOffset));
    }
    // A zero delay returns to the event loop first, so input and painting get their turn between
    // slices.
    if (m_unsettled > 0 && m_settleFrom < m_cards.size())
        m_settleTimer.start(0);
}

void ShortcutGrid::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    // Rounded up so that the last fraction of a pixel can be reached: content of 1000.4 in a page
    // of 600 scrolls to 401. Content that fits gives the range 0 to 0.
    bar->setRange(0, std::max(0, qCeil(m_contentHeight) - page));
}

QPointF ShortcutGrid::contentOffset() const
{
    return QPointF(0, -verticalScrollBar()->value());
}

// In viewport coordinates, so the result changes with scrolling; m_cards keeps content
// coordinates. An unknown index gives an empty rectangle.
QRectF ShortcutGrid::cardRect(int index) const
{
    if (index < 0 || index >= m_cards.size())
        return {};
    return m_cards[index].rect.translated(contentOffset());
}

QRectF ShortcutGrid::starRect(int index) const
{
    if (index < 0 || index >= m_cards.size())
        return {};
    // The star sits at the same place in every card of a width; no layout is needed for it.
    return ShortcutCard::starRectFor(m_columnWidth).translated(cardRect(index).topLeft());
}

// Takes a viewport position and returns -1 over padding, gaps and the empty cells of a short last
// row.
int ShortcutGrid::cardAt(QPointF position) const
{
    const QPointF content = position - contentOffset();
    // The last row starting above the point is the only one that can hold it.
    const auto row = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), content.y());
    if (row == m_rowTops.cbegin())
        return -1;
    const qsizetype rowIndex = (row - m_rowTops.cbegin()) - 1;
    const qsizetype start = rowIndex * m_columns;
    const qsizetype end = std::min<qsizetype>(start + m_columns, m_cards.size());
    for (qsizetype i = start; i < end; ++i) {
        // The rectangle is the card's own, not its cell's, so the space above and below a card in
        // a higher row does not count as the card.
        if (m_cards[i].rect.contains(content))
            return int(i);
    }
    return -1;
}

// Hover is kept by id, so cards sharing an id are hovered together.
bool ShortcutGrid::isHovered(int index) const
{
    return index >= 0 && index < m_cards.size() && m_cards[index].shortcut.id() == m_hoveredId;
}

// Scrolls just far enough to show the card with the padding beside it; a card fully in sight
// causes no movement.
void ShortcutGrid::scrollToCard(int index)
{
    if (index < 0 || index >= m_cards.size())
        return;
    const QRectF rect = m_cards[index].rect;
    QScrollBar *bar = verticalScrollBar();
    if (rect.top() < bar->value())
        bar->setValue(qFloor(rect.top() - kPadding));
    else if (rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(qCeil(rect.bottom() + kPadding - viewport()->height()));
}

qreal ShortcutGrid::hoverProgress(const QString &id) const
{
    return m_hoverProgress.value(id, 0);
}

void ShortcutGrid::paintEvent(QPaintEvent *event)
{
    if (m_cards.isEmpty())
        return;
    // Settled before the rows are looked up, since real heights can move the rows about to be
    // drawn.
    settleVisibleCards();
    QPainter painter(viewport());
    const qreal scroll = verticalScrollBar()->value();
    const QRectF exposed = QRectF(event->rect()).translated(0, scroll);
    const qreal from = exposed.top() - kPaintOverscan;
    const qreal to = exposed.bottom() + kPaintOverscan;
    const auto [first, last] = rowsBetween(from, to);
    // From here the painter works in content coordinates, so the card rectangles are used as they
    // are.
    painter.translate(0, -scroll);
    const bool showFocus = Theme::showsFocusRing(this) && m_current >= 0;
    for (qsizetype row = first; row < last; ++row) {
        const qsizetype start = row * m_columns;
        const qsizetype end = std::min<qsizetype>(start + m_columns, m_cards.size());
        for (qsizetype i = start; i < end; ++i) {
            const Card &card = m_cards[i];
            if (card.rect.bottom() + kPaintOverscan < from)
                continue;
            ShortcutCard::PaintState state;
            state.isFavorite = m_favorites.contains(card.shortcut.id());
            state.hover = hoverProgress(card.shortcut.id());
            state.starDown = (m_pressedStar == i);
            ShortcutCard::paint(painter, layoutFor(card.shortcut), card.rect.topLeft(), state, this);
            if (showFocus && i == m_current) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(Theme::accent(this), kFocusRingWidth));
                painter.setBrush(Qt::NoBrush);
                // The ring's centre line lies 2 + 1 = 3 outside the card, so the pen covers 2 to 4
                // outside it. The radius grows by the same 3, 14 to 17, which keeps the corners
                // parallel.
                const qreal grow = kFocusRingWidth + 1;
                painter.drawRoundedRect(card.rect.adjusted(-grow, -grow, grow, grow),
                                        ShortcutCard::kCornerRadius + grow,
                                        ShortcutCard::kCornerRadius + grow);
                painter.restore();
            }
        }
    }
}

void ShortcutGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone matters too: it decides whether the scroll bar is needed, which
    // cards are in sight and how far the grid scrolls.
    relayout();
}

void ShortcutGrid::scrollContentsBy(int, int)
{
    settleVisibleCards();
    viewport()->update();
    // Scrolling moves cards under a pointer that stands still, and no mouse move event reports
    // that.
    if (viewport()->underMouse())
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

bool ShortcutGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHoveredId(QString());
    return QAbstractScrollArea::viewportEvent(event);
}

void ShortcutGrid::updateHover(QPointF position)
{
    const int index = cardAt(position);
    setHoveredId(index >= 0 ? m_cards[index].shortcut.id() : QString());
}

// Moves the hover from one card to another; an empty id means none. The old card animates to 0
// while the new one animates to 1, so several cards can be in motion at once.
void ShortcutGrid::setHoveredId(const QString &id)
{
    if (id == m_hoveredId)
        return;
    auto animate = [this](const QString &cardId, qreal target) {
        // A reference into the map, so the animation created below is stored there and reused the
        // next time this card is hovered.
        QVariantAnimation *&animation = m_hoverAnimations[cardId];
        if (!animation) {
            animation = new QVariantAnimation(this);
            animation->setDuration(ShortcutCard::kHoverDurationMs);
            animation->setEasingCurve(ShortcutCard::hoverCurve());
            // Captures the id rather than an index, because indexes shift when the list changes
            // during the animation.
            connect(animation, &QVariantAnimation::valueChanged, this, [this, cardId](const QVariant &value) {
                m_hoverProgress[cardId] = value.toReal();
                viewport()->update();
            });
        }
        animation->stop();
        // Starts from the present progress, so a card left at 0.4 sinks from 0.4 instead of
        // jumping to 1 first.
        animation->setStartValue(hoverProgress(cardId));
        animation->setEndValue(target);
        animation->start();
    };
    if (!m_hoveredId.isEmpty())
        animate(m_hoveredId, 0);
    m_hoveredId = id;
    if (!id.isEmpty())
        animate(id, 1);
}

void ShortcutGrid::mouseMoveEvent(QMouseEvent *event)
{
    updateHover(event->position());
}

void ShortcutGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = cardAt(event->position());
        // A press on the star also makes its card current, before the star itself is handled.
        if (index >= 0)
            setCurrentIndex(index);
        if (index >= 0 && starRect(index).contains(event->position())) {
            m_pressedStar = index;
            viewport()->update(starRect(index).adjusted(-3, -3, 3, 3).toAlignedRect());
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// The star toggles when the button is released over the star it was pressed on; dragging off it
// first cancels the action.
void ShortcutGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressedStar >= 0) {
        const int index = m_pressedStar;
        // Cleared before the action runs, since that may replace the list and the index with it.
        m_pressedStar = -1;
        viewport()->update(starRect(index).adjusted(-3, -3, 3, 3).toAlignedRect());
        if (starRect(index).contains(event->position()))
            toggleFavorite(index);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Clamps to the list: 9 among five cards becomes 4, and -1 becomes 0 unless the list is empty. The
// signal and the announcement follow only a real change.
void ShortcutGrid::setCurrentIndex(int index)
{
    if (m_shortcuts.isEmpty())
        index = -1;
    else
        index = std::clamp(index, 0, int(m_shortcuts.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    viewport()->update();
    emit currentIndexChanged(m_current);
    announceCurrent();
}

void ShortcutGrid::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_cards.size());
    // Keypad arrows carry the keypad modifier and still move; other modifiers leave the key to the
    // base class.
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Without a current card, movement counts from the first one, so Right goes to index 1.
    const int current = std::max(0, m_current);
    // Counts rows at the minimum card height, and at least one, so that a page step always has a
    // distance to move.
    const int rowsInSight = std::max(1, int(viewport()->height() / (ShortcutCard::kMinHeight + kSpacing)));
    int target = current;
    switch (event->key()) {
        case Qt::Key_Space:
            if (m_current >= 0)
                toggleFavorite(m_current);
            return;
        case Qt::Key_Left:
            target = current - 1;
            break;
        case Qt::Key_Right:
            target = current + 1;
            break;
        case Qt::Key_Up:
            target = current - m_columns;
            break;
        // With 8 cards in 3 columns, Down from 5 gives min(7, 8) = 7; from 6, already in the last
        // row, it stays.
        case Qt::Key_Down:
            // From a full row onto a shorter last row, the last card is the one below.
            target = current / m_columns < (count - 1) / m_columns ? std::min(count - 1, current + m_columns)
                                                                   : current;
            break;
        case Qt::Key_PageUp:
            target = current - m_columns * rowsInSight;
            break;
        case Qt::Key_PageDown:
            target = current + m_columns * rowsInSight;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Page up past the start lands in the top row of the same column: from 4 in 3 columns, 4 % 3 =
    // 1. Left and Up stay where they are.
    if (target < 0)
        target = event->key() == Qt::Key_PageUp ? current % m_columns : current;
    // Page down past the end goes to the last card, while Right at the last card stays.
    if (target >= count)
        target = event->key() == Qt::Key_PageDown ? count - 1 : current;
    setCurrentIndex(target);
    // Runs even when the index did not change, so a key press brings a current card back into
    // sight after scrolling.
    scrollToCard(target);
}

void ShortcutGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_current < 0 && !m_cards.isEmpty()) {
        // The first card in sight, not the first of the list, so that the page does not jump.
        const qreal scroll = verticalScrollBar()->value();
        const qsizetype row = rowsBetween(scroll, scroll).first;
        qsizetype first = std::min<qsizetype>(row * m_columns, m_cards.size() - 1);
        // The top row is partly scrolled off, so the card below it is taken when there is one.
        if (m_cards[first].rect.top() < scroll && first + m_columns < m_cards.size())
            first += m_columns;
        // Set directly rather than through setCurrentIndex(), so the announcement at the end is
        // made once.
        m_current = int(first);
        emit currentIndexChanged(m_current);
    }
    // A mouse press has the card under the pointer already; scrolling then would move it away
    // before the press is handled.
    if (m_current >= 0 && event->reason() != Qt::MouseFocusReason)
        scrollToCard(m_current);
    viewport()->update();
    announceCurrent();
}

void ShortcutGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The focus ring is drawn in paintEvent(), so losing focus needs a repaint.
    viewport()->update();
}

// Tells accessibility clients which card has the focus, using the card's index as the child
// number. Without keyboard focus it stays silent, so list changes elsewhere do not draw a screen
// reader here.
void ShortcutGrid::announceCurrent()
{
    if (!hasFocus() || m_current < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_current);
    QAccessible::updateAccessibility(&event);
}
