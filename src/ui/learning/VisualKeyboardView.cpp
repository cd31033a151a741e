#include "ui/learning/VisualKeyboardView.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/Theme.h"
#include "ui/learning/KeyCapButton.h"
#include "ui/learning/PageScrollArea.h"
#include "ui/library/ModifierFilterBar.h"
#include "ui/library/ShortcutCard.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageSpacing = 20;
constexpr int kPagePadding = 22;
constexpr int kKeyboardPadding = 18;
constexpr int kRowSpacing = 7;
constexpr int kKeySpacing = 6;

// The tokens that the filtered shortcuts use.
QSet<QString> tokensOf(const QList<Shortcut> &shortcuts)
{
    QSet<QString> tokens;
    for (const Shortcut &shortcut : shortcuts) {
        for (const QString &key : shortcut.keys())
            tokens.insert(key);
    }
    return tokens;
}

}  // namespace

// The matches as cards in as many columns of at least 240 points as fit, sharing the width.
// Each card keeps room around it for its shadow; the grid leaves that room at its edges.
class VisualKeyboardView::CardGrid : public QWidget
{
public:
    explicit CardGrid(QWidget *parent) : QWidget(parent)
    {
        // The page's padding, with room for the cards' shadows inside it.
        const QMargins room = ShortcutCard::outerMargins();
        setContentsMargins(kPagePadding, room.top(), kPagePadding, room.bottom());
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Category names change with the language.
        connect(&Localization::shared(), &Localization::languageChanged, this, [this] { m_heights.clear(); });
    }

    QList<ShortcutCard *> cards;

