/*
 * Drives the library page with mouse and key events over an AppModel with in-memory services, then
 * checks what the cards show, where they lie and what the model holds. Input on a pill, the search
 * field or a star goes into the model, and the grid is compared with the model's filtered list or
 * its favourites. Page tests make the fixture before the widgets, so that the model outlives them.
 * Tests of card text, header and cap sizes need no page and call the static layout functions. The
 * UI language is shared by the whole process, so it is set back to English before each test.
 */
#include "LibraryFixture.h"

#include "model/ShortcutLibrary.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PlainButton.h"
#include "ui/common/Theme.h"
#include "ui/library/LibraryView.h"
#include "ui/library/ModifierFilterBar.h"
#include "ui/library/ModifierPill.h"
#include "ui/library/SearchField.h"
#include "ui/library/ShortcutCard.h"
#include "ui/library/ShortcutGrid.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

// Lets the two enums serve as columns of test data. The macro specialises a Qt template, so it has
// to stand outside any namespace and before the first use of the types as columns.
Q_DECLARE_METATYPE(Shortcut::Category)
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// A cap as "[text]", an arrow as ">".
QStringList describe(const QList<KeyCaps::Element> &elements)
{
    // The text is the one drawn on the cap, not the key token: a Space key gives "[Mezerník]" in
    // Czech.
    QStringList out;
    for (const KeyCaps::Element &element : elements)
        out.append(element.isArrow ? u">"_s : u"["_s + element.text + u"]"_s);
    return out;
}

// The position of the first shortcut with this id, or -1. It holds only until the list changes: a
// filter or a lost favourite shifts the cards.
int indexOf(const QList<Shortcut> &shortcuts, const QString &id)
{
    for (int i = 0; i < shortcuts.size(); ++i) {
        if (shortcuts[i].id() == id)
            return i;
    }
    return -1;
}

// True at the first pixel that is not fully transparent. The image must have been filled with
// transparent before painting, as a painted background counts as ink too.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// The category is fixed to zaklady, so these cards have the header "Basics" in English and
// "Základy" in Czech, which the tests below rely on.
Shortcut custom(const QString &id, const QString &title, const QStringList &keys, const QString &detail,
                const QStringList &apps = {})
{
    return Shortcut(id, title, keys, Shortcut::Category::zaklady, apps, detail);
}

}  // namespace

