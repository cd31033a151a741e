/*
 * Checks the built-in shortcut table that `ShortcutLibrary::all()` returns for each language: how
 * many records it holds, their order, the spelling of their keys, ids, titles and descriptions,
 * and that repeated calls return the same storage. Small helpers classify key tokens and find a
 * record by id, while the `_data` slots feed languages and expected values to the test of the same
 * name. The tests change no shared state, so they can run in any order or alone. Several of them
 * split one guarantee: `sameRowsInBothLanguages()` ties the two lists together index by index,
 * which lets other tests look at only one language. Adding, moving or removing a record means
 * updating the totals and row numbers here.
 */
#include "model/ShortcutLibrary.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The `_data` slots store these enums in typed columns and QFETCH reads them back by type, which
// goes through Qt's meta-type system.
Q_DECLARE_METATYPE(Shortcut::Category)
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// Tokens are compared whole, so "Fn" is one modifier of two characters, and "F11" does not match
// it.
const QStringList modifierTokens = {u"⌘"_s, u"⌥"_s, u"⇧"_s, u"⌃"_s, u"Fn"_s};

// A plain function rather than a lambda, so that the tests can hand it directly to `std::none_of`
// and `std::find_if_not`.
bool isModifier(const QString &token)
{
    return modifierTokens.contains(token);
}

// The label forms a built-in key cap may have.
bool isKeyToken(const QString &token)
{
    // Named keys have exactly one accepted spelling: "Return" passes, while "Enter" or "Escape"
    // would fall through to the one-character rule and fail there. The lists are static, so they
    // are built once and not for each token.
    static const QStringList named = {u"Space"_s, u"Tab"_s, u"Esc"_s, u"Delete"_s, u"Return"_s,
                                      u"←"_s,     u"→"_s,   u"↑"_s,   u"↓"_s};
    // Accepts F1 to F99 without leading zeros: "F2" and "F11" match, "F0" and "F01" do not. A bare
    // "F" fails here but passes below as an ordinary letter key.
    static const QRegularExpression functionKey(u"^F[1-9][0-9]?$"_s);
    if (isModifier(token) || named.contains(token) || functionKey.match(token).hasMatch())
        return true;
    // Any other key is one character, letters in upper case; zoom-out uses the minus sign, not the hyphen.
    return token.size() == 1 && !token.at(0).isSpace() && token.at(0) != u'-' && !token.at(0).isLower();
}

// Returns a pointer into the list it was given, not a copy, so the list must outlive the pointer
// and stay unmodified. Callers pass the library's own list for that reason. The search is linear
// and stops at the first match, which is enough because `sameRowsInBothLanguages()` checks that
// ids are unique.
const Shortcut *findById(const QList<Shortcut> &shortcuts, const QString &id)
{
    for (const Shortcut &shortcut : shortcuts) {
        if (shortcut.id() == id)
            return &shortcut;
    }
    // An unknown id gives null, so a caller must know that the id exists or test the result before
    // using it.
    return nullptr;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs each one as a test, first
// calling the slot with the same name plus `_data`, if there is one, to fill its table.
class TestShortcutLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Shared table for tests that run once per language. Its name ends in `_data`, so Qt Test does
    // not run it as a test itself.
    void languages_data();

    void countsPerCategory_data();
    void countsPerCategory();
    void countsPerApp_data();
    void countsPerApp();
    // The table is looked up by name, so each test that wants the shared language rows needs a
    // forwarding slot of its own.
    void systemWideAndAppRows_data() { languages_data(); }
    void systemWideAndAppRows();

    void sameRowsInBothLanguages();
    void firstAndLastRow();
    void rows_data();
    void rows();
    void rowsWithoutModifier_data() { languages_data(); }
    void rowsWithoutModifier();
    void keyTokensKeepTheirForms_data() { languages_data(); }
    void keyTokensKeepTheirForms();
    void idsNameTheirApplication();

    void descriptionsFollowTheRules_data() { languages_data(); }
    void descriptionsFollowTheRules();
    void czechDescriptionsAreTranslated();
    void quotedDescriptions_data();
    void quotedDescriptions();

    void cachedArrayIsHandedOutAgain();
    void languageSwitchRebuildsNothing();
};

