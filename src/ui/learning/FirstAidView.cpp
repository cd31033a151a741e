/*
 * Shows a page of situations, each a card with tiles for the shortcuts that help, and a last card
 * with notes on startup and recovery. groups() is the one table of situations, and shortcuts()
 * looks up the records for its ids in the library. The constructor uses both to create the cards
 * and tiles, but leaves their texts empty; refresh() calls both again in the current language and
 * writes the results by position. That pairing needs the same order of situations and shortcuts in
 * each language. A language change runs refresh() and creates no widgets.
 */
#include "ui/learning/FirstAidView.h"

#include "model/Localization.h"
#include "model/ShortcutLibrary.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/Theme.h"
#include "ui/learning/FaintPanel.h"
#include "ui/learning/PageScrollArea.h"
#include "ui/learning/SymbolLabel.h"
#include "ui/learning/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 850;
constexpr int kPagePadding = 22;
constexpr int kPageSpacing = 14;
constexpr int kCardPadding = 17;
constexpr int kCardSpacing = 12;
constexpr int kRecoverySpacing = 10;
constexpr int kTilePadding = 12;
constexpr int kTileSpacing = 7;
constexpr qreal kTileRadius = 10;
constexpr qreal kTitle2Size = 17;
constexpr qreal kSubheadlineSize = 11;

// Returns the card for the caller to place and hands its layout back through stack. The parent
// owns the card, and the card owns the layout.
QWidget *card(QWidget *parent, int spacing, QVBoxLayout *&stack)
{
    auto *surface = new GlassSurface(false, parent);
    stack = new QVBoxLayout(surface);
    stack->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    stack->setSpacing(spacing);
    return surface;
}

}  // namespace