// Qt Test runs each private slot as a test, apart from the setup slots and those ending in _data,
// which fill the rows for the test of the same name. QFETCH has to use the column's exact name and
// type.
class TestLibraryPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), which already sets a language and so needs the store
    // in place.
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    // Runs before each test and each data row, so a test that ends, or fails, while in Czech
    // leaves nothing behind for the next.
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    // The category's name in the UI language; the single application follows unless it is the
    // category's Czech raw value, in either language.
    void headerText_data()
    {
        QTest::addColumn<Shortcut::Category>("category");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("expected");
        using enum Shortcut::Category;
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("no app, en") << zaklady << QStringList{} << en << u"Basics"_s;
        QTest::newRow("no app, cs") << zaklady << QStringList{} << cs << u"Základy"_s;
        QTest::newRow("Safari, en") << prohlizec << QStringList{u"Safari"_s} << en << u"Browser · Safari"_s;
        QTest::newRow("Safari, cs") << prohlizec << QStringList{u"Safari"_s} << cs << u"Prohlížeč · Safari"_s;
        // The application and the category's raw value are the same word, so nothing is appended.
        QTest::newRow("Finder in finder, en") << finder << QStringList{u"Finder"_s} << en << u"Finder"_s;
        QTest::newRow("Finder in finder, cs") << finder << QStringList{u"Finder"_s} << cs << u"Finder"_s;
        QTest::newRow("two apps, en")
            << prohlizec << QStringList{u"Safari"_s, u"Google Chrome"_s} << en << u"Browser"_s;
        QTest::newRow("two apps, cs")
            << prohlizec << QStringList{u"Safari"_s, u"Google Chrome"_s} << cs << u"Prohlížeč"_s;
        QTest::newRow("app is the raw value, en")
            << okna << QStringList{u"Okna a aplikace"_s} << en << u"Windows & Apps"_s;
        // Only the raw value is left out. The displayed English name does not count, hence the
        // doubled word.
        QTest::newRow("app is the English name, en")
            << zaklady << QStringList{u"Basics"_s} << en << u"Basics · Basics"_s;
        // Here í and ž are each a letter followed by a combining mark, while the raw value may
        // hold them as single characters. The two must count as equal, so comparing the strings
        // code unit by code unit is not enough.
        QTest::newRow("raw value decomposed, en")
            << prohlizec << QStringList{u"Prohli\u0301z\u030Ceč"_s} << en << u"Browser"_s;
        QTest::newRow("Figma, cs") << profi << QStringList{u"Figma"_s} << cs
                                   << u"Profesionální nástroje · Figma"_s;
        QTest::newRow("ampersand, en") << text << QStringList{u"AT&T"_s} << en << u"Text · AT&T"_s;
    }
    void headerText()
    {
        QFETCH(Shortcut::Category, category);
        QFETCH(QStringList, apps);
        QFETCH(AppLanguage, language);
        QFETCH(QString, expected);
        LibraryFixture::setLanguage(language);
        const Shortcut shortcut(u"id"_s, u"Title"_s, {u"⌘"_s, u"C"_s}, category, apps, u"Detail."_s);
        QCOMPARE(ShortcutCard::headerText(shortcut), expected);
        // The laid-out card has to carry the same text as the function alone; the width of 300
        // plays no part in it.
        QCOMPARE(ShortcutCard::layout(shortcut, 300).header, expected);
    }

    void keyCaps_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("expected");
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("step separator") << QStringList{u"⌘"_s, u"K"_s, u"→"_s, u"⌘"_s, u"C"_s} << false << en
                                        << QStringList{u"[⌘]"_s, u"[K]"_s, u">"_s, u"[⌘]"_s, u"[C]"_s};
        // The same token as the step separator above. The layout does not tell the two uses apart
        // and makes an arrow without a cap of both.
        QTest::newRow("right arrow key")
            << QStringList{u"⌥"_s, u"→"_s} << false << en << QStringList{u"[⌥]"_s, u">"_s};
        QTest::newRow("arrows only") << QStringList{u"→"_s, u"→"_s} << true << en
                                     << QStringList{u">"_s, u">"_s};
        QTest::newRow("repeated tokens") << QStringList{u"⌘"_s, u"⌘"_s, u"⌘"_s} << false << en
                                         << QStringList{u"[⌘]"_s, u"[⌘]"_s, u"[⌘]"_s};
        QTest::newRow("empty") << QStringList{} << false << en << QStringList{};
        QTest::newRow("empty, compact") << QStringList{} << true << cs << QStringList{};
        QTest::newRow("Space, en") << QStringList{u"Space"_s} << false << en << QStringList{u"[Space]"_s};
        QTest::newRow("Space, cs") << QStringList{u"Space"_s} << false << cs << QStringList{u"[Mezerník]"_s};
        QTest::newRow("Space in a chord, cs") << QStringList{u"⌃"_s, u"⌘"_s, u"Space"_s} << false << cs
                                              << QStringList{u"[⌃]"_s, u"[⌘]"_s, u"[Mezerník]"_s};
        // The token is matched exactly, upper and lower case included.
        QTest::newRow("lower-case space is not translated")
            << QStringList{u"space"_s} << false << cs << QStringList{u"[space]"_s};
        QTest::newRow("names stay, cs")
            << QStringList{u"Fn"_s, u"Tab"_s, u"Esc"_s, u"Delete"_s, u"−"_s} << false << cs
            << QStringList{u"[Fn]"_s, u"[Tab]"_s, u"[Esc]"_s, u"[Delete]"_s, u"[−]"_s};
        QTest::newRow("compact sequence, cs") << QStringList{u"⌘"_s, u"K"_s, u"→"_s, u"Space"_s} << true << cs
                                              << QStringList{u"[⌘]"_s, u"[K]"_s, u">"_s, u"[Mezerník]"_s};
    }
    void keyCaps()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, compact);
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, expected);
        LibraryFixture::setLanguage(language);
        const QList<KeyCaps::Element> elements = KeyCaps::layout(keys, compact);
        QCOMPARE(describe(elements), expected);
        // In one row, in order, the given spacing apart, centred on one line.
        const qreal spacing = compact ? 3 : 5;
        // Starts at 1, since each element is measured against the one before it; a single cap or
        // none has nothing to compare. An arrow counts as an element, so in "[K] > [⌘]" the gap
        // lies on both sides of it.
        for (qsizetype i = 1; i < elements.size(); ++i) {
            QCOMPARE(elements[i].rect.left() - elements[i - 1].rect.right(), spacing);
            QCOMPARE(elements[i].rect.center().y(), elements[0].rect.center().y());
        }

        // The widget has to show the same elements as the static layout for the same keys.
        KeyCaps widget(keys, compact);
        QCOMPARE(describe(widget.elements()), expected);
        // An empty sequence has a size hint of 0 × 0, and an image of that size would be null, so
        // each side is at least 1.
        widget.resize(qMax(1, widget.sizeHint().width()), qMax(1, widget.sizeHint().height()));
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The empty flags matter: by default render() draws the window background as well, which
        // would leave ink even for an empty sequence.
        widget.render(&image, {}, {}, QWidget::RenderFlags());
        if (keys.isEmpty())
            QCOMPARE(widget.sizeHint(), QSize(0, 0));
        QCOMPARE(hasInk(image), !keys.isEmpty());
    }

    void keyCapSizes()
    {
        // The size of the cap for one token laid out alone.
        const auto cap = [](const QString &token, bool compact) {
            return KeyCaps::layout({token}, compact).first().rect.size();
        };
        QCOMPARE(cap(u"K"_s, false), QSizeF(30, 28));
        QCOMPARE(cap(u"⌘"_s, false), QSizeF(30, 28));
        QCOMPARE(cap(u"K"_s, true), QSizeF(21, 20));
        // A single sign gets the fixed sizes above. A longer label widens the cap, and at full
        // size the height stays 28.
        QVERIFY(cap(u"Delete"_s, false).width() > 30);
        QCOMPARE(cap(u"Delete"_s, false).height(), 28.0);
        QVERIFY(cap(u"Delete"_s, true).width() > 21);
        QVERIFY(!KeyCaps::layout({u"→"_s}, false).first().rect.isEmpty());
    }

    void keyCapsFollowLanguage()
    {
        KeyCaps widget({u"⌥"_s, u"Space"_s}, false);
        // Kept for comparison: "Mezerník" is longer than "Space", so the same widget has to ask
        // for more room after the switch, or its cap would be cut off.
        const int englishWidth = widget.sizeHint().width();
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(describe(widget.elements()), (QStringList{u"[⌥]"_s, u"[Mezerník]"_s}));
        QVERIFY(widget.sizeHint().width() > englishWidth);
        LibraryFixture::setLanguage(AppLanguage::en);
        QCOMPARE(describe(widget.elements()), (QStringList{u"[⌥]"_s, u"[Space]"_s}));
    }

    // The default sans lacks the modifier glyphs; the fallback must supply real ones, not the
    // missing-glyph box.
    void modifierGlyphsRender_data()
    {
        QTest::addColumn<QString>("glyph");
        for (const QString &g : {u"⌘"_s, u"⌥"_s, u"⇧"_s, u"⌃"_s, u"→"_s})
            QTest::newRow(g.toUtf8().constData()) << g;
    }
    void modifierGlyphsRender()
    {
        QFETCH(QString, glyph);
        ModifierPill pill(glyph);
        // The signs are drawn in more than one font, and each may fall back differently, so the
        // pill's own font and two theme fonts are tried.
        for (const QFont &font : {pill.font(), Theme::roundedFont(13, QFont::DemiBold), Theme::caption()}) {
            // A text layout resolves fallback fonts, and its glyph runs tell which font really
            // supplied each glyph. Without a line created between beginLayout() and endLayout()
            // there would be no runs.
            QTextLayout layout(glyph, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // Without this check the loop would pass with nothing to look at.
            QVERIFY(!runs.isEmpty());
            for (const QGlyphRun &run : runs) {
                // Glyph index 0 is a font's missing-glyph box.
                for (quint32 index : run.glyphIndexes())
                    QVERIFY2(index != 0, qPrintable(u"missing in "_s + run.rawFont().familyName()));
            }
        }
    }

    void columnCount_data()
    {
        QTest::addColumn<qreal>("viewportWidth");
        QTest::addColumn<int>("columns");
        // With 22 of padding on each side, 14 between columns and columns at least 250 wide, n
        // columns need 44 + 250n + 14(n − 1). Two need 44 + 500 + 14 = 558, three 44 + 750 + 28 =
        // 822 and four 44 + 1000 + 42 = 1086; a point less gives one column fewer. Below the width
        // for one column there is still one.
        QTest::newRow("narrower than one column") << 200.0 << 1;
        QTest::newRow("one column") << 293.0 << 1;
        QTest::newRow("just short of two") << 557.0 << 1;
        QTest::newRow("exactly two") << 558.0 << 2;
        QTest::newRow("980-point window, scroll bar shown") << 733.0 << 2;
        QTest::newRow("just short of three") << 821.0 << 2;
        QTest::newRow("exactly three") << 822.0 << 3;
        QTest::newRow("just short of four") << 1085.0 << 3;
        QTest::newRow("exactly four") << 1086.0 << 4;
        // Five columns need 1350 and six would need 1614.
        QTest::newRow("wide window") << 1369.0 << 5;
    }
    void columnCount()
    {
        QFETCH(qreal, viewportWidth);
        QFETCH(int, columns);
        QCOMPARE(ShortcutGrid::columnCount(viewportWidth), columns);
    }

    // Columns share the width, 14 apart inside 22 points of padding; a row is as high as its
    // highest card and each card is centred in its cell.
    void gridLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("980 window") << 749;
        QTest::newRow("wide window") << 1689;
    }
    void gridLayout()
    {
        QFETCH(int, width);
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(width, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        // Counted from the viewport, as a scroll bar can take part of the page's width: the rows
        // above pair a 980-point window with a page of 749 and a viewport of 733.
        const int columns = ShortcutGrid::columnCount(grid->viewport()->width());
        QCOMPARE(grid->columnCount(), columns);
        QVERIFY(grid->columnWidth() >= ShortcutGrid::kMinColumnWidth);
        // The whole built-in library, as there is no custom shortcut, filter or search. A change
        // to the library changes this number here and in the other tests that name it.
        QCOMPARE(grid->shortcuts().size(), 114);
        const QRectF first = grid->cardRect(0);
        QCOMPARE(first.left(), ShortcutGrid::kPadding);
        // The last card of the first row ends where the right padding begins, so the columns use
        // up the width.
        QCOMPARE(grid->cardRect(columns - 1).right(), grid->viewport()->width() - ShortcutGrid::kPadding);
        for (int i = 0; i < grid->shortcuts().size(); ++i) {
            const QRectF rect = grid->cardRect(i);
            QVERIFY(rect.height() >= ShortcutCard::kMinHeight);
            QCOMPARE(rect.width(), grid->columnWidth());
            // The first card of the same row: with 2 columns, card 5 gives 5 − 5 % 2 = 4.
            const int rowStart = i - i % columns;
            QCOMPARE(rect.center().y(), grid->cardRect(rowStart).center().y());
            // The first card of a row has no neighbour on its left; the card before it belongs to
            // the row above.
            if (i % columns)
                QCOMPARE(rect.left() - grid->cardRect(i - 1).right(), ShortcutGrid::kSpacing);
        }
        // The highest card of a row spans it; the next row starts 14 below.
        auto highest = [&](int row) {
            // Only the highest card tells where a row begins and ends, as lower ones are centred
            // and start further down. The loop does not stop at the end of the list, so it is for
            // full rows only, as rows 0 and 1 are here.
            QRectF tallest;
            for (int i = row * columns; i < (row + 1) * columns; ++i) {
                if (grid->cardRect(i).height() > tallest.height())
                    tallest = grid->cardRect(i);
            }
            return tallest;
        };
        QCOMPARE(highest(0).top(), ShortcutGrid::kPadding);
        QCOMPARE(highest(1).top(), highest(0).bottom() + ShortcutGrid::kSpacing);
    }

    void filtersAndSearchTogether()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        // The field is not part of the page. The two are joined only through the model, which is
        // what this test exercises.
        SearchField search;
        search.bindTo(*f.model);
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Shown as well, since the clear button of a hidden field is never visible.
        search.show();
        ModifierFilterBar *bar = page.filterBar();
        // Asks the grid anew at each call, because a list kept from earlier would miss later
        // changes.
        auto shown = [&] { return page.grid()->shortcuts(); };

        QVERIFY(!bar->clearButton()->isVisible());
        QVERIFY(!search.clearButton()->isVisible());
        QTest::mouseClick(bar->pill(ModifierFilter::command), Qt::LeftButton);
        QCOMPARE(f.model->modifierFilters(), QSet<ModifierFilter>{ModifierFilter::command});
        QVERIFY(bar->pill(ModifierFilter::command)->isSelected());
        QVERIFY(!bar->pill(ModifierFilter::shift)->isSelected());
        QVERIFY(bar->clearButton()->isVisible());
        // The order counts too: the grid shows the model's list as it stands.
        QCOMPARE(shown(), f.model->filtered());

        // Nothing waits after the typing: each letter has to reach the model and the grid within
        // its own key event.
        QTest::keyClicks(search.lineEdit(), u"select"_s);
        QCOMPARE(f.model->search(), u"select"_s);
        QVERIFY(search.clearButton()->isVisible());
        QCOMPARE(shown(), f.model->filtered());
        // Keeps the loop below from passing on an empty list.
        QVERIFY(!shown().isEmpty());
        for (const Shortcut &shortcut : shown())
            QVERIFY(shortcut.keys().contains(u"⌘"_s));

        QTest::mouseClick(bar->pill(ModifierFilter::shift), Qt::LeftButton);
        QCOMPARE(f.model->modifierFilters().size(), 2);
        QCOMPARE(shown(), f.model->filtered());
        // The count under ⌘, ⇧ and the search together. Once the filters are cleared only the
        // search is left, and it has to let more shortcuts through.
        const qsizetype withBoth = shown().size();

        // Clearing keeps the search, and the list follows at once.
        QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
        QVERIFY(f.model->modifierFilters().isEmpty());
        QVERIFY(!bar->clearButton()->isVisible());
        QVERIFY(!bar->pill(ModifierFilter::command)->isSelected());
        QCOMPARE(search.text(), u"select"_s);
        QCOMPARE(f.model->search(), u"select"_s);
        QCOMPARE(shown(), f.model->filtered());
        QVERIFY(shown().size() > withBoth);

        // Deselecting the last pill hides the clear button as well.
        QTest::mouseClick(bar->pill(ModifierFilter::option), Qt::LeftButton);
        // One selected pill is enough to bring the clear button back; the click that follows
        // deselects the same pill.
        QVERIFY(bar->clearButton()->isVisible());
        QTest::mouseClick(bar->pill(ModifierFilter::option), Qt::LeftButton);
        QVERIFY(!bar->clearButton()->isVisible());

        // The field's clear button empties the model's search through the binding.
        QTest::mouseClick(search.clearButton(), Qt::LeftButton);
        QCOMPARE(f.model->search(), QString());
        QCOMPARE(search.text(), QString());
        QVERIFY(!search.clearButton()->isVisible());
        // With neither filter nor search the full library is back.
        QCOMPARE(shown().size(), 114);

        // And the field follows the model.
        f.model->setSearch(u"paste"_s);
        QCOMPARE(search.text(), u"paste"_s);
        QVERIFY(search.clearButton()->isVisible());
    }

    void searchFieldLooks()
    {
        SearchField search;
        // The size has to be right before the field is shown or placed in a layout.
        QCOMPARE(search.size(), QSize(210, 32));
        QCOMPARE(search.lineEdit()->placeholderText(), u"Search…"_s);
        // The field that exists already has to take the new placeholder.
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(search.lineEdit()->placeholderText(), u"Hledat…"_s);
    }

    void starClickTogglesFavoriteOnce()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        const int copy = indexOf(grid->shortcuts(), u"copy"_s);
        QVERIFY(copy >= 0);
        // "copy" is a favourite in a fresh model, so the first click takes its star away.
        QVERIFY(f.model->favorites().contains(u"copy"_s));
        // The signals are counted because the set alone would hide a double toggle: it would look
        // untouched, while the count would be 2.
        QSignalSpy favorites(f.model.get(), &AppModel::favoritesChanged);

        // Stars are painted parts of the grid, so clicks go to the viewport at a point in its
        // coordinates. The point is used again below, so a toggle must not move the card.
        const QPoint star = grid->starRect(copy).center().toPoint();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, star);
        QCOMPARE(favorites.count(), 1);
        QVERIFY(!f.model->favorites().contains(u"copy"_s));
        // The removal has to be in the preferences right after the click, not only in the model.
        QVERIFY(!f.preferences.stringArrayForKey(u"favorites"_s).value().contains(u"copy"_s));

        // The card body is no button, and a press that leaves the star does nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cardRect(copy).center().toPoint());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, star);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->cardRect(copy).center().toPoint());
        QCOMPARE(favorites.count(), 1);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, star);
        QCOMPARE(favorites.count(), 2);
        // The same point now gives the star back, which also leaves "copy" on the favourites page
        // used next.
        QVERIFY(f.model->favorites().contains(u"copy"_s));

        // On the favourites page the card goes away with its star.
        f.model->setSelection(SidebarSelection::favorites());
        const qsizetype before = grid->shortcuts().size();
        // Looked up anew, as the favourites page holds another list than the one the earlier index
        // came from.
        const int paste = indexOf(grid->shortcuts(), u"paste"_s);
        QVERIFY(paste >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(paste).center().toPoint());
        QCOMPARE(favorites.count(), 3);
        // Exactly one card leaves, in the same click and without a reload of the page.
        QCOMPARE(grid->shortcuts().size(), before - 1);
        QCOMPARE(indexOf(grid->shortcuts(), u"paste"_s), -1);
    }

    void cardWidgetStarClick()
    {
        int toggles = 0;
        const Shortcut copy = ShortcutLibrary::all(AppLanguage::en).first();
        // This is the card as a widget, with no model behind it. Its callback only counts, so a
        // click that reports twice would show.
        ShortcutCard card(copy, true, [&] { ++toggles; });
        // No layout gives the card a size here, and its star and card rectangles depend on one.
        card.resize(card.sizeHint());
        card.show();
        QVERIFY(card.cardRect().height() >= ShortcutCard::kMinHeight);
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.starRect().center().toPoint());
        QCOMPARE(toggles, 1);
        // The centre of the body lies outside the star and must not call back.
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.cardRect().center().toPoint());
        QCOMPARE(toggles, 1);
    }

    void hover()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        // The rectangles are in viewport coordinates, so the pointer is moved over the viewport
        // and not over the page.
        QTest::mouseMove(grid->viewport(), grid->cardRect(1).center().toPoint());
        QVERIFY(grid->isHovered(1));
        QVERIFY(!grid->isHovered(0));
        const QRectF first = grid->cardRect(0);
        // A point in the middle of the gap: with a spacing of 14 it lies 7 to the right of the
        // first card. Coming from card 1, the pointer has to end the hover there.
        QTest::mouseMove(grid->viewport(), QPoint(qRound(first.right() + ShortcutGrid::kSpacing / 2),
                                                  qRound(first.center().y())));
        QVERIFY(!grid->isHovered(1));
        // cardAt() answers for a point and does not depend on where the pointer is.
        QCOMPARE(grid->cardAt(first.center()), 0);
    }

    void emptyState()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.grid()->isVisible());
        QVERIFY(!page.emptyState()->isVisible());

        // A search that matches nothing swaps the grid for the empty state. The filter bar stays,
        // as it is the place to clear a filter that caused this.
        f.model->setSearch(u"no such shortcut at all"_s);
        QVERIFY(page.emptyState()->isVisible());
        QVERIFY(!page.grid()->isVisible());
        QVERIFY(page.filterBar()->isVisible());
        QCOMPARE(page.emptyTitle()->text(), u"No matching shortcut"_s);
        QCOMPARE(page.emptyDescription()->text(), u"Clear a filter or change your search."_s);
        // The message row and the empty state do not depend on each other, so both can be in
        // sight.
        f.model->setImportMessage(u"Imported 2 shortcuts."_s);
        QVERIFY(page.importMessageRow()->isVisible());
        QVERIFY(page.emptyState()->isVisible());

        // Switched while the empty state is showing, so the texts already on the screen have to
        // change.
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(page.emptyTitle()->text(), u"Žádná odpovídající zkratka"_s);
        QCOMPARE(page.emptyDescription()->text(), u"Zrušte některý filtr nebo změňte hledání."_s);

        // Emptying the search brings the grid back; the switch of language in between must not
        // hold it up.
        f.model->setSearch(QString());
        QVERIFY(!page.emptyState()->isVisible());
        QVERIFY(page.grid()->isVisible());
    }

    void importMessage()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.importMessageRow()->isVisible());
        // An application's name can hold anything. As plain text the tags and the ampersand stay
        // as written, whereas a label left to detect the format could take them for markup.
        const QString message = u"Nelze číst menu aplikace „AT&T <b>Pro</b>“."_s;
        f.model->setImportMessage(message);
        QVERIFY(page.importMessageRow()->isVisible());
        QCOMPARE(page.importMessageLabel()->text(), message);
        QCOMPARE(page.importMessageLabel()->textFormat(), Qt::PlainText);
        // It stays across filter and page changes.
        f.model->toggleModifier(ModifierFilter::fn);
        f.model->setSelection(SidebarSelection::favorites());
        QVERIFY(page.importMessageRow()->isVisible());
        // An absent value, not an empty string, takes the row away.
        f.model->setImportMessage(std::nullopt);
        QVERIFY(!page.importMessageRow()->isVisible());
    }

    void languageSwitchRedrawsCards()
    {
        LibraryFixture f;
        // Added before the page is made, so the page starts with 115 cards.
        f.model->addCustom(custom(u"custom-1"_s, u"Mine"_s, {u"⌃"_s, u"Space"_s}, u"Mine."_s));
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        // The index is used again after the switch, so the test also relies on both languages
        // keeping the cards in the same order.
        const int mine = indexOf(grid->shortcuts(), u"custom-1"_s);
        QCOMPARE(grid->cardLayout(0).header, u"Basics"_s);
        QCOMPARE(grid->cardLayout(0).titleLines, QStringList{u"Copy"_s});
        QCOMPARE(describe(grid->cardLayout(mine).keys), (QStringList{u"[⌃]"_s, u"[Space]"_s}));
        QCOMPARE(grid->cardLayout(mine).header, u"Basics"_s);

        LibraryFixture::setLanguage(AppLanguage::cs);
        // Read straight after the switch, without running the event loop: layouts made for English
        // must not be handed out any more.
        QCOMPARE(grid->cardLayout(0).header, u"Základy"_s);
        QCOMPARE(grid->cardLayout(0).titleLines, QStringList{u"Kopírovat"_s});
        // The custom record is the same in both languages; its header and cap still change.
        QCOMPARE(grid->cardLayout(mine).header, u"Základy"_s);
        QCOMPARE(describe(grid->cardLayout(mine).keys), (QStringList{u"[⌃]"_s, u"[Mezerník]"_s}));
        QCOMPARE(page.filterBar()->clearButton()->label(), u"Zrušit filtry"_s);
    }

    // Titles wrap without limit, descriptions stop at two lines with an ellipsis, every card is at
    // least 145 high, and outside text is shown as it is.
    void cardText()
    {
        const QString longTitle =
            u"Move the selected layers one step further back & keep them grouped "
            u"while the canvas scrolls to the next artboard"_s;
        const QString longDetail =
            u"A very long description that goes on and on, far longer than two lines "
            u"of a card could ever hold, so that it must be cut short with an ellipsis "
            u"at the end of its second line."_s;
        // The 250 is the width of the whole card; the text gets that less the padding on both
        // sides.
        const ShortcutCard::Layout big =
            ShortcutCard::layout(custom(u"c"_s, longTitle, {u"⌘"_s}, longDetail), 250);
        QVERIFY(big.titleLines.size() >= 3);
        // Joined with single spaces the lines give the title back, so wrapping has lost, cut or
        // repeated no word.
        QCOMPARE(big.titleLines.join(u' '), longTitle);
        QCOMPARE(big.detailLines.size(), 2);
        QVERIFY(big.detailLines.last().endsWith(u'…'));
        const QFontMetricsF headline(Theme::headline());
        // The half point allows for rounding in the measured widths.
        for (const QString &line : big.titleLines)
            QVERIFY(headline.horizontalAdvance(line) <= 250 - 2 * ShortcutCard::kPadding + 0.5);
        QVERIFY(big.height > ShortcutCard::kMinHeight);

        // With no keys, no description and a title of one letter the content needs less than the
        // least height, which then applies.
        const ShortcutCard::Layout small = ShortcutCard::layout(custom(u"s"_s, u"A"_s, {}, QString()), 250);
        QCOMPARE(small.height, ShortcutCard::kMinHeight);

        // Title, description, application and key all carry signs that mean something in markup or
        // as a mnemonic, and each has to come out letter for letter.
        const QString markup = u"<b>Bold</b> & <i>co</i>"_s;
        const ShortcutCard::Layout plain =
            ShortcutCard::layout(custom(u"p"_s, markup, {u"&"_s}, markup, {u"AT&T"_s}), 300);
        QCOMPARE(plain.titleLines, QStringList{markup});
        QCOMPARE(plain.detailLines, QStringList{markup});
        QCOMPARE(plain.header, u"Basics · AT&T"_s);
        QCOMPARE(describe(plain.keys), QStringList{u"[&]"_s});
    }

    // A keystroke shows a part of what was laid out already: nothing is laid out anew.
    void keystrokeReusesLayouts()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        SearchField search;
        search.bindTo(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        // Asking for a layout makes it, even for a card out of sight. After the loop every card
        // has one, so nothing is left for a later turn of the event loop to add to the count.
        for (int i = 0; i < grid->shortcuts().size(); ++i)
            grid->cardLayout(i);
        const qint64 made = grid->layoutsMade();
        QCOMPARE(made, 114);
        // Leaves "c" in the search. Backspace makes the list longer again, and the cards that
        // return have to find their earlier layouts.
        QTest::keyClicks(search.lineEdit(), u"co"_s);
        QTest::keyClick(search.lineEdit(), Qt::Key_Backspace);
        QTest::mouseClick(page.filterBar()->pill(ModifierFilter::command), Qt::LeftButton);
        QCOMPARE(grid->layoutsMade(), made);
        // Shows that the list really was narrowed; otherwise an unchanged count would prove
        // nothing.
        QVERIFY(grid->shortcuts().size() < 114);
    }

    // The height a card gets without its text broken into lines is the laid-out one whenever it
    // says it is exact, at every width and in both languages.
    void estimatedHeights_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("en") << AppLanguage::en;
        QTest::newRow("cs") << AppLanguage::cs;
    }
    void estimatedHeights()
    {
        QFETCH(AppLanguage, language);
        LibraryFixture::setLanguage(language);
        // The library comes in the language of the row, as the estimate has to hold for the texts
        // of both.
        QList<Shortcut> cards = ShortcutLibrary::all(language);
        // Texts where measuring without line breaking can easily go wrong: a title that wraps, a
        // sequence of keys, trailing spaces, a line break, a description cut short, a tab, and a
        // description that is empty or only blanks.
        cards << custom(u"c1"_s, u"A title long enough to wrap onto a second line in a narrow card"_s,
                        {u"⌘"_s, u"K"_s, u"→"_s, u"⌘"_s, u"C"_s}, QString())
              << custom(u"c2"_s, u"Trailing spaces      "_s, {}, u"Two\nparagraphs"_s)
              << custom(u"c3"_s, u"Short"_s, {u"→"_s},
                        u"One very long description that keeps going well past "
                        "two lines of the card, so that it is cut short."_s)
              << custom(u"c4"_s, u"Tab\tinside"_s, {u"Fn"_s}, u"   "_s);
        int exact = 0, total = 0;
        // The uneven step also gives widths with fractions: 200, 207.25, 214.5 and so on up to
        // 714.75, which makes 72 widths for each card.
        for (qreal width = 200; width <= 720; width += 7.25) {
            for (const Shortcut &shortcut : cards) {
                const ShortcutCard::HeightEstimate estimate = ShortcutCard::estimatedHeight(shortcut, width);
                const qreal laidOut = ShortcutCard::layout(shortcut, width).height;
                ++total;
                // Holds for inexact estimates too, so a card placed early is never lower than the
                // least height.
                QVERIFY(estimate.height >= ShortcutCard::kMinHeight);
                // An estimate that does not claim to be exact may differ from the real height.
                if (!estimate.exact)
                    continue;
                ++exact;
                // Compared with plain ==, because QCOMPARE lets small differences between doubles
                // pass, and an estimate called exact must not move the card when it is laid out.
                QVERIFY2(estimate.height == laidOut,
                         qPrintable(u"%1 at %2: %3 estimated, %4 laid out"_s.arg(shortcut.id())
                                        .arg(width)
                                        .arg(estimate.height)
                                        .arg(laidOut)));
            }
        }
        // Most cards need no line breaking to be placed.
        QVERIFY2(exact * 10 > total * 9, qPrintable(u"%1 of %2 exact"_s.arg(exact).arg(total)));
    }

    // Only the cards in sight are laid out at once; the others follow in later turns, and the
    // cards in sight stay where they are on the screen meanwhile.
    void cardsOutOfSightLaidOutLater()
    {
        // Enough cards that only a small part can be in sight: with the built-in ones there are
        // 714. The last key runs from A to Z and starts over, so number 27 gets B.
        QList<Shortcut> many;
        for (int i = 0; i < 600; ++i)
            many << custom(
                u"custom-%1"_s.arg(i), u"Custom command number %1 with a title that wraps in a card"_s.arg(i),
                {u"⌃"_s, u"⌥"_s, QString(QChar(u'A' + i % 26))},
                u"Runs custom command %1, a description long enough for two lines of a card."_s.arg(i));
        // Given to the fixture, so the model holds them before the page asks for its first layout.
        LibraryFixture f(many);
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        ShortcutGrid *grid = page.grid();
        // Checked right after show(), with no wait for the window. Waiting would run the event
        // loop, and with it the layouts that are meant to come later.
        QVERIFY(grid->layoutsMade() < 40);
        QVERIFY(!grid->isLayoutSettled());
        QScrollBar *bar = grid->verticalScrollBar();
        // Halfway down there are rows above the view whose heights are still estimates, which is
        // the case that could make the view jump.
        bar->setValue(bar->maximum() / 2);
        // A point just inside the first column at half the height of the viewport, so a card in
        // sight is followed.
        const int firstInSight =
            grid->cardAt(QPointF(ShortcutGrid::kPadding + 1, grid->viewport()->height() / 2.0));
        QVERIFY(firstInSight > 0);
        // Taken relative to the viewport, so it stands for the place on the screen.
        const QRectF before = grid->cardRect(firstInSight);
        // The macro runs the event loop between its attempts, which lets the remaining layouts
        // happen; 20 seconds is only the upper limit.
        QTRY_VERIFY_WITH_TIMEOUT(grid->isLayoutSettled(), 20000);
        // Rows above may have changed height while settling. The rectangle stays the same only if
        // the scroll position moved along with them.
        QCOMPARE(grid->cardRect(firstInSight), before);
        // Settled, the grid is what laying out every card at once gives.
        const int columns = grid->columnCount();
        // From here the expected places are worked out row by row from the finished layouts and
        // compared with the grid. top is where the current row begins in the content.
        qreal top = ShortcutGrid::kPadding;
        for (int start = 0; start < grid->shortcuts().size(); start += columns) {
            qreal rowHeight = 0;
            // The last row may be short, so the end is cut to the number of cards.
            for (int i = start; i < std::min<int>(start + columns, grid->shortcuts().size()); ++i)
                rowHeight = std::max(rowHeight,
                                     ShortcutCard::layout(grid->shortcuts()[i], grid->columnWidth()).height);
            for (int i = start; i < std::min<int>(start + columns, grid->shortcuts().size()); ++i) {
                // cardRect() is relative to the viewport; adding the scroll position gives the
                // place within the content.
                const QRectF rect = grid->cardRect(i).translated(0, bar->value());
                QCOMPARE(rect.height(),
                         ShortcutCard::layout(grid->shortcuts()[i], grid->columnWidth()).height);
                // A card lower than its row sits in the middle of it, not at its top.
                QCOMPARE(rect.center().y(), top + rowHeight / 2);
            }
            top += rowHeight + ShortcutGrid::kSpacing;
        }
        // After the last row top has gone one spacing too far, so that comes off and the bottom
        // padding goes on. The sum is rounded up to a whole number so that the last row is not
        // cut.
        QCOMPARE(grid->contentHeight(), qCeil(top - ShortcutGrid::kSpacing + ShortcutGrid::kPadding));
    }

    // Tab into the grid, arrows between cards, Space on the star.
    void cardsByKeyboard()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        page.activateWindow();
        // Keyboard focus needs an active window; one that is merely exposed is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        ShortcutGrid *grid = page.grid();
        const int columns = grid->columnCount();
        // The steps below count on two columns: Right leads to card 1 in the first row, and Down
        // from there to card 3.
        QCOMPARE(columns, 2);
        // No card is current until the grid gets the focus, which then picks the first.
        QCOMPARE(grid->currentIndex(), -1);
        grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(grid->currentIndex(), 0);
        // At the first card Left has nowhere to go and does not wrap round to the end.
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->currentIndex(), 0);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex(), 1);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex(), 1 + columns);
        // The first Up goes from card 3 to card 1; the second is in the top row already and must
        // leave the index alone.
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->currentIndex(), 1);

        // "paste" is a favourite from the start; Space takes its star away and gives it back.
        QCOMPARE(grid->shortcuts()[1].id(), u"paste"_s);
        QVERIFY(f.model->favorites().contains(u"paste"_s));
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(!f.model->favorites().contains(u"paste"_s));
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(f.model->favorites().contains(u"paste"_s));

        QTest::keyClick(grid, Qt::Key_End);
        const int last = int(grid->shortcuts().size()) - 1;
        QCOMPARE(grid->currentIndex(), last);
        // End has to scroll as well as move. The aligned rectangle is rounded outwards, so the
        // whole card must be in sight.
        QVERIFY(grid->viewport()->rect().contains(grid->cardRect(last).toAlignedRect()));
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(grid->currentIndex(), 0);
        // Home scrolls right to the top, so the padding above the first row shows again.
        QCOMPARE(grid->cardRect(0).top(), ShortcutGrid::kPadding);

        // On the favourites page the starred-off card leaves; the keyboard stays near it.
        f.model->setSelection(SidebarSelection::favorites());
        // A card in the middle, with one after it to move up into its place.
        grid->setCurrentIndex(1);
        QVERIFY(grid->shortcuts().size() > 2);
        const QString next = grid->shortcuts()[2].id();
        QTest::keyClick(grid, Qt::Key_Space);
        // The list closes up over the removed card, so the same index now holds the one that was
        // at 2.
        QCOMPARE(grid->currentIndex(), 1);
        QCOMPARE(grid->shortcuts()[1].id(), next);
    }

    // Each painted card is a list item for assistive technologies.
    void cardsForAssistiveTechnologies()
    {
        LibraryFixture f;
        LibraryView page(*f.model);
        page.resize(749, 584);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ShortcutGrid *grid = page.grid();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // All cards are children, including those scrolled out of sight.
        QCOMPARE(list->childCount(), 114);
        QAccessibleInterface *copy = list->child(0);
        QVERIFY(copy);
        QCOMPARE(copy->role(), QAccessible::ListItem);
        QCOMPARE(copy->text(QAccessible::Name), u"Copy"_s);
        // The description puts the keys before the text, as the name holds only the title.
        QCOMPARE(copy->text(QAccessible::Description), u"⌘ C. Copies the selected text or file."_s);
        QVERIFY(copy->state().checkable);
        QVERIFY(copy->state().checked);
        // Parent and child have to agree in both directions, and asking again must give the very
        // same object, since pointers are compared here.
        QCOMPARE(list->indexOfChild(copy), 0);
        QCOMPARE(copy->parent(), list);
        QCOMPARE(list->child(0), copy);
        // The accessibility interface works in screen coordinates, so points from the grid are
        // mapped first.
        const QPoint centre = grid->viewport()->mapToGlobal(grid->cardRect(1).center().toPoint());
        QCOMPARE(list->childAt(centre.x(), centre.y()), list->child(1));
        QCOMPARE(copy->rect().center(),
                 grid->viewport()->mapToGlobal(grid->cardRect(0).toAlignedRect().center()));

        QAccessibleActionInterface *actions = copy->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The action has to go the same way as a click on the star: the model loses the favourite
        // and the item's checked state follows.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!f.model->favorites().contains(u"copy"_s));
        QVERIFY(!copy->state().checked);

        // Index 113 is the last of the 114 cards, far below the view.
        QVERIFY(!list->child(113)->state().focused);
        QVERIFY(list->child(113)->state().offscreen);
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        // Focus may arrive only after the window system has answered, hence the repeated attempts.
        QTRY_VERIFY(grid->hasFocus());
        // The grid itself has the keyboard focus; for assistive technologies it is passed on to
        // the current card.
        QCOMPARE(list->focusChild(), copy);
        QVERIFY(copy->state().focused);

        // The Czech library under the same items.
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(list->child(0)->text(QAccessible::Name), u"Kopírovat"_s);
        f.model->setSearch(u"zzzz-nothing"_s);
        QCOMPARE(list->childCount(), 0);
        // The pointer from before the search is still held here. An item whose card has gone must
        // say that it is invalid instead of standing for another card.
        QVERIFY(!copy->isValid());
    }
};

// Creates the QApplication the widgets need and runs the slots. The class with Q_OBJECT is
// declared in a .cpp file, so the generated code has to be included after it.
QTEST_MAIN(TestLibraryPage)
#include "tst_librarypage.moc"