void TestShortcutLibrary::languages_data()
{
    // The column name and type must match the QFETCH in the test exactly; a mismatch shows up only
    // at run time.
    QTest::addColumn<AppLanguage>("language");
    QTest::newRow("cs") << AppLanguage::cs;
    QTest::newRow("en") << AppLanguage::en;
}

void TestShortcutLibrary::countsPerCategory_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<Shortcut::Category>("category");
    QTest::addColumn<int>("count");
    using enum Shortcut::Category;
    // The counts add up to 114, the total that `systemWideAndAppRows()` expects: 12 + 17 + 15 + 18
    // + 4 + 11 + 37. A record moved to another category changes two of these numbers, a new record
    // changes one number and the total.
    const QList<std::pair<Shortcut::Category, int>> counts = {
        {zaklady, 12}, {text, 17}, {okna, 15}, {finder, 18}, {snimky, 4}, {prohlizec, 11}, {profi, 37}};
    for (AppLanguage language : AppLanguages::allCases) {
        for (const auto &[category, count] : counts) {
            // `addRow` formats the name printf-style, so a failure names both the language and the
            // category.
            QTest::addRow("%s-%s", qPrintable(AppLanguages::rawValue(language)),
                          qPrintable(Shortcut::rawValue(category)))
                << language << category << count;
        }
    }
}

void TestShortcutLibrary::countsPerCategory()
{
    QFETCH(AppLanguage, language);
    QFETCH(Shortcut::Category, category);
    QFETCH(int, count);
    // Bound by reference, so the table is not copied for each data row.
    const QList<Shortcut> &shortcuts = ShortcutLibrary::all(language);
    QCOMPARE(std::count_if(shortcuts.begin(), shortcuts.end(),
                           [&](const Shortcut &s) { return s.category() == category; }),
             count);
}

void TestShortcutLibrary::countsPerApp_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("app");
    QTest::addColumn<int>("count");
    // These counts overlap, since a record that lists several applications counts once for each.
    // They add up to 87, although only 66 records name an application at all. The names are
    // expected to be the same in both languages, "Poznámky" included.
    const QList<std::pair<QString, int>> counts = {
        {u"Finder"_s, 18},         {u"Figma"_s, 9},         {u"Visual Studio Code"_s, 9},
        {u"Adobe Photoshop"_s, 8}, {u"Google Chrome"_s, 7}, {u"Arc"_s, 7},
        {u"Final Cut Pro"_s, 7},   {u"Safari"_s, 6},        {u"Notion"_s, 4},
        {u"Firefox"_s, 3},         {u"Pages"_s, 3},         {u"Microsoft Word"_s, 3},
        {u"Poznámky"_s, 3}};
    for (AppLanguage language : AppLanguages::allCases) {
        for (const auto &[app, count] : counts) {
            QTest::addRow("%s-%s", qPrintable(AppLanguages::rawValue(language)), qPrintable(app))
                << language << app << count;
        }
    }
}

void TestShortcutLibrary::countsPerApp()
{
    QFETCH(AppLanguage, language);
    QFETCH(QString, app);
    QFETCH(int, count);
    const QList<Shortcut> &shortcuts = ShortcutLibrary::all(language);
    // `contains` compares whole list entries, so "Arc" would not match a longer name that merely
    // includes it.
    QCOMPARE(std::count_if(shortcuts.begin(), shortcuts.end(),
                           [&](const Shortcut &s) { return s.apps().contains(app); }),
             count);
}

