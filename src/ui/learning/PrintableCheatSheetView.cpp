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

QColor black(qreal opacity)
{
    return QColor(0, 0, 0, qRound(opacity * 255));
}

// The header row: symbol, name, a flexible space, and one text at the trailing edge.
struct HeaderMetrics
{
    qreal symbolSize;
    qreal nameSize;
    qreal trailingSize;
    qreal trailingOpacity;
    qreal spacing;
};

constexpr HeaderMetrics kWalletHeader{10, 9, 6, 0.4, 4};
constexpr HeaderMetrics kPageHeader{22, 18, 11, 0.6, 10};

namespace wallet {
constexpr qreal kPadding = 11;
constexpr qreal kSpacing = 6;
constexpr qreal kRuleHeight = 0.75;
constexpr qreal kRuleOpacity = 0.25;
constexpr qreal kColumnSpacing = 10;
constexpr qreal kRowSpacing = 9;
constexpr qreal kTitleSize = 7.5;
constexpr qreal kMinimumTitleScale = 0.6;
constexpr qreal kTitleSpacing = 2;
}  // namespace wallet

namespace page {
constexpr qreal kPadding = 28;
constexpr qreal kSpacing = 18;
constexpr qreal kRuleHeight = 1;
constexpr qreal kRuleOpacity = 0.2;
constexpr qreal kColumnSpacing = 12;
constexpr qreal kRowSpacing = 10;
constexpr qreal kCellPadding = 9;
constexpr qreal kCellSpacing = 8;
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

constexpr const char *kWalletEssentialIDs[] = {"copy", "paste", "undo", "save", "spotlight", "close-window"};

QString makerHost()
{
    return QStringLiteral(KAVRINO_MAKER_HOST);
}

}  // namespace

PrintableCheatSheetView::PrintableCheatSheetView(QList<Shortcut> shortcuts, CheatSheetSize size)
    : m_shortcuts(std::move(shortcuts)), m_size(size)
{}

QFont PrintableCheatSheetView::paperFont(qreal size, QFont::Weight weight, const QPaintDevice &device)
{
    QFont font = Theme::font(size, weight);
    // Sized for the device's resolution, so that a painter whose unit is a point draws it at size
    // points on a PDF writer, a printer and an image alike.
    font.setPointSizeF(size * 72.0 / device.logicalDpiY());
    // Unhinted advances are the same on every device, so a layout made for one fits on another.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
    return font;
}