FirstAidView::FirstAidView(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    QWidget *content = PageScrollArea::fill(this);

    // This layout exists to hold the one column: in a window wider than 850 pixels the column
    // stops growing and the rest becomes margin on both sides.
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(kMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // No alignment: limited to its maximum width, the column stands centred, and its height for
    // that width is the one the page is made as tall as.
    centring->addWidget(column);

    auto *page = new QVBoxLayout(column);
    page->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    page->setSpacing(kPageSpacing);
    m_heading = Theme::plainLabel(Theme::font(kTitle2Size, QFont::Bold), column);
    page->addWidget(m_heading);
    m_intro = new WrappedLabel(Theme::body(), Qt::AlignLeft, column, Theme::secondary(this));
    page->addWidget(m_intro);

    // Cards are appended in the order of groups(), which refresh() relies on to match m_cards[i]
    // with situation i.
    for (const Situation &situation : groups()) {
        Card entry;
        QVBoxLayout *stack = nullptr;
        entry.widget = card(column, kCardSpacing, stack);
        // The object names of cards and tiles are the ids of situation and shortcut, so they stay
        // the same when the language changes.
        entry.widget->setObjectName(situation.id);
        // The symbol is set here for good; refresh() changes only the title's text.
        entry.title = new SymbolLabel(situation.symbol, Theme::headline(), entry.widget);
        stack->addWidget(entry.title);
        auto *tiles = new QHBoxLayout;
        // The number of tiles is settled here, by how many of the ids the library has at this
        // moment; later refreshes neither add nor remove any.
        for (const Shortcut &shortcut : shortcuts(situation)) {
            Tile tile;
            tile.widget = new FaintPanel(kTileRadius, entry.widget);
            tile.widget->setObjectName(shortcut.id());
            tile.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto *tileStack = new QVBoxLayout(tile.widget);
            tileStack->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
            tileStack->setSpacing(kTileSpacing);
            tile.title =
                new WrappedLabel(Theme::font(kSubheadlineSize, QFont::DemiBold), Qt::AlignLeft, tile.widget);
            tileStack->addWidget(tile.title);
            tile.keys = new KeyCaps({}, false, tile.widget);
            tileStack->addWidget(tile.keys, 0, Qt::AlignLeft);
            tile.detail =
                new WrappedLabel(Theme::caption(), Qt::AlignLeft, tile.widget, Theme::secondary(this));
            tileStack->addWidget(tile.detail);
            // Takes up the spare height, so the texts of a short tile stay at the top when a
            // neighbour in the same card is taller.
            tileStack->addStretch(1);
            // The tiles of a card share its width.
            tiles->addWidget(tile.widget, 1);
            entry.tiles.append(tile);
        }
        // The row of tiles has no parent until now; adding it to the card's stack gives it one.
        stack->addLayout(tiles);
        page->addWidget(entry.widget);
        m_cards.append(entry);
    }

    QVBoxLayout *recovery = nullptr;
    // The call to card() also sets recovery, so it must run before anything is added to that
    // layout.
    page->addWidget(card(column, kRecoverySpacing, recovery));
    // Built with the column as parent; adding it to the recovery layout moves it into the card,
    // and the same goes for the notes below.
    m_recoveryTitle =
        new SymbolLabel(LearningIcons::Symbol::exclamationmarkShieldFill, Theme::headline(), column);
    m_recoveryTitle->setColor(Theme::orange());
    recovery->addWidget(m_recoveryTitle);
    // The order matters: refresh() addresses the notes by index, with 0 the advice to shut down
    // first, 1 the steps by type of Mac and 2 the warning. The first entry's default QColor is an
    // invalid one, so that note names no colour of its own.
    const QList<std::pair<QFont, QColor>> notes = {
        {Theme::font(kSubheadlineSize), QColor()},
        {Theme::caption(), Theme::secondary(this)},
        {Theme::font(10, QFont::DemiBold), Theme::orange()},
    };
    for (const auto &[font, color] : notes) {
        QLabel *note = new WrappedLabel(font, Qt::AlignLeft, column, color);
        recovery->addWidget(note);
        m_recoveryNotes.append(note);
    }

    connect(&Localization::shared(), &Localization::languageChanged, this, &FirstAidView::refresh);
    // Gives the page its first texts, and so must follow the creation of the cards and all three
    // notes.
    refresh();
}

QString FirstAidView::pageTitle()
{
    return tr2(QStringLiteral("First Aid"), QStringLiteral("První pomoc"));
}

// Builds the table anew at each call, because the titles are in the language of that moment. Ids,
// symbols, order and the number of entries don't depend on the language. Each entry ends with the
// ids of its shortcuts, which must match ids in the library to produce a tile.
QList<FirstAidView::Situation> FirstAidView::groups()
{
    const Localization &l = Localization::shared();
    using Symbol = LearningIcons::Symbol;
    return {
        {QStringLiteral("unresponsive"),
         l.pick(QStringLiteral("App is not responding"), QStringLiteral("Aplikace nereaguje")),
         Icons::Symbol::exclamationmarkTriangleFill,
         {QStringLiteral("force-quit")}},
        {QStringLiteral("undo"),
         l.pick(QStringLiteral("I accidentally changed something"),
                QStringLiteral("Něco jsem omylem změnil")),
         Symbol::arrowUturnBackwardCircleFill,
         {QStringLiteral("undo"), QStringLiteral("redo")}},
        {QStringLiteral("find"),
         l.pick(QStringLiteral("I can't find a file or app"),
                QStringLiteral("Nemohu najít soubor nebo aplikaci")),
         Symbol::magnifyingglassCircleFill,
         {QStringLiteral("spotlight"), QStringLiteral("find")}},
        {QStringLiteral("capture"),
         l.pick(QStringLiteral("I need to capture my screen"),
                QStringLiteral("Potřebuji zachytit obrazovku")),
         Icons::Symbol::cameraViewfinder,
         {QStringLiteral("shot-area"), QStringLiteral("shot-tools")}},
        {QStringLiteral("switch"),
         l.pick(QStringLiteral("I want to get back to work fast"),
                QStringLiteral("Chci se rychle vrátit k práci")),
         Icons::Symbol::macwindowOnRectangle,
         {QStringLiteral("switch-app"), QStringLiteral("mission-control"), QStringLiteral("app-windows")}},
    };
}

// Walks the library and keeps what the situation asks for, so the result follows the library's
// order and not that of the items. An id the library doesn't have is left out without notice:
// three ids with one unknown give two shortcuts.
QList<Shortcut> FirstAidView::shortcuts(const Situation &situation)
{
    // A set for lookup only; the order of the items is lost here.
    const QSet<QString> ids(situation.items.begin(), situation.items.end());
    QList<Shortcut> result;
    for (const Shortcut &shortcut : ShortcutLibrary::all(Localization::shared().language())) {
        if (ids.contains(shortcut.id()))
            result.append(shortcut);
    }
    return result;
}

void FirstAidView::refresh()
{
    const Localization &l = Localization::shared();
    m_heading->setText(l.pick(QStringLiteral("What just happened?"), QStringLiteral("Co se právě stalo?")));
    m_intro->setText(l.pick(QStringLiteral("Pick a situation. Kavrino will suggest the fastest way out."),
                            QStringLiteral("Vyber situaci. Kavrino nabídne nejrychlejší cestu ven.")));
    // Fetched once for the whole loop. Its entries line up with m_cards because the constructor
    // made one card for each entry of the same table.
    const QList<Situation> situations = groups();
    for (int i = 0; i < m_cards.size(); ++i) {
        Card &entry = m_cards[i];
        entry.title->setText(situations[i].title);
        const QList<Shortcut> rows = shortcuts(situations[i]);
        // Bounded by both lists. If the library gave three shortcuts for a card built with two
        // tiles, the third would not be shown; if it gave one, the second tile would keep its
        // earlier texts.
        for (int t = 0; t < entry.tiles.size() && t < rows.size(); ++t) {
            entry.tiles[t].title->setText(rows[t].title());
            entry.tiles[t].keys->setKeys(rows[t].keys());
            entry.tiles[t].detail->setText(rows[t].detail());
        }
    }
    m_recoveryTitle->setText(
        l.pick(QStringLiteral("Startup & recovery"), QStringLiteral("Spuštění a obnovení Macu")));
    // The fixed indices 0 to 2 need the three entries of the constructor's notes list; taking one
    // out there means changing these lines too.
    m_recoveryNotes[0]->setText(l.pick(
        QStringLiteral("These aren't regular keyboard shortcuts. Shut down your Mac safely first and save "
                       "your work."),
        QStringLiteral("Tyto postupy nejsou běžné klávesové zkratky. Nejdřív Mac bezpečně vypněte a uložte "
                       "práci.")));
    m_recoveryNotes[1]->setText(l.pick(
        QStringLiteral(
            "Apple silicon: hold the power button until Startup Options appears. Intel Mac: use ⌘R "
            "at startup for Recovery; other combinations vary by model."),
        QStringLiteral("Apple silicon: podržte vypínač, dokud se nezobrazí Volby spuštění. Intel Mac: při "
                       "zapnutí lze použít ⌘R pro zotavení; další kombinace se liší podle modelu.")));
    m_recoveryNotes[2]->setText(l.pick(
        QStringLiteral("Don't use an NVRAM reset or old startup key combos without checking your Mac's type "
                       "and Apple's current documentation."),
        QStringLiteral("Reset NVRAM a staré startovací kombinace nepoužívejte bez ověření typu Macu a "
                       "aktuální dokumentace Apple.")));
}