void TestShortcutLibrary::systemWideAndAppRows()
{
    QFETCH(AppLanguage, language);
    const QList<Shortcut> &shortcuts = ShortcutLibrary::all(language);
    // If this total changes, the split below, the sums in the count tables and the row numbers in
    // `rows_data()` may need to change with it.
    QCOMPARE(shortcuts.size(), 114);
    const auto withApps = std::count_if(shortcuts.begin(), shortcuts.end(),
                                        [](const Shortcut &s) { return !s.apps().isEmpty(); });
    // Records without applications are the system-wide ones: 114 - 66 leaves 48.
    QCOMPARE(withApps, 66);
    QCOMPARE(shortcuts.size() - withApps, 48);
    for (const Shortcut &shortcut : shortcuts) {
        // A set drops duplicates, so {Safari, Safari} would give 1 against a list size of 2.
        // `countsPerApp()` can't notice this, because it counts a record once however often the
        // name occurs in it.
        QVERIFY2(
            QSet<QString>(shortcut.apps().begin(), shortcut.apps().end()).size() == shortcut.apps().size(),
            qPrintable(shortcut.id()));
    }
}

void TestShortcutLibrary::sameRowsInBothLanguages()
{
    const QList<Shortcut> &cs = ShortcutLibrary::all(AppLanguage::cs);
    const QList<Shortcut> &en = ShortcutLibrary::all(AppLanguage::en);
    // Both sizes are checked before the loop because the loop runs to the size of `cs` and uses
    // the same index on `en`. A failed QCOMPARE returns from the test, so the loop is not reached
    // with lists of different length.
    QCOMPARE(cs.size(), 114);
    QCOMPARE(en.size(), 114);
    QSet<QString> ids;
    for (qsizetype i = 0; i < cs.size(); ++i) {
        QCOMPARE(cs[i].id(), en[i].id());
        QCOMPARE(cs[i].keys(), en[i].keys());
        QCOMPARE(cs[i].category(), en[i].category());
        QCOMPARE(cs[i].apps(), en[i].apps());
        // Uniqueness is checked on the Czech ids only; the comparison above has already shown that
        // the English id at this index is the same.
        QVERIFY2(!ids.contains(cs[i].id()), qPrintable(cs[i].id()));
        ids.insert(cs[i].id());
        // The same shortcut in two languages is two different records with one identity.
        QVERIFY(cs[i] != en[i]);
    }
}

void TestShortcutLibrary::firstAndLastRow()
{
    const QList<Shortcut> &cs = ShortcutLibrary::all(AppLanguage::cs);
    const QList<Shortcut> &en = ShortcutLibrary::all(AppLanguage::en);

    // Pins both ends of the table, so a record added before the first or after the last one is
    // noticed by id and not only by count.
    QCOMPARE(cs.first().id(), u"copy"_s);
    QCOMPARE(cs.first().title(), u"Kopírovat"_s);
    QCOMPARE(en.first().title(), u"Copy"_s);
    QCOMPARE(cs.first().keys(), QStringList({u"⌘"_s, u"C"_s}));
    QCOMPARE(cs.first().category(), Shortcut::Category::zaklady);
    QVERIFY(cs.first().apps().isEmpty());

    QCOMPARE(cs.last().id(), u"notion-move-down"_s);
    // Lists compare in order, so the same four tokens in another sequence would fail.
    QCOMPARE(cs.last().keys(), QStringList({u"⌃"_s, u"⇧"_s, u"⌘"_s, u"↓"_s}));
    QCOMPARE(cs.last().apps(), QStringList({u"Notion"_s}));
    QCOMPARE(cs.last().category(), Shortcut::Category::profi);
}

