/*
 * Arranges shortcuts as cards in equal columns and paints each one through a cached picture. New
 * shortcuts or a new language mark the layout as stale, and relayout then rebuilds the cells; a
 * resize rebuilds them only if the width differs. Rebuilt cells start without a picture, so
 * paintEvent draws each again once it comes into view. Height queries run the same layout code but
 * leave the stored cells alone.
 */
#include "ui/learning/StickerGrid.h"

#include "model/Localization.h"
#include "ui/common/TextLines.h"
#include "ui/common/Theme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kSubheadlineSize = 11;
// The default space between the title, the flexible space and the caps.
constexpr qreal kItemSpacing = 8;

// Built on first use and not at program start, because Qt fonts need the application object to
// exist.
const QFont &titleFont()
{
    static const QFont font = Theme::font(kSubheadlineSize, QFont::Medium);
    return font;
}

const QFontMetricsF &titleMetrics()
{
    static const QFontMetricsF metrics(titleFont());
    return metrics;
}

}  // namespace

StickerGrid::StickerGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The "Space" cap reads differently in the other language, even for the same records.
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        // No real width equals -1, so relayout cannot take its early return.
        m_laidOutWidth = -1;
        relayout();
    });
}

void StickerGrid::setShortcuts(const QList<Shortcut> &shortcuts)
{
    m_shortcuts = shortcuts;
    m_laidOutWidth = -1;
    relayout();
}

int StickerGrid::columnCount(qreal width)
{
    // Each column needs 210 plus a gap of 10, except that the last has no gap, hence the one
    // spacing added to the width. A width of 430 gives 440 / 220 = 2 columns, while 429 gives 1.
    // Narrower grids still get one column.
    return std::max(1, int(std::floor((width + kSpacing) / (kMinColumnWidth + kSpacing))));
}

QList<StickerGrid::Cell> StickerGrid::layOut(qreal width, qreal *height) const
{
    const int columns = columnCount(width);
    // The columns share what the gaps leave: at 700 there are 3 columns of (700 - 20) / 3, about
    // 226.7. The lower bound keeps the width positive when the grid is tiny.
    const qreal columnWidth = std::max(1.0, (width - kSpacing * (columns - 1)) / columns);
    const qreal lineHeight = titleMetrics().height();
    QList<Cell> cells;
    cells.reserve(m_shortcuts.size());
    qreal top = 0;
    for (qsizetype start = 0; start < m_shortcuts.size(); start += columns) {
        const qsizetype end = std::min(start + columns, m_shortcuts.size());
        qreal rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            Cell cell;
            cell.keys = KeyCaps::layout(m_shortcuts[i].keys(), true);
            const QSizeF keys = KeyCaps::rowSize(cell.keys, true);
            const qreal content = columnWidth - 2 * kPadding;
            // The title wraps in what the caps leave over. In a column of 210 the content is 186
            // wide, so caps 60 wide leave 186 - 60 - 16 = 110. Wide caps could push this below
            // zero, so it stops at 1.
            const qreal titleWidth = std::max(1.0, content - keys.width() - 2 * kItemSpacing);
            cell.titleLines =
                TextLines::wrap(m_shortcuts[i].title(), titleFont(), titleMetrics(), titleWidth);
            const qreal titleHeight = cell.titleLines.size() * lineHeight;
            const qreal contentHeight = std::max(titleHeight, keys.height());
            const qreal x = (i - start) * (columnWidth + kSpacing);
            cell.rect = QRectF(x, top, columnWidth, contentHeight + 2 * kPadding);
            // The title and caps are placed relative to the card's own corner, because paintCell
            // draws into a picture that starts there. They therefore stay right when the card is
            // moved within its row below.
            cell.titleRect =
                QRectF(kPadding, kPadding + (contentHeight - titleHeight) / 2, titleWidth, titleHeight);
            cell.keysOrigin = QPointF(columnWidth - kPadding - keys.width(),
                                      kPadding + (contentHeight - keys.height()) / 2);
            rowHeight = std::max(rowHeight, cell.rect.height());
            cells.append(cell);
        }
        // Each card keeps its own height, centred in its row.
        for (qsizetype i = start; i < end; ++i)
            cells[i].rect.moveTop(top + (rowHeight - cells[i].rect.height()) / 2);
        // The gap is added only between rows, so the total height ends at the last row's bottom
        // edge, and an empty list takes no height.
        top += rowHeight + (end < m_shortcuts.size() ? kSpacing : 0);
    }
    if (height)
        *height = top;
    return cells;
}