    static int columnCount(int width)
    {
        return std::max(1, int(std::floor(qreal(width + kGridSpacing) / (kMinColumnWidth + kGridSpacing))));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override
    {
        const int width = 3 * kMinColumnWidth + 2 * kGridSpacing + horizontalMargins();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(kMinColumnWidth + horizontalMargins(), 0); }

    void relayout()
    {
        updateGeometry();
        place(width(), true);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    int horizontalMargins() const { return contentsMargins().left() + contentsMargins().right(); }

    // A card's height for a column width. The layout asks for the grid's height several times
    // per pass, and laying a card's text out is what costs.
    int cardHeight(const Shortcut &shortcut, int width) const
    {
        const auto key = std::make_pair(shortcut, width);
        auto it = m_heights.constFind(key);
        if (it == m_heights.cend()) {
            if (m_heights.size() > 256)
                m_heights.clear();
            it = m_heights.insert(key, qCeil(ShortcutCard::layout(shortcut, width).height));
        }
        return *it;
    }

    // Lays the cards out for the width; returns the height it takes.
    int place(int width, bool apply) const
    {
        const QMargins room = ShortcutCard::outerMargins();
        const QMargins margins = contentsMargins();
        const int inner = std::max(1, width - horizontalMargins());
        const int columns = columnCount(inner);
        const qreal columnWidth = qreal(inner - (columns - 1) * kGridSpacing) / columns;
        qreal top = margins.top();
        for (qsizetype start = 0; start < cards.size(); start += columns) {
            const qsizetype end = std::min(cards.size(), start + columns);
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, cardHeight(cards[i]->shortcut(), qRound(columnWidth)));
            if (apply) {
                // A card's widget reaches past its card by the room for the shadow.
                for (qsizetype i = start; i < end; ++i) {
                    const qreal left = margins.left() + (i - start) * (columnWidth + kGridSpacing);
                    cards[i]->setGeometry(qRound(left) - room.left(), qRound(top) - room.top(),
                                          qRound(columnWidth) + room.left() + room.right(),
                                          rowHeight + room.top() + room.bottom());
                }
            }
            top += rowHeight + kGridSpacing;
        }
        if (!cards.isEmpty())
            top -= kGridSpacing;
        return qCeil(top) + margins.bottom();
    }

    mutable QHash<std::pair<Shortcut, int>, int> m_heights;
};

VisualKeyboardView::VisualKeyboardView(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    QWidget *content = PageScrollArea::fill(this);

    auto *page = new QVBoxLayout(content);
    // The side padding is each row's own: the keyboard may use it when the page is at its narrowest
    // (the window's smallest width leaves the keyboard no more room), the way the space bar keeps
    // its width.
    page->setContentsMargins(0, kPagePadding, 0, kPagePadding);
    page->setSpacing(kPageSpacing);

    m_intro = Theme::plainLabel(Theme::body(), content, Theme::secondary(this));
    m_intro->setAlignment(Qt::AlignHCenter);
    m_intro->setWordWrap(true);
    m_intro->setContentsMargins(kPagePadding, 0, kPagePadding, 0);
    page->addWidget(m_intro);

    m_keyboard = new GlassSurface(false, content);
    auto *keyRows = new QVBoxLayout(m_keyboard);
    keyRows->setContentsMargins(kKeyboardPadding, kKeyboardPadding, kKeyboardPadding, kKeyboardPadding);
    keyRows->setSpacing(kRowSpacing);
    for (const QStringList &tokens : rows()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(kKeySpacing);
        for (const QString &token : tokens) {
            auto *cap = new KeyCapButton(token, m_keyboard);
            connect(cap, &QAbstractButton::clicked, this, [this, token] { select(token); });
            row->addWidget(cap, 0, Qt::AlignVCenter);
            m_caps.append(cap);
        }
        keyRows->addLayout(row);
        keyRows->setAlignment(row, Qt::AlignHCenter);
    }
    m_keyboard->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    page->addWidget(m_keyboard, 0, Qt::AlignHCenter);

    m_filterBar = new ModifierFilterBar(model, content);
    m_filterBar->setContentsMargins(kPagePadding, 0, kPagePadding, 0);
    page->addWidget(m_filterBar);

    m_grid = new CardGrid(content);
    page->addWidget(m_grid);
    page->addStretch(1);

    // Fires for every input of the filtered list: filters, search, favourites, the UI language.
    connect(&m_model, &AppModel::resultsChanged, this, &VisualKeyboardView::refresh);
    refresh();
}

VisualKeyboardView::~VisualKeyboardView() = default;

QString VisualKeyboardView::pageTitle()
{
    return tr2(QStringLiteral("Visual Keyboard"), QStringLiteral("Vizuální klávesnice"));
}

const QList<QStringList> &VisualKeyboardView::rows()
{
    static const QList<QStringList> keys = {
        {u"Esc"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"−"_s,
         u"="_s},
        {u"Tab"_s, u"Q"_s, u"W"_s, u"E"_s, u"R"_s, u"T"_s, u"Y"_s, u"U"_s, u"I"_s, u"O"_s, u"P"_s, u"["_s,
         u"]"_s},
        {u"⇧"_s, u"A"_s, u"S"_s, u"D"_s, u"F"_s, u"G"_s, u"H"_s, u"J"_s, u"K"_s, u"L"_s, u";"_s, u"'"_s},
        {u"Fn"_s, u"⌃"_s, u"⌥"_s, u"⌘"_s, u"Space"_s, u"⌘"_s, u"⌥"_s, u"←"_s, u"↑"_s, u"↓"_s, u"→"_s},
    };
    return keys;
}

QList<Shortcut> VisualKeyboardView::matches() const
{
    const QList<Shortcut> filtered = m_model.filtered();
    if (!m_selectedKey)
        return filtered;
    QList<Shortcut> result;
    for (const Shortcut &shortcut : filtered) {
        if (shortcut.keys().contains(*m_selectedKey))
            result.append(shortcut);
    }
    return result;
}

bool VisualKeyboardView::isAvailable(const QString &token) const
{
    if (m_model.modifierFilters().isEmpty())
        return false;
    for (const Shortcut &shortcut : m_model.filtered()) {
        if (shortcut.keys().contains(token))
            return true;
    }
    return false;
}

QList<ShortcutCard *> VisualKeyboardView::cards() const
{
    return m_grid->cards;
}

QWidget *VisualKeyboardView::grid() const
{
    return m_grid;
}

void VisualKeyboardView::select(const QString &token)
{
    if (m_selectedKey == token)
        m_selectedKey.reset();
    else
        m_selectedKey = token;
    refresh();
}

void VisualKeyboardView::toggleFavorite(qsizetype index)
{
    if (index < m_grid->cards.size())
        m_model.toggleFavorite(m_grid->cards[index]->shortcut());
}

void VisualKeyboardView::refresh()
{
    m_intro->setText(tr2(QStringLiteral("Click a key to discover every shortcut that uses it."),
                         QStringLiteral("Klikni na klávesu a objev všechny zkratky, které ji používají.")));

    // One pass over the filtered list serves every cap and the grid.
    const QList<Shortcut> filtered = m_model.filtered();
    const QSet<QString> used = m_model.modifierFilters().isEmpty() ? QSet<QString>() : tokensOf(filtered);
    for (KeyCapButton *cap : std::as_const(m_caps))
        cap->setState(m_selectedKey == cap->token(), used.contains(cap->token()));

    QList<Shortcut> shown;
    for (const Shortcut &shortcut : filtered) {
        if (shown.size() == kMaxCards)
            break;
        if (!m_selectedKey || shortcut.keys().contains(*m_selectedKey))
            shown.append(shortcut);
    }
    QList<ShortcutCard *> &cards = m_grid->cards;
    while (cards.size() > shown.size())
        delete cards.takeLast();
    const QSet<QString> &favorites = m_model.favorites();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool favorite = favorites.contains(shown[i].id());
        if (i < cards.size()) {
            cards[i]->setShortcut(shown[i], favorite);
            continue;
        }
        // The star acts on whatever the card at that place shows at the time of the click.
        auto *card = new ShortcutCard(
            shown[i], favorite, [this, i] { toggleFavorite(i); }, m_grid);
        cards.append(card);
        card->show();
    }
    m_grid->relayout();
}
