/*
 * Lays a cheat sheet out as a flat list of drawing items in points, then replays that list onto a
 * painter. The heading goes in first, then the cells in rows of two, and on pages a footer; cell
 * builders work from their own corner, and the layout shifts their items into place. Asking for
 * the sheet size always lays out anew, while painting reuses the last layout unless the device's
 * vertical resolution differs. A change of language therefore shows only after the next layout.
 */
#include "ui/learning/PrintableCheatSheetView.h"

#include "BuildConfig.h"
#include "model/Localization.h"
#include "model/ShortcutLibrary.h"
#include "ui/common/Theme.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The opacity becomes an alpha from 0 to 255, so 0.25 gives 64.
QColor black(qreal opacity)
{
    return QColor(0, 0, 0, qRound(opacity * 255));
}

// What the wallet card and the pages share in their shape: padding, the header row (symbol, name,
// a flexible space, one text at the trailing edge), the rule under it, and a grid of two columns.
struct Heading
{
    qreal padding;
    // Used both above and below the rule, and again on pages as part of the gap before the footer.
    qreal spacing;
    qreal symbolSize;
    qreal nameSize;
    qreal trailingSize;
    qreal trailingOpacity;
    // Counted once between symbol and name, and twice between name and trailing text, around the
    // flexible space.
    qreal headerSpacing;
    qreal ruleHeight;
    qreal ruleOpacity;
    qreal columnSpacing;
    qreal rowSpacing;
};

constexpr Heading kWallet{11, 6, 10, 9, 6, 0.4, 4, 0.75, 0.25, 10, 9};
constexpr Heading kPage{28, 18, 22, 18, 11, 0.6, 10, 1, 0.2, 12, 10};

namespace wallet {
constexpr qreal kTitleSize = 7.5;
constexpr qreal kMinimumTitleScale = 0.6;
constexpr qreal kTitleSpacing = 2;
}  // namespace wallet

namespace page {
constexpr qreal kCellPadding = 9;
constexpr qreal kCellSpacing = 8;
// The least width of the flexible space between title and keys, on top of the spacing at its
// sides.
constexpr qreal kMinimumGap = 6;
constexpr qreal kCellRadius = 7;
constexpr qreal kCellBorderOpacity = 0.22;
constexpr qreal kTitleSize = 11.5;
// A title is never squeezed narrower than this, however wide its keys.
constexpr qreal kMinimumTitleWidth = 10;
constexpr qreal kFooterSize = 9;
constexpr qreal kFooterOpacity = 0.45;
constexpr qreal kFooterExtraSpace = 6;
}  // namespace page

// The order here is the order on the card, read row by row: copy and paste share the first row.
constexpr const char *kWalletEssentialIDs[] = {"copy", "paste", "undo", "save", "spotlight", "close-window"};

QString makerHost()
{
    return QStringLiteral(KAVRINO_MAKER_HOST);
}

}  // namespace

// Nothing is measured yet. The laid-out resolution starts at 0, so a first paint() without
// sheetSize() does the layout itself.
PrintableCheatSheetView::PrintableCheatSheetView(QList<Shortcut> shortcuts, CheatSheetSize size)
    : m_shortcuts(std::move(shortcuts)), m_size(size)
{}

// At 1200 dpi a size of 10 becomes 0.6 points, which is 10 device pixels. Metrics taken with this
// font on the same device therefore read directly as points, and the painter's own scale brings
// them up to real size.
QFont PrintableCheatSheetView::paperFont(qreal size, QFont::Weight weight, const QPaintDevice &device)
{
    QFont font = Theme::font(size, weight);
    // Sized for the device's resolution, so that a painter whose unit is a point draws it at size
    // points on a PDF writer, a printer and an image alike.
    font.setPointSizeF(size * 72.0 / device.logicalDpiY());
    // Unhinted advances are the same on every device, so a layout made for one fits on another.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Outlines keep the text sharp under the painter's scaling, and grey smoothing avoids coloured
    // fringes on paper.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
    return font;
}