void StickerGrid::relayout()
{
    // Cheap to call repeatedly, since an unchanged width keeps the cells and their pictures.
    if (m_laidOutWidth == width())
        return;
    m_laidOutWidth = width();
    m_cells = layOut(width(), nullptr);
    updateGeometry();
    update();
}

QRectF StickerGrid::cellRect(int index) const
{
    // The index must be below the number of laid-out cards, as QList::at requires; the same holds
    // for the two accessors below.
    return m_cells.at(index).rect;
}

QStringList StickerGrid::titleLines(int index) const
{
    return m_cells.at(index).titleLines;
}

const QList<KeyCaps::Element> &StickerGrid::keyElements(int index) const
{
    return m_cells.at(index).keys;
}

int StickerGrid::heightForWidth(int width) const
{
    qreal height = 0;
    // A layout may ask about widths the grid never gets, so the cells made here are thrown away
    // and m_cells keeps matching the real width.
    layOut(width, &height);
    return qCeil(height);
}

QSize StickerGrid::sizeHint() const
{
    const int width = qCeil(2 * kMinColumnWidth + kSpacing);
    return QSize(width, heightForWidth(width));
}

QSize StickerGrid::minimumSizeHint() const
{
    return QSize(qCeil(kMinColumnWidth), 0);
}

void StickerGrid::resizeEvent(QResizeEvent *)
{
    relayout();
}

void StickerGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The old colours are baked into the pictures. A null image fails the size test in
        // paintEvent, so each card is redrawn when next painted, while its layout is kept.
        for (Cell &cell : m_cells)
            cell.picture = QImage();
        update();
    }
    QWidget::changeEvent(event);
}

void StickerGrid::paintCell(QPainter &painter, const Cell &cell) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point border wholly inside the picture, which would
    // otherwise cut off its outer half.
    const QRectF shape = QRectF(QPointF(0, 0), cell.rect.size()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = Theme::primary(this);
    border.setAlphaF(0.08f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Theme::controlBackground(this));
    painter.drawRoundedRect(shape, kCornerRadius, kCornerRadius);
    painter.setFont(titleFont());
    painter.setPen(Theme::primary(this));
    const qreal lineHeight = titleMetrics().height();
    for (int i = 0; i < cell.titleLines.size(); ++i) {
        const QRectF line(cell.titleRect.left(), cell.titleRect.top() + i * lineHeight,
                          cell.titleRect.width(), lineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.titleLines[i]);
    }
    KeyCaps::paint(painter, cell.keys, cell.keysOrigin, true, this);
}

void StickerGrid::paintEvent(QPaintEvent *event)
{
    relayout();
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    for (Cell &cell : m_cells) {
        if (!cell.rect.intersects(QRectF(event->rect())))
            continue;
        // The card as one flattened picture, drawn again only when its layout or colours change.
        const QSize pixels(qCeil(cell.rect.width() * dpr), qCeil(cell.rect.height() * dpr));
        // A card 210 wide at a ratio of 1.5 needs 315 pixels. The ratio is compared too, so a move
        // to a screen with another scale redraws the card.
        if (cell.picture.size() != pixels || cell.picture.devicePixelRatio() != dpr) {
            cell.picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            // With the ratio set on the image, paintCell can go on working in logical units.
            cell.picture.setDevicePixelRatio(dpr);
            // A new QImage has uninitialised pixels, and the corners outside the rounded shape
            // must stay clear.
            cell.picture.fill(Qt::transparent);
            QPainter picture(&cell.picture);
            paintCell(picture, cell);
        }
        painter.drawImage(cell.rect.topLeft(), cell.picture);
    }
}