// Rows whose spelling is easy to get wrong: unusual key orders and tokens, several applications,
// titles that read the same in both languages.
void TestShortcutLibrary::rows_data()
{
    // Zero-based position in the list from `ShortcutLibrary::all()`. A record inserted at position
    // 10, for example, shifts the expected rows from 11 onwards, while 7 and 8 stay valid.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("id");
    QTest::addColumn<Shortcut::Category>("category");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QString>("titleEN");
    QTest::addColumn<QString>("titleCS");
    using enum Shortcut::Category;
    // Shared by the "address" and "bookmark" rows. The order counts, because `rows()` compares the
    // application lists element by element.
    const QStringList browsers = {u"Safari"_s, u"Google Chrome"_s, u"Arc"_s, u"Firefox"_s};
    const QStringList writers = {u"Pages"_s, u"Microsoft Word"_s, u"Poznámky"_s};

    // Here ⌃ comes before ⌘, while the "lookup" row has them the other way round. The tests fix
    // the order of each record, not one general order of modifiers.
    QTest::newRow("emoji") << 7 << u"emoji"_s << text << QStringList{u"⌃"_s, u"⌘"_s, u"Space"_s}
                           << QStringList{} << u"Emoji & Symbols"_s << u"Emoji a symboly"_s;
    QTest::newRow("spotlight") << 8 << u"spotlight"_s << okna << QStringList{u"⌘"_s, u"Space"_s}
                               << QStringList{} << u"Spotlight"_s << u"Spotlight"_s;
    QTest::newRow("force-quit") << 11 << u"force-quit"_s << okna << QStringList{u"⌥"_s, u"⌘"_s, u"Esc"_s}
                                << QStringList{} << u"Force Quit"_s << u"Vynutit ukončení"_s;
    QTest::newRow("trash") << 15 << u"trash"_s << finder << QStringList{u"⌘"_s, u"Delete"_s}
                           << QStringList{u"Finder"_s} << u"Move to Trash"_s << u"Přesunout do koše"_s;
    QTest::newRow("quick-look") << 16 << u"quick-look"_s << finder << QStringList{u"Space"_s}
                                << QStringList{u"Finder"_s} << u"Quick Look"_s << u"Rychlý náhled"_s;
    QTest::newRow("address") << 22 << u"address"_s << prohlizec << QStringList{u"⌘"_s, u"L"_s} << browsers
                             << u"Go to Address Bar"_s << u"Přejít do adresního řádku"_s;
    QTest::newRow("preferences") << 26 << u"preferences"_s << zaklady << QStringList{u"⌘"_s, u","_s}
                                 << QStringList{} << u"App Preferences"_s << u"Nastavení aplikace"_s;
    QTest::newRow("underline") << 29 << u"underline"_s << text << QStringList{u"⌘"_s, u"U"_s} << writers
                               << u"Underline"_s << u"Podtržení"_s;
    QTest::newRow("word-right") << 31 << u"word-right"_s << text << QStringList{u"⌥"_s, u"→"_s}
                                << QStringList{} << u"Word Right"_s << u"O slovo doprava"_s;
    QTest::newRow("mission-control") << 36 << u"mission-control"_s << okna << QStringList{u"⌃"_s, u"↑"_s}
                                     << QStringList{} << u"Mission Control"_s << u"Mission Control"_s;
    // "Fn" counts as a modifier, so this record is not among those that `rowsWithoutModifier()`
    // expects.
    QTest::newRow("desktop") << 38 << u"desktop"_s << okna << QStringList{u"Fn"_s, u"F11"_s} << QStringList{}
                             << u"Show Desktop"_s << u"Zobrazit plochu"_s;
    QTest::newRow("downloads-browser")
        << 46 << u"downloads-browser"_s << prohlizec << QStringList{u"⌥"_s, u"⌘"_s, u"L"_s}
        << QStringList{u"Safari"_s} << u"Downloads"_s << u"Stažené soubory"_s;
    QTest::newRow("zoom-in") << 48 << u"zoom-in"_s << prohlizec << QStringList{u"⌘"_s, u"+"_s}
                             << QStringList{} << u"Zoom In"_s << u"Přiblížit"_s;
    // The key is U+2212, written as an escape because it looks much like a hyphen in source text.
    // `isKeyToken()` rejects the hyphen, so typing "-" into the table would fail there as well as
    // here.
    QTest::newRow("zoom-out") << 49 << u"zoom-out"_s << prohlizec << QStringList{u"⌘"_s, u"\u2212"_s}
                              << QStringList{} << u"Zoom Out"_s << u"Oddálit"_s;
    QTest::newRow("shot-clipboard") << 51 << u"shot-clipboard"_s << snimky
                                    << QStringList{u"⌃"_s, u"⇧"_s, u"⌘"_s, u"4"_s} << QStringList{}
                                    << u"Selection to Clipboard"_s << u"Výřez do schránky"_s;
    QTest::newRow("lookup") << 60 << u"lookup"_s << text << QStringList{u"⌘"_s, u"⌃"_s, u"D"_s}
                            << QStringList{} << u"Look Up & Data Detectors"_s << u"Vyhledat ve slovníku"_s;
    QTest::newRow("select-word-right")
        << 64 << u"select-word-right"_s << text << QStringList{u"⇧"_s, u"⌥"_s, u"→"_s} << QStringList{}
        << u"Select Word Right"_s << u"Vybrat slovo doprava"_s;
    QTest::newRow("space-right") << 69 << u"space-right"_s << okna << QStringList{u"⌃"_s, u"→"_s}
                                 << QStringList{} << u"Next Space"_s << u"Další plocha"_s;
    QTest::newRow("show-hidden") << 71 << u"show-hidden"_s << finder << QStringList{u"⇧"_s, u"⌘"_s, u"."_s}
                                 << QStringList{u"Finder"_s} << u"Show Hidden Files"_s
                                 << u"Zobrazit skryté soubory"_s;
    QTest::newRow("empty-trash") << 75 << u"empty-trash"_s << finder
                                 << QStringList{u"⇧"_s, u"⌘"_s, u"Delete"_s} << QStringList{u"Finder"_s}
                                 << u"Empty Trash"_s << u"Vysypat koš"_s;
    QTest::newRow("bookmark") << 76 << u"bookmark"_s << prohlizec << QStringList{u"⌘"_s, u"D"_s} << browsers
                              << u"Add Bookmark"_s << u"Přidat záložku"_s;
    // Shift alone is enough to count as a modifier, which keeps this record out of the set in
    // `rowsWithoutModifier()`.
    QTest::newRow("fig-zoom-fit") << 84 << u"fig-zoom-fit"_s << profi << QStringList{u"⇧"_s, u"1"_s}
                                  << QStringList{u"Figma"_s} << u"Zoom to Fit"_s << u"Přiblížit na výběr"_s;
    QTest::newRow("vsc-terminal") << 88 << u"vsc-terminal"_s << profi << QStringList{u"⌃"_s, u"`"_s}
                                  << QStringList{u"Visual Studio Code"_s} << u"Toggle Terminal"_s
                                  << u"Přepnout terminál"_s;
    QTest::newRow("vsc-comment") << 93 << u"vsc-comment"_s << profi << QStringList{u"⌘"_s, u"/"_s}
                                 << QStringList{u"Visual Studio Code"_s} << u"Toggle Line Comment"_s
                                 << u"Zakomentovat řádek"_s;
    // The same single key "B" also belongs to "fcp-blade". Keys may repeat between applications;
    // only ids have to be unique.
    QTest::newRow("ps-brush") << 98 << u"ps-brush"_s << profi << QStringList{u"B"_s}
                              << QStringList{u"Adobe Photoshop"_s} << u"Brush Tool"_s << u"Nástroj Štětec"_s;
    QTest::newRow("fcp-blade") << 107 << u"fcp-blade"_s << profi << QStringList{u"B"_s}
                               << QStringList{u"Final Cut Pro"_s} << u"Blade Tool"_s << u"Nástroj Skalpel"_s;
    QTest::newRow("notion-find") << 110 << u"notion-find"_s << profi << QStringList{u"⌘"_s, u"P"_s}
                                 << QStringList{u"Notion"_s} << u"Quick Find"_s << u"Rychlé hledání"_s;
}