QList<Shortcut> PrintableCheatSheetView::walletEntries()
{
    const QList<Shortcut> &library = ShortcutLibrary::all(Localization::shared().language());
    QList<Shortcut> entries;
    // One search for each id keeps this list's order rather than the library's.
    for (const char *id : kWalletEssentialIDs) {
        const QString wanted = QString::fromLatin1(id);
        const auto found = std::find_if(library.cbegin(), library.cend(),
                                        [&](const Shortcut &shortcut) { return shortcut.id() == wanted; });
        // An id that the library lacks is skipped and the later entries move up, so the result can
        // be shorter than the id list.
        if (found != library.cend())
            entries.append(*found);
    }
    return entries;
}

QSizeF PrintableCheatSheetView::sheetSize(const QPaintDevice &device)
{
    layOut(device);
    return m_sheetSize;
}

// Each row is built in two steps: its cells are measured first, then placed, because the vertical
// offset of a cell depends on the taller of the two.
void PrintableCheatSheetView::layOut(const QPaintDevice &device)
{
    // Must come before addHeading(), which appends to the same list.
    m_items.clear();
    m_laidOutDpi = device.logicalDpiY();
    const bool isWallet = m_size == CheatSheetSize::wallet;
    const Heading &m = isWallet ? kWallet : kPage;
    // A card 243 wide leaves 221 between its paddings, hence columns of 105.5; a page 595 wide
    // leaves 539, hence columns of 263.5.
    const qreal width = CheatSheetSizes::pageSize(m_size).width() - 2 * m.padding;
    const qreal gridTop = addHeading(width, device);
    const qreal columnWidth = (width - m.columnSpacing) / 2;
    const QList<Shortcut> entries = isWallet ? walletEntries() : m_shortcuts;
    qreal y = gridTop;
    for (qsizetype start = 0; start < entries.size(); start += 2) {
        if (start > 0)
            y += m.rowSpacing;
        QList<Cell> row;
        qreal rowHeight = 0;
        // With an odd number of entries the last row holds one cell, in the left column.
        for (qsizetype i = start; i < std::min(start + 2, entries.size()); ++i) {
            row.append(isWallet ? walletCell(entries[i], columnWidth, device)
                                : pageCell(entries[i], columnWidth, device));
            rowHeight = std::max(rowHeight, row.last().height);
        }
        // Each cell keeps its own height, centred in the row.
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QPointF origin(m.padding + c * (columnWidth + m.columnSpacing),
                                 y + (rowHeight - row[c].height) / 2);
            // Each item is copied so that it can be shifted. Moving the rectangle is enough for
            // key caps too, since paint() takes their origin from its top left corner.
            for (Item item : std::as_const(row[c].items)) {
                item.rect.translate(origin);
                m_items.append(item);
            }
        }
        y += rowHeight;
    }

    // The card keeps its fixed frame whatever height the rows reached; paint() clips to that
    // frame.
    if (isWallet) {
        m_sheetSize = CheatSheetSizes::pageSize(m_size);
        return;
    }
    // The footer starts 24 points below the last row, or below the heading's spacing when there
    // are no entries.
    y += m.spacing + page::kFooterExtraSpace;
    const QFont footerFont = paperFont(page::kFooterSize, QFont::Normal, device);
    const QFontMetricsF footerMetrics(footerFont, &device);
    const QString footer =
        tr2(QStringLiteral("Made with Kavrino — "), QStringLiteral("Vytvořeno aplikací Kavrino — ")) +
        makerHost();
    m_items.append(textItem(QRectF(m.padding, y, width, footerMetrics.height()),
                            footerMetrics.elidedText(footer, Qt::ElideRight, width), footerFont,
                            black(page::kFooterOpacity),
                            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine));
    y += footerMetrics.height() + m.padding;
    // Rounded up, never down, so that neither the page size nor the clip in paint() cuts into the
    // bottom padding: 602.3 becomes 603.
    m_sheetSize = QSizeF(CheatSheetSizes::pageSize(m_size).width(), std::ceil(y));
}

PrintableCheatSheetView::Item PrintableCheatSheetView::textItem(const QRectF &rect, const QString &text,
                                                                const QFont &font, const QColor &color,
                                                                int flags)
{
    Item item;
    item.kind = Item::Kind::text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.color = color;
    item.flags = flags;
    return item;
}