QList<Shortcut> PrintableCheatSheetView::walletEntries()
{
    const QList<Shortcut> &library = ShortcutLibrary::all(Localization::shared().language());
    QList<Shortcut> entries;
    for (const char *id : kWalletEssentialIDs) {
        const QString wanted = QString::fromLatin1(id);
        const auto found = std::find_if(library.cbegin(), library.cend(),
                                        [&](const Shortcut &shortcut) { return shortcut.id() == wanted; });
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

void PrintableCheatSheetView::layOut(const QPaintDevice &device)
{
    m_items.clear();
    m_laidOutDpi = device.logicalDpiY();
    if (m_size == CheatSheetSize::wallet)
        layOutWallet(device);
    else
        layOutPage(device);
}

qreal PrintableCheatSheetView::addHeader(qreal top, qreal width, const QPaintDevice &device)
{
    const bool isWallet = m_size == CheatSheetSize::wallet;
    const HeaderMetrics &m = isWallet ? kWalletHeader : kPageHeader;
    const qreal left = isWallet ? wallet::kPadding : page::kPadding;
    const QFont nameFont = paperFont(m.nameSize, QFont::Bold, device);
    const QFont trailingFont = paperFont(m.trailingSize, QFont::Normal, device);
    const QString name = QStringLiteral("Kavrino");
    const QString trailing = isWallet ? makerHost()
                                      : tr2(QStringLiteral("Essential Keyboard Shortcuts"),
                                            QStringLiteral("Nejdůležitější klávesové zkratky"));
    const QFontMetricsF nameMetrics(nameFont, &device);
    const QFontMetricsF trailingMetrics(trailingFont, &device);
    const qreal height = std::max({m.symbolSize, nameMetrics.height(), trailingMetrics.height()});

    Item symbol;
    symbol.kind = Item::Kind::symbol;
    symbol.symbol = Icons::Symbol::commandSquareFill;
    symbol.rect = QRectF(left, top + (height - m.symbolSize) / 2, m.symbolSize, m.symbolSize);
    symbol.color = Qt::black;
    m_items.append(symbol);

    Item nameText;
    nameText.kind = Item::Kind::text;
    nameText.text = name;
    nameText.font = nameFont;
    nameText.color = Qt::black;
    nameText.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const qreal nameLeft = symbol.rect.right() + m.spacing;
    nameText.rect = QRectF(nameLeft, top, nameMetrics.horizontalAdvance(name), height);
    m_items.append(nameText);

    Item trailingText;
    trailingText.kind = Item::Kind::text;
    trailingText.font = trailingFont;
    trailingText.color = black(m.trailingOpacity);
    trailingText.flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    // The flexible space gives way first; then the trailing text is cut short.
    const qreal room = std::max<qreal>(0, left + width - (nameText.rect.right() + 2 * m.spacing));
    trailingText.text = trailingMetrics.elidedText(trailing, Qt::ElideRight, room);
    trailingText.rect = QRectF(left + width - room, top, room, height);
    m_items.append(trailingText);
    return top + height;
}

void PrintableCheatSheetView::layOutWallet(const QPaintDevice &device)
{
    using namespace wallet;
    m_sheetSize = CheatSheetSizes::pageSize(m_size);
    const qreal width = m_sheetSize.width() - 2 * kPadding;
    qreal y = addHeader(kPadding, width, device) + kSpacing;

    Item rule;
    rule.kind = Item::Kind::fill;
    rule.rect = QRectF(kPadding, y, width, kRuleHeight);
    rule.color = black(kRuleOpacity);
    m_items.append(rule);
    y += kRuleHeight + kSpacing;

    const qreal columnWidth = (width - kColumnSpacing) / 2;
    const QFont titleFont = paperFont(kTitleSize, QFont::Medium, device);
    const qreal titleHeight = QFontMetricsF(titleFont, &device).height();
    const QList<Shortcut> entries = walletEntries();
    for (qsizetype start = 0; start < entries.size(); start += 2) {
        qreal rowHeight = 0;
        QList<Item> cells;
        for (qsizetype i = start; i < std::min(start + 2, entries.size()); ++i) {
            const Shortcut &entry = entries[i];
            const qreal x = kPadding + (i - start) * (columnWidth + kColumnSpacing);
            // One line, shrunk down to 0.6 of its size to fit the column, then cut short.
            QFont font = titleFont;
            const qreal advance = QFontMetricsF(font, &device).horizontalAdvance(entry.title());
            if (advance > columnWidth) {
                const qreal scale = std::max(kMinimumTitleScale, columnWidth / advance);
                font = paperFont(kTitleSize * scale, QFont::Medium, device);
            }
            Item title;
            title.kind = Item::Kind::text;
            title.font = font;
            title.color = Qt::black;
            title.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            title.text = QFontMetricsF(font, &device).elidedText(entry.title(), Qt::ElideRight, columnWidth);
            title.rect = QRectF(x, y, columnWidth, titleHeight);
            Item caps;
            caps.kind = Item::Kind::caps;
            caps.caps = PrintKeyCaps(entry.keys(), true, device);
            caps.rect = QRectF(QPointF(x, title.rect.bottom() + kTitleSpacing), caps.caps.size());
            rowHeight = std::max(rowHeight, caps.rect.bottom() - y);
            cells << title << caps;
        }
        m_items.append(cells);
        y += rowHeight + kRowSpacing;
    }
}

void PrintableCheatSheetView::layOutPage(const QPaintDevice &device)
{
    using namespace page;
    const qreal pageWidth = CheatSheetSizes::pageSize(m_size).width();
    const qreal width = pageWidth - 2 * kPadding;
    qreal y = addHeader(kPadding, width, device) + kSpacing;

    Item rule;
    rule.kind = Item::Kind::fill;
    rule.rect = QRectF(kPadding, y, width, kRuleHeight);
    rule.color = black(kRuleOpacity);
    m_items.append(rule);
    y += kRuleHeight + kSpacing;

    const qreal columnWidth = (width - kColumnSpacing) / 2;
    const qreal contentWidth = columnWidth - 2 * kCellPadding;
    const QFont titleFont = paperFont(kTitleSize, QFont::Medium, device);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const int wrap = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    qreal gridHeight = 0;
    for (qsizetype start = 0; start < m_shortcuts.size(); start += 2) {
        struct Cell
        {
            Item border, title, caps;
        };
        QList<Cell> cells;
        qreal rowHeight = 0;
        for (qsizetype i = start; i < std::min(start + 2, m_shortcuts.size()); ++i) {
            const Shortcut &shortcut = m_shortcuts[i];
            Cell cell;
            cell.caps.kind = Item::Kind::caps;
            cell.caps.caps = PrintKeyCaps(shortcut.keys(), false, device);
            const QSizeF capsSize = cell.caps.caps.size();
            // Title, a flexible space of at least 6 points, keys; 8 points between the three.
            const qreal gaps =
                capsSize.isEmpty() ? kCellSpacing + kMinimumGap : 2 * kCellSpacing + kMinimumGap;
            const qreal titleWidth = std::max(kMinimumTitleWidth, contentWidth - capsSize.width() - gaps);
            const QRectF titleBounds =
                titleMetrics.boundingRect(QRectF(0, 0, titleWidth, 1e6), wrap, shortcut.title());
            const qreal contentHeight = std::max(titleBounds.height(), capsSize.height());
            cell.title.kind = Item::Kind::text;
            cell.title.text = shortcut.title();
            cell.title.font = titleFont;
            cell.title.color = Qt::black;
            cell.title.flags = wrap;
            cell.title.rect = QRectF(0, 0, titleWidth, contentHeight);
            cell.caps.rect = QRectF(
                QPointF(contentWidth - capsSize.width(), (contentHeight - capsSize.height()) / 2), capsSize);
            cell.border.kind = Item::Kind::outline;
            cell.border.rect = QRectF(0, 0, columnWidth, contentHeight + 2 * kCellPadding);
            cell.border.radius = kCellRadius;
            cell.border.color = black(kCellBorderOpacity);
            rowHeight = std::max(rowHeight, cell.border.rect.height());
            cells.append(cell);
        }
        // Each cell keeps its own height, centred in the row.
        for (qsizetype c = 0; c < cells.size(); ++c) {
            Cell &cell = cells[c];
            const QPointF cellOrigin(kPadding + c * (columnWidth + kColumnSpacing),
                                     y + (rowHeight - cell.border.rect.height()) / 2);
            const QPointF contentOrigin = cellOrigin + QPointF(kCellPadding, kCellPadding);
            cell.border.rect.translate(cellOrigin);
            cell.title.rect.translate(contentOrigin);
            cell.caps.rect.translate(contentOrigin);
            m_items << cell.border << cell.title << cell.caps;
        }
        gridHeight += rowHeight + (start > 0 ? kRowSpacing : 0);
        y += rowHeight + kRowSpacing;
    }
    y = rule.rect.bottom() + kSpacing + gridHeight + kSpacing + kFooterExtraSpace;

    const QFont footerFont = paperFont(kFooterSize, QFont::Normal, device);
    const QFontMetricsF footerMetrics(footerFont, &device);
    Item footer;
    footer.kind = Item::Kind::text;
    footer.font = footerFont;
    footer.color = black(kFooterOpacity);
    footer.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    footer.text = footerMetrics.elidedText(
        tr2(QStringLiteral("Made with Kavrino — "), QStringLiteral("Vytvořeno aplikací Kavrino — ")) +
            makerHost(),
        Qt::ElideRight, width);
    footer.rect = QRectF(kPadding, y, width, footerMetrics.height());
    m_items.append(footer);
    y = footer.rect.bottom() + kPadding;

    m_sheetSize = QSizeF(pageWidth, std::ceil(y));
}

void PrintableCheatSheetView::paint(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device)
        return;
    if (m_laidOutDpi != device->logicalDpiY())
        layOut(*device);
    const QRectF sheet(QPointF(0, 0), m_sheetSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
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
                item.caps.paint(painter, item.rect.topLeft());
                break;
        }
    }
    painter.restore();
}
