#include "ui/library/ShortcutGrid.h"

#include "model/Localization.h"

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

}  // namespace

ShortcutGrid::ShortcutGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    // The category names and the "Space" cap change with the language even for the same records.
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        m_layoutCache.clear();
        m_previousLayoutCache.clear();
        relayout();
    });
}

ShortcutGrid::~ShortcutGrid() = default;

void ShortcutGrid::setShortcuts(const QList<Shortcut> &shortcuts)
{
    m_shortcuts = shortcuts;
    // A card that leaves the grid starts again without hover when it comes back.
    QSet<QString> present;
    for (const Shortcut &shortcut : m_shortcuts)
        present.insert(shortcut.id());
    for (auto it = m_hoverAnimations.begin(); it != m_hoverAnimations.end();) {
        if (!present.contains(it.key())) {
            delete it.value();
            m_hoverProgress.remove(it.key());
            it = m_hoverAnimations.erase(it);
        } else {
            ++it;
        }
    }
    if (!present.contains(m_hoveredId))
        m_hoveredId.clear();
    m_pressedStar = -1;
    relayout();
    if (viewport()->underMouse())
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

void ShortcutGrid::setFavorites(const QSet<QString> &favorites)
{
    if (favorites == m_favorites)
        return;
    m_favorites = favorites;
    viewport()->update();
}

void ShortcutGrid::setToggleFavorite(std::function<void(const Shortcut &)> toggle)
{
    m_toggleFavorite = std::move(toggle);
}

int ShortcutGrid::columnCount(qreal viewportWidth)
{
    const qreal width = viewportWidth - 2 * kPadding;
    return std::max(1, int(std::floor((width + kSpacing) / (kMinColumnWidth + kSpacing))));
}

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
    if (!bar->isVisibleTo(this)) {
        // When the scroll bar is sure to appear, lay out for the narrower viewport at once rather
        // than twice.
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        const qreal narrower = viewportWidth - extent;
        const int columns = columnCount(narrower);
        const qsizetype rows = (m_shortcuts.size() + columns - 1) / columns;
        const qreal least =
            2 * kPadding + rows * ShortcutCard::kMinHeight + std::max<qsizetype>(0, rows - 1) * kSpacing;
        if (least > viewport()->height())
            viewportWidth = narrower;
    }
    m_columns = columnCount(viewportWidth);
    const qreal available = std::max<qreal>(1, viewportWidth - 2 * kPadding);
    m_columnWidth = std::max<qreal>(1, (available - kSpacing * (m_columns - 1)) / m_columns);
    if (m_columnWidth != m_cacheWidth) {
        std::swap(m_layoutCache, m_previousLayoutCache);
        std::swap(m_cacheWidth, m_previousCacheWidth);
        if (m_columnWidth != m_cacheWidth) {
            m_layoutCache.clear();
            m_cacheWidth = m_columnWidth;
        }
    }
    placeCards();
}

void ShortcutGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_layoutPending)
        relayout();
}

void ShortcutGrid::placeCards()
{
    m_cards.clear();
    m_cards.reserve(m_shortcuts.size());
    m_rowTops.clear();
    qreal top = kPadding;
    for (qsizetype start = 0; start < m_shortcuts.size(); start += m_columns) {
        const qsizetype end = std::min<qsizetype>(start + m_columns, m_shortcuts.size());
        qreal rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            const ShortcutCard::Layout &layout = layoutFor(m_shortcuts[i]);
            rowHeight = std::max(rowHeight, layout.height);
            m_cards.append({m_shortcuts[i], layout, QRectF()});
        }
        // Each card is centred in its cell; the row is as high as its highest card.
        for (qsizetype i = start; i < end; ++i) {
            Card &card = m_cards[i];
            const qreal x = kPadding + (i - start) * (m_columnWidth + kSpacing);
            card.rect =
                QRectF(x, top + (rowHeight - card.layout.height) / 2, m_columnWidth, card.layout.height);
        }
        m_rowTops.append(top);
        top += rowHeight + kSpacing;
    }
    m_contentHeight = m_cards.isEmpty() ? 2 * kPadding : top - kSpacing + kPadding;
    updateScrollRange();
    viewport()->update();
}

void ShortcutGrid::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, qCeil(m_contentHeight) - page));
}

QPointF ShortcutGrid::contentOffset() const
{
    return QPointF(0, -verticalScrollBar()->value());
}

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
    return m_cards[index].layout.starRect.translated(cardRect(index).topLeft());
}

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
        if (m_cards[i].rect.contains(content))
            return int(i);
    }
    return -1;
}

bool ShortcutGrid::isHovered(int index) const
{
    return index >= 0 && index < m_cards.size() && m_cards[index].shortcut.id() == m_hoveredId;
}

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
    QPainter painter(viewport());
    const qreal scroll = verticalScrollBar()->value();
    const QRectF exposed = QRectF(event->rect()).translated(0, scroll);
    const qreal from = exposed.top() - kPaintOverscan;
    const qreal to = exposed.bottom() + kPaintOverscan;
    auto firstRow = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), from);
    qsizetype row = std::max<qsizetype>(0, (firstRow - m_rowTops.cbegin()) - 1);
    painter.translate(0, -scroll);
    for (; row < m_rowTops.size() && m_rowTops[row] <= to; ++row) {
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
            ShortcutCard::paint(painter, card.layout, card.rect.topLeft(), state, this);
        }
    }
}

void ShortcutGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ShortcutGrid::scrollContentsBy(int, int)
{
    viewport()->update();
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

void ShortcutGrid::setHoveredId(const QString &id)
{
    if (id == m_hoveredId)
        return;
    auto animate = [this](const QString &cardId, qreal target) {
        QVariantAnimation *&animation = m_hoverAnimations[cardId];
        if (!animation) {
            animation = new QVariantAnimation(this);
            animation->setDuration(ShortcutCard::kHoverDurationMs);
            animation->setEasingCurve(ShortcutCard::hoverCurve());
            connect(animation, &QVariantAnimation::valueChanged, this, [this, cardId](const QVariant &value) {
                m_hoverProgress[cardId] = value.toReal();
                viewport()->update();
            });
        }
        animation->stop();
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
        if (index >= 0 && starRect(index).contains(event->position())) {
            m_pressedStar = index;
            viewport()->update(starRect(index).adjusted(-3, -3, 3, 3).toAlignedRect());
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ShortcutGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressedStar >= 0) {
        const int index = m_pressedStar;
        m_pressedStar = -1;
        viewport()->update(starRect(index).adjusted(-3, -3, 3, 3).toAlignedRect());
        if (starRect(index).contains(event->position()) && m_toggleFavorite) {
            // The action may change the list (the favourites page) and so this grid: pass a copy.
            const Shortcut shortcut = m_cards[index].shortcut;
            m_toggleFavorite(shortcut);
        }
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}