// Places symbol, name and trailing text in one band as high as the tallest of them, each centred
// vertically, with the rule below. The result is a position on the sheet, not a height, so the
// grid can start right there.
qreal PrintableCheatSheetView::addHeading(qreal width, const QPaintDevice &device)
{
    const Heading &m = m_size == CheatSheetSize::wallet ? kWallet : kPage;
    const QFont nameFont = paperFont(m.nameSize, QFont::Bold, device);
    const QFont trailingFont = paperFont(m.trailingSize, QFont::Normal, device);
    const QFontMetricsF nameMetrics(nameFont, &device);
    const QFontMetricsF trailingMetrics(trailingFont, &device);
    const qreal top = m.padding;
    const qreal height = std::max({m.symbolSize, nameMetrics.height(), trailingMetrics.height()});

    Item symbol;
    symbol.kind = Item::Kind::symbol;
    symbol.symbol = Icons::Symbol::commandSquareFill;
    symbol.rect = QRectF(m.padding, top + (height - m.symbolSize) / 2, m.symbolSize, m.symbolSize);
    symbol.color = Qt::black;
    m_items.append(symbol);

    const QString name = QStringLiteral("Kavrino");
    const qreal nameLeft = symbol.rect.right() + m.headerSpacing;
    const QRectF nameRect(nameLeft, top, nameMetrics.horizontalAdvance(name), height);
    const int line = Qt::AlignVCenter | Qt::TextSingleLine;
    m_items.append(textItem(nameRect, name, nameFont, Qt::black, Qt::AlignLeft | line));

    // The wallet card names the maker's address, a page what it holds. The flexible space gives
    // way first; then the text is cut short.
    const QString trailing = m_size == CheatSheetSize::wallet
                                 ? makerHost()
                                 : tr2(QStringLiteral("Essential Keyboard Shortcuts"),
                                       QStringLiteral("Nejdůležitější klávesové zkratky"));
    // On the card the trailing text must end at 232. A name 40 wide would run from 25 to 65, and
    // two spacings of 4 then leave 159 for it. The lower bound of 0 keeps the rectangle from
    // getting a negative width when the name takes up the whole row.
    const qreal room = std::max<qreal>(0, m.padding + width - (nameRect.right() + 2 * m.headerSpacing));
    m_items.append(textItem(QRectF(m.padding + width - room, top, room, height),
                            trailingMetrics.elidedText(trailing, Qt::ElideRight, room), trailingFont,
                            black(m.trailingOpacity), Qt::AlignRight | line));

    Item rule;
    rule.kind = Item::Kind::fill;
    rule.rect = QRectF(m.padding, top + height + m.spacing, width, m.ruleHeight);
    rule.color = black(m.ruleOpacity);
    m_items.append(rule);
    return rule.rect.bottom() + m.spacing;
}

PrintableCheatSheetView::Cell PrintableCheatSheetView::walletCell(const Shortcut &entry, qreal width,
                                                                  const QPaintDevice &device)
{
    using namespace wallet;
    // One line, shrunk down to 0.6 of its size to fit the column, then cut short.
    QFont font = paperFont(kTitleSize, QFont::Medium, device);
    // Taken before any shrinking, so the keys of two neighbouring cells start at the same height
    // even when only one title was reduced.
    const qreal lineHeight = QFontMetricsF(font, &device).height();
    const qreal advance = QFontMetricsF(font, &device).horizontalAdvance(entry.title());
    // In a column of 105.5, a title 150 wide is set at about 0.7 of its size and fits; one 200
    // wide would need 0.53, so it stops at 0.6, or 4.5 points, and is elided.
    if (advance > width)
        font = paperFont(kTitleSize * std::max(kMinimumTitleScale, width / advance), QFont::Medium, device);
    Cell cell;
    cell.items.append(textItem(QRectF(0, 0, width, lineHeight),
                               QFontMetricsF(font, &device).elidedText(entry.title(), Qt::ElideRight, width),
                               font, Qt::black, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine));
    Item caps;
    caps.kind = Item::Kind::caps;
    caps.caps = PrintKeyCaps(entry.keys(), true, device);
    caps.rect = QRectF(QPointF(0, lineHeight + kTitleSpacing), caps.caps.size());
    cell.items.append(caps);
    cell.height = caps.rect.bottom();
    return cell;
}

