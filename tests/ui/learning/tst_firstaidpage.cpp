// The first-aid page: the five situations with their built-in shortcuts in library order, the
// startup-and-recovery card, every text in both languages, and nothing of the custom shortcuts.
#include "ui/library/LibraryFixture.h"

#include "model/ShortcutLibrary.h"
#include "ui/common/KeyCaps.h"
#include "ui/learning/FirstAidView.h"
#include "ui/learning/SymbolLabel.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(AppLanguage)

namespace {

// A tile's widget carries the id of its shortcut as object name; texts() finds the library entry
// by the same name.
QStringList tileIds(const FirstAidView::Card &card)
{
    QStringList ids;
    for (const FirstAidView::Tile &tile : card.tiles)
        ids.append(tile.widget->objectName());
    return ids;
}

}  // namespace

// Each test builds a page from its own fixture. texts() takes the tiles' expected contents from
// the library in the same language, while situations() pins the ids down literally, so a wrong
// choice of shortcuts is caught there and a wrong wording here.
class TestFirstAidPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    // The "fixed" list is read by position: 0 heading, 1 intro, 2 recovery title, 3 to 5 the
    // notes, 6 the page title. The situations are in the order of the cards.
    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("situations");
        QTest::addColumn<QStringList>(
            "fixed");  // heading, intro, recovery title, its three notes, page title
        QTest::newRow("en")
            << AppLanguage::en
            << QStringList{u"App is not responding"_s, u"I accidentally changed something"_s,
                           u"I can't find a file or app"_s, u"I need to capture my screen"_s,
                           u"I want to get back to work fast"_s}
            << QStringList{
                   u"What just happened?"_s,
                   u"Pick a situation. Kavrino will suggest the fastest way out."_s,
                   u"Startup & recovery"_s,
                   u"These aren't regular keyboard shortcuts. Shut down your Mac safely first and save your work."_s,
                   u"Apple silicon: hold the power button until Startup Options appears. Intel Mac: use ⌘R at startup for Recovery; other combinations vary by model."_s,
                   u"Don't use an NVRAM reset or old startup key combos without checking your Mac's type and Apple's current documentation."_s,
                   u"First Aid"_s};
        QTest::newRow("cs")
            << AppLanguage::cs
            << QStringList{u"Aplikace nereaguje"_s, u"Něco jsem omylem změnil"_s,
                           u"Nemohu najít soubor nebo aplikaci"_s, u"Potřebuji zachytit obrazovku"_s,
                           u"Chci se rychle vrátit k práci"_s}
            << QStringList{
                   u"Co se právě stalo?"_s,
                   u"Vyber situaci. Kavrino nabídne nejrychlejší cestu ven."_s,
                   u"Spuštění a obnovení Macu"_s,
                   u"Tyto postupy nejsou běžné klávesové zkratky. Nejdřív Mac bezpečně vypněte a uložte práci."_s,
                   u"Apple silicon: podržte vypínač, dokud se nezobrazí Volby spuštění. Intel Mac: při zapnutí lze použít ⌘R pro zotavení; další kombinace se liší podle modelu."_s,
                   u"Reset NVRAM a staré startovací kombinace nepoužívejte bez ověření typu Macu a aktuální dokumentace Apple."_s,
                   u"První pomoc"_s};
    }

    // Switching the language while the page is shown changes every text at once, the shortcuts'
    // titles and descriptions too; the caps stay, but for "Space".
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, situations);
        QFETCH(QStringList, fixed);
        LibraryFixture f;
        FirstAidView page(*f.model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The page was built and shown in English, so the Czech row sees a live switch and not a
        // page made in Czech.
        LibraryFixture::setLanguage(language);
        QCOMPARE(page.heading()->text(), fixed[0]);
        QCOMPARE(page.intro()->text(), fixed[1]);
        QCOMPARE(page.recoveryTitle()->text(), fixed[2]);
        // Checked before the loop, which indexes the notes 0 to 2 against entries 3 to 5.
        QCOMPARE(page.recoveryNotes().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page.recoveryNotes()[i]->text(), fixed[3 + i]);
        QCOMPARE(FirstAidView::pageTitle(), fixed[6]);

        // As many cards as situations, so the loop can index both lists with i.
        QCOMPARE(page.cards().size(), situations.size());
        const QList<Shortcut> &library = ShortcutLibrary::all(language);
        for (int i = 0; i < situations.size(); ++i) {
            const FirstAidView::Card &card = page.cards()[i];
            QCOMPARE(card.title->text(), situations[i]);
            for (const FirstAidView::Tile &tile : card.tiles) {
                // A tile's place on its card says nothing about its place in the library, so the
                // entry is found by id.
                const auto row = std::find_if(library.begin(), library.end(), [&](const Shortcut &s) {
                    return s.id() == tile.widget->objectName();
                });
                // Must hold before row is used: an object name that is no library id would leave
                // it at the end of the list.
                QVERIFY(row != library.end());
                QCOMPARE(tile.title->text(), row->title());
                QCOMPARE(tile.detail->text(), row->detail());
                QCOMPARE(tile.keys->keys(), row->keys());
            }
        }
        // The third card's second tile is "spotlight", as situations() establishes. Its last cap
        // is a word and not a sign, so the text drawn on it depends on the language.
        const FirstAidView::Tile &spotlight = page.cards()[2].tiles[1];
        QCOMPARE(spotlight.keys->elements().last().text,
                 language == AppLanguage::cs ? u"Mezerník"_s : u"Space"_s);
        for (const QLabel *label : page.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // The situations in their order, each with the rows of the built-in library in library order
    // ("find" before "spotlight"), whatever the custom shortcuts hold.
    void situations()
    {
        // A custom shortcut with a built-in id, but another title and other keys; a page searching
        // the model's combined list could pick it up.
        const Shortcut impostor(u"find"_s, u"My Find"_s, {u"⌃"_s, u"F"_s}, Shortcut::Category::zaklady, {},
                                u"Custom."_s);
        LibraryFixture f({impostor});
        FirstAidView page(*f.model);
        QStringList ids;
        for (const FirstAidView::Card &card : page.cards())
            ids.append(card.widget->objectName());
        // These are the cards' names. "undo" and "find" are also ids of tiles, so a search of the
        // page by object name alone would be ambiguous.
        QCOMPARE(ids, (QStringList{u"unresponsive"_s, u"undo"_s, u"find"_s, u"capture"_s, u"switch"_s}));
        QCOMPARE(tileIds(page.cards()[0]), QStringList{u"force-quit"_s});
        QCOMPARE(tileIds(page.cards()[1]), (QStringList{u"undo"_s, u"redo"_s}));
        QCOMPARE(tileIds(page.cards()[2]), (QStringList{u"find"_s, u"spotlight"_s}));
        QCOMPARE(tileIds(page.cards()[3]), (QStringList{u"shot-area"_s, u"shot-tools"_s}));
        QCOMPARE(tileIds(page.cards()[4]),
                 (QStringList{u"switch-app"_s, u"mission-control"_s, u"app-windows"_s}));
        // The built-in title and not "My Find", so the custom record with the same id was not
        // used.
        QCOMPARE(page.cards()[2].tiles[0].title->text(), u"Find"_s);
        // An id the library lacks is left out.
        const FirstAidView::Situation unknown{u"x"_s, u"X"_s, Icons::Symbol::star, {u"nothing"_s, u"undo"_s}};
        // Of the two ids "nothing" is dropped and "undo" stays; an unknown id leaves no empty
        // place.
        QCOMPARE(FirstAidView::shortcuts(unknown).size(), 1);
    }

    // The tiles of a card share its width, side by side in one row; nothing is clipped.
    void tilesShareTheRow()
    {
        LibraryFixture f;
        FirstAidView page(*f.model);
        // Set before showing, so that the widths and the wrapping measured below come from a known
        // size.
        page.resize(749, 584);
        page.show();
        // The geometry means something only after the layout has run, so nothing is measured
        // before the page is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const FirstAidView::Card &card : page.cards()) {
            const int width = card.tiles.first().widget->width();
            for (qsizetype i = 0; i < card.tiles.size(); ++i) {
                const QWidget *tile = card.tiles[i].widget;
                QCOMPARE(tile->y(), card.tiles.first().widget->y());
                // A width that doesn't divide evenly leaves tiles a pixel apart: 700 over three
                // gives 233, 233 and 234.
                QVERIFY(qAbs(tile->width() - width) <= 1);
                // right() is the last column inside a tile: at x 0 and width 100 it is 99, so the
                // next tile must start at 100 or later.
                if (i > 0)
                    QVERIFY(tile->x() > card.tiles[i - 1].widget->geometry().right());
                // The caps and the wrapped description get the room they ask for.
                const KeyCaps *keys = card.tiles[i].keys;
                // Exactly the preferred height, so the caps are neither squeezed nor stretched
                // when a neighbouring tile is taller.
                QCOMPARE(keys->height(), keys->sizeHint().height());
                const QLabel *detail = card.tiles[i].detail;
                // The height a wrapped label needs depends on its width, so it is asked for at the
                // width the label really got.
                QVERIFY(detail->height() >= detail->heightForWidth(detail->width()));
                // The label's geometry is in its parent's coordinates, so this comparison relies
                // on the label sitting directly in the tile.
                QVERIFY(tile->rect().contains(detail->geometry()));
            }
        }
        // Makes sure that the loop above really met a row split three ways, the fullest on the
        // page.
        QCOMPARE(page.cards()[4].tiles.size(), 3);
        // The column stays within 850 points.
        QVERIFY(page.cards().first().widget->width() <= 850 - 2 * 22);
    }
};

QTEST_MAIN(TestFirstAidPage)
#include "tst_firstaidpage.moc"