void TestShortcutLibrary::rows()
{
    QFETCH(int, row);
    QFETCH(QString, id);
    QFETCH(Shortcut::Category, category);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, apps);
    QFETCH(QString, titleEN);
    QFETCH(QString, titleCS);
    // `at()` needs an index inside the list, so every row number in the table must stay below the
    // record count.
    const Shortcut &cs = ShortcutLibrary::all(AppLanguage::cs).at(row);
    const Shortcut &en = ShortcutLibrary::all(AppLanguage::en).at(row);
    // The id is compared first, so after a shift in the table the failure shows which record now
    // stands at this position.
    QCOMPARE(cs.id(), id);
    QCOMPARE(cs.category(), category);
    QCOMPARE(cs.keys(), keys);
    QCOMPARE(cs.apps(), apps);
    QCOMPARE(cs.title(), titleCS);
    // Only the title is compared for English here; `sameRowsInBothLanguages()` covers the id,
    // keys, category and applications.
    QCOMPARE(en.title(), titleEN);
}

void TestShortcutLibrary::rowsWithoutModifier()
{
    QFETCH(AppLanguage, language);
    // The 19 records that work by a bare key: three whose key has a name or is a function key, and
    // single-key tools and commands. All seven records counted for Final Cut Pro are among them,
    // but only five of Figma's nine.
    const QSet<QString> expected = {u"quick-look"_s,  u"rename"_s,     u"vsc-rename"_s, u"fig-frame"_s,
                                    u"fig-rect"_s,    u"fig-text"_s,   u"fig-pen"_s,    u"fig-comment"_s,
                                    u"ps-move"_s,     u"ps-marquee"_s, u"ps-lasso"_s,   u"ps-brush"_s,
                                    u"fcp-connect"_s, u"fcp-insert"_s, u"fcp-append"_s, u"fcp-overwrite"_s,
                                    u"fcp-blade"_s,   u"fcp-in"_s,     u"fcp-out"_s};
    QSet<QString> found;
    for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
        // `none_of` is also true for an empty key list, so a record without keys would land in
        // `found` and break the comparison below.
        if (std::none_of(shortcut.keys().begin(), shortcut.keys().end(), isModifier))
            found.insert(shortcut.id());
    }
    // Comparing whole sets catches both directions: a listed record that gained a modifier and an
    // unlisted one that lost its own.
    QCOMPARE(found, expected);
    // The results are used without a null check. That works only after the comparison above, which
    // has shown that these ids are in the list.
    QCOMPARE(findById(ShortcutLibrary::all(language), u"quick-look"_s)->keys(), QStringList{u"Space"_s});
    QCOMPARE(findById(ShortcutLibrary::all(language), u"rename"_s)->keys(), QStringList{u"Return"_s});
    QCOMPARE(findById(ShortcutLibrary::all(language), u"vsc-rename"_s)->keys(), QStringList{u"F2"_s});
}