// The keys are measured first because they keep their full width; the title gets what is left and
// wraps, which in turn decides the height of the cell.
PrintableCheatSheetView::Cell PrintableCheatSheetView::pageCell(const Shortcut &shortcut, qreal width,
                                                                const QPaintDevice &device)
{
    using namespace page;
    const qreal content = width - 2 * kCellPadding;
    Item caps;
    caps.kind = Item::Kind::caps;
    caps.caps = PrintKeyCaps(shortcut.keys(), false, device);
    const QSizeF capsSize = caps.caps.size();
    // Title, a flexible space of at least 6 points, keys; 8 points between the three.
    const qreal gaps = capsSize.isEmpty() ? kCellSpacing + kMinimumGap : 2 * kCellSpacing + kMinimumGap;
    // With a content width of 245.5 and keys 60 wide, the title wraps at 163.5.
    const qreal titleWidth = std::max(kMinimumTitleWidth, content - capsSize.width() - gaps);
    const QFont font = paperFont(kTitleSize, QFont::Medium, device);
    const int wrap = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    // The huge height leaves wrapping bound by width alone, so the result is the full height of
    // the wrapped title. Font and flags must match those of the text item below, or the lines
    // could break differently when drawn.
    const qreal titleHeight = QFontMetricsF(font, &device)
                                  .boundingRect(QRectF(0, 0, titleWidth, 1e6), wrap, shortcut.title())
                                  .height();
    const qreal contentHeight = std::max(titleHeight, capsSize.height());

    Cell cell;
    cell.height = contentHeight + 2 * kCellPadding;
    Item border;
    border.kind = Item::Kind::outline;
    border.rect = QRectF(0, 0, width, cell.height);
    border.radius = kCellRadius;
    border.color = black(kCellBorderOpacity);
    // Added before title and keys, since items are painted in list order.
    cell.items.append(border);
    cell.items.append(textItem(QRectF(kCellPadding, kCellPadding, titleWidth, contentHeight),
                               shortcut.title(), font, Qt::black, wrap));
    // Keys sit against the right padding and are centred beside a title of several lines.
    caps.rect = QRectF(QPointF(kCellPadding + content - capsSize.width(),
                               kCellPadding + (contentHeight - capsSize.height()) / 2),
                       capsSize);
    cell.items.append(caps);
    return cell;
}

// The caller sets the scale and position beforehand, so that one painter unit is a point and (0,
// 0) is the sheet's corner. Pen, brush, font and clip all change along the way, hence the save and
// restore around the drawing.
void PrintableCheatSheetView::paint(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device)
        return;
    // Fonts in the items are sized for one resolution; on a device with another they would come
    // out too large or too small for their rectangles.
    if (m_laidOutDpi != device->logicalDpiY())
        layOut(*device);
    const QRectF sheet(QPointF(0, 0), m_sheetSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Intersecting keeps a clip the caller has already set instead of widening it to the sheet.
    painter.setClipRect(sheet, Qt::IntersectClip);
    painter.fillRect(sheet, Qt::white);
    for (const Item &item : m_items) {
        switch (item.kind) {
            case Item::Kind::fill:
                painter.fillRect(item.rect, item.color);
                break;
            case Item::Kind::outline:
                painter.setPen(QPen(item.color, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(item.rect, item.radius, item.radius);
                break;
            case Item::Kind::text:
                painter.setPen(item.color);
                painter.setFont(item.font);
                painter.drawText(item.rect, item.flags, item.text);
                break;
            case Item::Kind::symbol:
                Icons::paint(painter, item.symbol, item.rect, item.color);
                break;
            case Item::Kind::caps:
                // The row has its own measured boxes, so only the corner of the item's rectangle
                // matters here.
                item.caps.paint(painter, item.rect.topLeft());
                break;
        }
    }
    painter.restore();
}