void TestShortcutLibrary::keyTokensKeepTheirForms()
{
    QFETCH(AppLanguage, language);
    for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
        const QStringList &keys = shortcut.keys();
        // Has to come before the search below, where an empty list would look the same as a chord
        // made only of modifiers.
        QVERIFY2(!keys.isEmpty(), qPrintable(shortcut.id()));
        for (const QString &token : keys)
            QVERIFY2(isKeyToken(token), qPrintable(shortcut.id() + u": "_s + token));
        // Modifiers stand before the key they modify, and every chord ends in a key.
        const auto firstKey = std::find_if_not(keys.begin(), keys.end(), isModifier);
        // For ⌃ ⇧ ⌘ ↓ this points at ↓, the fourth token. A chord of modifiers alone reaches the
        // end and fails.
        QVERIFY2(firstKey != keys.end(), qPrintable(shortcut.id()));
        // Rejects a modifier after the first key, as in ⌘ C ⇧. Several ordinary keys in a row
        // would still pass.
        QVERIFY2(std::none_of(firstKey, keys.end(), isModifier), qPrintable(shortcut.id()));
    }
}

void TestShortcutLibrary::idsNameTheirApplication()
{
    // Lower-case ASCII letters and digits in groups joined by single hyphens: "vsc-rename"
    // matches, "fig-" and "a--b" do not.
    static const QRegularExpression idForm(u"^[a-z0-9]+(-[a-z0-9]+)*$"_s);
    const QList<std::pair<QString, QString>> prefixes = {{u"fig-"_s, u"Figma"_s},
                                                         {u"vsc-"_s, u"Visual Studio Code"_s},
                                                         {u"ps-"_s, u"Adobe Photoshop"_s},
                                                         {u"fcp-"_s, u"Final Cut Pro"_s},
                                                         {u"notion-"_s, u"Notion"_s}};
    // English alone is enough, since ids and applications are compared between the languages
    // elsewhere.
    for (const Shortcut &shortcut : ShortcutLibrary::all(AppLanguage::en)) {
        QVERIFY2(idForm.match(shortcut.id()).hasMatch(), qPrintable(shortcut.id()));
        for (const auto &[prefix, app] : prefixes) {
            // Comparing the two booleans makes the rule work both ways: a prefixed id must list
            // exactly that one application, and a record with only that application must carry the
            // prefix. "notion-find" gives true on both sides for Notion and false on both for the
            // other four.
            QVERIFY2(shortcut.id().startsWith(prefix) == (shortcut.apps() == QStringList{app}),
                     qPrintable(shortcut.id()));
        }
    }
}

void TestShortcutLibrary::descriptionsFollowTheRules()
{
    QFETCH(AppLanguage, language);
    for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
        // Composed form makes an accented letter such as "é" count as one unit, so the length
        // limits don't depend on how the accent is stored.
        const QString detail = shortcut.detail().normalized(QString::NormalizationForm_C);
        // Kept in a named variable because the checks below pass its raw pointer as their message.
        // UTF-8 keeps the Czech text readable in the output.
        const QByteArray what = (shortcut.id() + u": "_s + detail).toUtf8();
        // Both limits are inclusive and in use: "Reveals the desktop." has exactly 20 characters
        // and the English text of "notion-find" exactly 64. The lower limit also guarantees that
        // `at(0)` below has a character to read.
        QVERIFY2(detail.size() >= 20 && detail.size() <= 64, what.constData());
        QVERIFY2(detail.endsWith(u'.'), what.constData());
        QVERIFY2(detail == detail.trimmed(), what.constData());
        QVERIFY2(!detail.contains(u"  "_s), what.constData());
        QVERIFY2(detail.at(0).isUpper(), what.constData());
        // One sentence; the logout warning is the one row with two.
        const qsizetype sentences = detail.count(QRegularExpression(u"[.!?](\\s|$)"_s));
        QVERIFY2(sentences == (shortcut.id() == u"logout"_s ? 2 : 1), what.constData());
    }
}

void TestShortcutLibrary::czechDescriptionsAreTranslated()
{
    const QList<Shortcut> &cs = ShortcutLibrary::all(AppLanguage::cs);
    const QList<Shortcut> &en = ShortcutLibrary::all(AppLanguage::en);
    // The option lets the lower-case list match capitals too, such as the "Š" in "Štětec".
    static const QRegularExpression czechLetters(u"[áčďéěíňóřšťúůýž]"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    // The share is worked out in integers, multiplying first: 114 * 3 / 4 is 85, so at least 86
    // descriptions need an accented letter. The rest may be sentences that happen to need none.
    qsizetype withDiacritics = 0;
    for (qsizetype i = 0; i < cs.size(); ++i) {
        // An English sentence left in the Czech table would be equal at this index and fail.
        QVERIFY2(cs[i].detail() != en[i].detail(), qPrintable(cs[i].id()));
        QVERIFY2(!en[i].detail().contains(czechLetters), qPrintable(en[i].id()));
        if (cs[i].detail().contains(czechLetters))
            ++withDiacritics;
    }
    // Czech written without its accents would leave almost every sentence plain ASCII.
    QVERIFY2(withDiacritics > cs.size() * 3 / 4, qPrintable(QString::number(withDiacritics)));
}

void TestShortcutLibrary::quotedDescriptions_data()
{
    // Full texts for a few records, since the general rules would accept a wrong sentence as long
    // as it is well formed.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("detailCS");
    QTest::addColumn<QString>("detailEN");
    QTest::newRow("copy") << u"copy"_s << u"Zkopíruje vybraný text nebo soubor."_s
                          << u"Copies the selected text or file."_s;
    QTest::newRow("force-quit") << u"force-quit"_s << u"Otevře nabídku pro ukončení nereagující aplikace."_s
                                << u"Opens the menu to quit an unresponsive app."_s;
    QTest::newRow("quick-look") << u"quick-look"_s << u"Zobrazí náhled souboru bez otevření."_s
                                << u"Shows a file preview without opening it."_s;
    QTest::newRow("shot-area") << u"shot-area"_s << u"Umožní tažením vybrat část obrazovky."_s
                               << u"Lets you drag to select part of the screen."_s;
    QTest::newRow("desktop") << u"desktop"_s << u"Odkryje pracovní plochu."_s << u"Reveals the desktop."_s;
    // The record that `descriptionsFollowTheRules()` allows two sentences, matched there by its
    // id.
    QTest::newRow("logout") << u"logout"_s
                            << u"Zobrazí potvrzení odhlášení. Nejdřív uložte rozdělanou práci."_s
                            << u"Shows a logout confirmation. Save your work first."_s;
    QTest::newRow("utilities") << u"utilities"_s << u"Otevře složku Utility (Terminál, Disková utilita…)."_s
                               << u"Opens the Utilities folder (Terminal, Disk Utility…)."_s;
    QTest::newRow("notion-find") << u"notion-find"_s
                                 << u"Otevře rychlé hledání stránek a bloků v celém workspace."_s
                                 << u"Opens quick search across all pages and blocks in the workspace."_s;
}

void TestShortcutLibrary::quotedDescriptions()
{
    QFETCH(QString, id);
    QFETCH(QString, detailCS);
    QFETCH(QString, detailEN);
    const Shortcut *cs = findById(ShortcutLibrary::all(AppLanguage::cs), id);
    const Shortcut *en = findById(ShortcutLibrary::all(AppLanguage::en), id);
    // Both pointers are tested before use, so a mistyped id in the table fails this row instead of
    // crashing the run.
    QVERIFY(cs && en);
    // Unlike the length check, this compares the text as stored, so decomposed accents would fail
    // here.
    QCOMPARE(cs->detail(), detailCS);
    QCOMPARE(en->detail(), detailEN);
}

void TestShortcutLibrary::cachedArrayIsHandedOutAgain()
{
    for (AppLanguage language : AppLanguages::allCases) {
        const QList<Shortcut> &first = ShortcutLibrary::all(language);
        const QList<Shortcut> &second = ShortcutLibrary::all(language);
        // Compares the addresses of the list objects. If `all()` returned by value, the two
        // references would hold separate temporaries and this would fail.
        QCOMPARE(&first, &second);
        // `constData()` reads the buffer address without detaching, which a non-const access to a
        // shared list could do.
        QCOMPARE(first.constData(), second.constData());
        // A copy a caller keeps shares the stored records instead of duplicating them.
        const QList<Shortcut> kept = ShortcutLibrary::all(language);
        QCOMPARE(kept.constData(), first.constData());
    }
}

void TestShortcutLibrary::languageSwitchRebuildsNothing()
{
    // Both addresses are taken before any switching, as the baseline for the alternating calls
    // below.
    const Shortcut *csData = ShortcutLibrary::all(AppLanguage::cs).constData();
    const Shortcut *enData = ShortcutLibrary::all(AppLanguage::en).constData();
    QVERIFY(csData != enData);
    // Asking for cs, en and cs again catches a cache that holds only the latest language, since
    // that would have to rebuild on each switch.
    QCOMPARE(ShortcutLibrary::all(AppLanguage::cs).constData(), csData);
    QCOMPARE(ShortcutLibrary::all(AppLanguage::en).constData(), enData);
    QCOMPARE(ShortcutLibrary::all(AppLanguage::cs).constData(), csData);
    // Equal addresses say nothing about content, so the titles confirm that each buffer still
    // holds its own language.
    QCOMPARE(ShortcutLibrary::all(AppLanguage::cs).first().title(), u"Kopírovat"_s);
    QCOMPARE(ShortcutLibrary::all(AppLanguage::en).first().title(), u"Copy"_s);
}

// Provides a `main` with no GUI, so the tests run without a display. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestShortcutLibrary)
#include "tst_shortcutlibrary.moc"
