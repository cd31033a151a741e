// The library views of the state: filtering, contextual tips, the shortcut of the day, favorites,
// custom shortcuts and conflicts.
#include "tst_appmodel_fixture.h"

#include "model/ShortcutLibrary.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the filter set that setModifierFilters() takes from readable tokens such as "⇧". Each
// token has to be one that fromRawValue() knows, because its result is dereferenced unchecked.
// Repeated tokens collapse into one.
QSet<ModifierFilter> filtersFrom(const QStringList &tokens)
{
    QSet<ModifierFilter> filters;
    for (const QString &token : tokens)
        filters.insert(*ModifierFilters::fromRawValue(token));
    return filters;
}

// Asks for the English library explicitly, so the ids don't depend on the language currently set
// in the shared Localization.
QStringList builtInIds()
{
    return idsOf(ShortcutLibrary::all(AppLanguage::en));
}

// Normalization can't merge this pair into a single code point, so a search that compares code
// units would see the plain q as a match of its own. The two rows about "x" and this character
// rest on that.
const QString kNoPrecomposedForm =
    QString::fromUtf8("q\u0307");  // q with a dot above: one character, two code points

}  // namespace

// Each test builds its own ModelHarness, prepares its store, clock or frontmost application, and
// only then calls make() and drives the model through its public methods. Results are compared
// mainly as ordered lists of ids, so the order of the library is checked along with the content.
// The _data slots supply the rows for the slot of the same name. The language is the one state
// shared between tests, since it lives in the Localization singleton.
class TestAppModelLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test and its data, so the language store is in place before
    // anything sets a language.
    void initTestCase() { installLanguageStore(); }
    // Qt Test calls this before every data row too, so a row or test that switched to Czech can't
    // affect the next one.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // Each row combines a selection, modifier filters and a search. The expected ids include the
    // two custom shortcuts that filtered() adds to every model.
    void filtered_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<SidebarSelection>("selection");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        // Custom shortcuts follow the built-in ones, in the order filtered() adds them. Changing
        // that order there breaks these rows.
        const QStringList everything = builtInIds() << "my-q"
                                                    << "my-steps";
        const QStringList none;

        // These six selections don't narrow the library by themselves: with no filter and an empty
        // search, each gives the complete list. The name is formatted into the row title so that a
        // failure tells which selection broke.
        for (const auto &[name, selection] :
             {std::pair{"all", SidebarSelection::all()}, std::pair{"keyboard", SidebarSelection::keyboard()},
              std::pair{"sticker", SidebarSelection::sticker()},
              std::pair{"firstAid", SidebarSelection::firstAid()},
              std::pair{"daily", SidebarSelection::daily()},
              std::pair{"practice", SidebarSelection::practice()}}) {
            QTest::addRow("%s lets everything pass", name) << en << selection << none << "" << everything;
        }
        // The favorites are seeded as paste, no-such-id, copy, my-q. The result comes in library
        // order instead, and the id without a shortcut simply drops out.
        QTest::newRow("favorites, an unknown id matches nothing")
            << en << SidebarSelection::favorites() << none << "" << QStringList{"copy", "paste", "my-q"};
        QTest::newRow("one category")
            << en << SidebarSelection::category(Shortcut::Category::snimky) << none << ""
            << QStringList{"shot-full", "shot-area", "shot-tools", "shot-clipboard"};
        // Several modifiers must all be present. my-steps holds ⌘ but not ⌃, so it is absent here.
        QTest::newRow("⌘ and ⌃ together")
            << en << SidebarSelection::all() << QStringList{"⌘", "⌃"} << ""
            << QStringList{"emoji", "lock", "shot-clipboard", "lookup", "notion-move-up", "notion-move-down"};
        QTest::newRow("Fn") << en << SidebarSelection::all() << QStringList{"Fn"} << ""
                            << QStringList{"desktop"};
        // Selection, modifier and search are applied together, and a shortcut has to satisfy all
        // three.
        QTest::newRow("category, ⇧ and a search")
            << en << SidebarSelection::category(Shortcut::Category::text) << QStringList{"⇧"} << "select"
            << QStringList{"select-line-start", "select-line-end", "select-word-left", "select-word-right"};
        // my-q is a favorite as well, but its keys are ⌥ and Q, so the ⌘ filter removes it.
        QTest::newRow("favorites and ⌘")
            << en << SidebarSelection::favorites() << QStringList{"⌘"} << "" << QStringList{"copy", "paste"};
        // The keys are joined without a separator before they are searched, so the tokens ⇧, ⌘ and
        // Z are found as one piece of text.
        QTest::newRow("⇧⌘Z is redo's keys joined")
            << en << SidebarSelection::all() << none << "⇧⌘Z" << QStringList{"redo"};
        // The order of the joined keys matters: the search for ⇧⌘ has matches, the reverse has
        // none. This differs from conflict(), where order is ignored.
        QTest::newRow("⌘⇧ is in no shortcut's keys") << en << SidebarSelection::all() << none << "⌘⇧" << none;
        QTest::newRow("an inner blank counts")
            << en << SidebarSelection::all() << none << "select all" << QStringList{"select-all"};
        QTest::newRow("case is ignored")
            << en << SidebarSelection::all() << none << "FORCE QUIT" << QStringList{"force-quit"};
        // Case folding has to cover accented letters: Í in the search must match í in the Czech
        // text.
        QTest::newRow("Czech upper case") << cs << SidebarSelection::category(Shortcut::Category::zaklady)
                                          << none << "KOPÍR" << QStringList{"copy", "paste"};
        QTest::newRow("Czech upper case, decomposed")
            << cs << SidebarSelection::category(Shortcut::Category::zaklady) << none
            << QString::fromUtf8("KOPI\u0301R") << QStringList{"copy", "paste"};
        // Only the case is folded, not the accent: i and í stay different letters, so the
        // unaccented text finds nothing even in the whole library.
        QTest::newRow("accents are not ignored") << cs << SidebarSelection::all() << none << "kopir" << none;
        // The title of my-q ends in x, q and a combining dot. "xq" is a prefix of those code
        // points but stops in the middle of a character, so it must not count as a match.
        QTest::newRow("a letter does not match the start of a longer character")
            << en << SidebarSelection::all() << none << "xq" << none;
        QTest::newRow("the whole character matches")
            << en << SidebarSelection::all() << none << ("x" + kNoPrecomposedForm) << QStringList{"my-q"};
        // The keys of my-steps join to "⌘K→⌘S", which contains the search from its second token
        // on. The arrow between the steps is part of the searched text.
        QTest::newRow("a custom shortcut's keys joined")
            << en << SidebarSelection::all() << QStringList{"⌘"} << "K→⌘S" << QStringList{"my-steps"};
    }

    void filtered()
    {
        QFETCH(AppLanguage, language);
        QFETCH(SidebarSelection, selection);
        QFETCH(QStringList, filters);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);

        Localization::shared().setLanguage(language);
        ModelHarness h;
        // Deliberately out of library order and with one unknown id, for the favorites rows. It is
        // seeded before make(), so the model starts with these favorites.
        h.store.seed(QStringLiteral("favorites"), QStringList{"paste", "no-such-id", "copy", "my-q"});
        AppModel &model = h.make();
        // Both custom shortcuts are present in every row, so each expected list also tells whether
        // they pass.
        model.addCustom(customShortcut(QStringLiteral("my-q"), "Mark x" + kNoPrecomposedForm, {"⌥", "Q"}));
        model.addCustom(customShortcut(QStringLiteral("my-steps"), QStringLiteral("Save all"),
                                       {"⌘", "K", "→", "⌘", "S"}));
        model.setSelection(selection);
        model.setModifierFilters(filtersFrom(filters));
        model.setSearch(search);
        QCOMPARE(idsOf(model.filtered()), expected);
    }

    // The search follows every change of the library: custom shortcuts added and deleted, the language.
    void filteredFollowsTheLibrary()
    {
        ModelHarness h;
        AppModel &model = h.make();
        model.setSearch(QStringLiteral("mine"));
        // A baseline: no built-in shortcut matches, so every later hit comes from the custom ones.
        QCOMPARE(idsOf(model.filtered()), QStringList{});
        const Shortcut first = customShortcut(QStringLiteral("my-1"), QStringLiteral("Mine"), {"⌥", "1"});
        const Shortcut second =
            customShortcut(QStringLiteral("my-2"), QStringLiteral("Also mine"), {"⌥", "2"});
        model.addCustom(first);
        QCOMPARE(idsOf(model.filtered()), QStringList{"my-1"});
        model.addCustom(second);
        QCOMPARE(idsOf(model.filtered()), (QStringList{"my-1", "my-2"}));
        model.deleteCustom(first);
        QCOMPARE(idsOf(model.filtered()), QStringList{"my-2"});
        // A shortcut added again goes to the end and doesn't return to its old place, so my-1 now
        // follows my-2.
        model.addCustom(first);
        QCOMPARE(idsOf(model.filtered()), (QStringList{"my-2", "my-1"}));

        // The Czech title finds nothing while the language is English. The search is then left
        // untouched, so the next result can change only because the language did; an outdated
        // result would fail here.
        model.setSearch(QStringLiteral("Vybrat vše"));
        QCOMPARE(idsOf(model.filtered()), QStringList{});
        Localization::shared().setLanguage(AppLanguage::cs);
        QCOMPARE(idsOf(model.filtered()), QStringList{"select-all"});
        model.setSearch(QStringLiteral("Select All"));
        QCOMPARE(idsOf(model.filtered()), QStringList{});
        // The same check in the other direction, which also shows that switching back restores the
        // English texts.
        Localization::shared().setLanguage(AppLanguage::en);
        QCOMPARE(idsOf(model.filtered()), QStringList{"select-all"});
    }

    // Surrounding blanks and line breaks are dropped; blanks only filter nothing.
    void filteredSearchIsTrimmed()
    {
        ModelHarness h;
        AppModel &model = h.make();
        model.setSearch(QStringLiteral("copy"));
        const QStringList plain = idsOf(model.filtered());
        // Keeps the next comparison from passing on two empty lists.
        QVERIFY(plain.contains(QStringLiteral("copy")));
        model.setSearch(QStringLiteral("  copy \n"));
        QCOMPARE(idsOf(model.filtered()), plain);
        model.setSearch(QStringLiteral(" \t\n "));
        QCOMPARE(idsOf(model.filtered()), builtInIds());
    }

    // "⇧⌘" finds redo among the other shortcuts whose keys hold Shift directly before Command.
    void filteredByJoinedModifiers()
    {
        ModelHarness h;
        AppModel &model = h.make();
        model.setSearch(QStringLiteral("⇧⌘"));
        const QList<Shortcut> found = model.filtered();
        // The loop below would also pass for an empty result, so one known match is required
        // first.
        QVERIFY(idsOf(found).contains(QStringLiteral("redo")));
        for (const Shortcut &shortcut : found)
            QVERIFY2(shortcut.keys().join(QString()).contains(QStringLiteral("⇧⌘")),
                     qPrintable(shortcut.id()));
    }

    void toggleModifier()
    {
        ModelHarness h;
        AppModel &model = h.make();
        // Done before the spy exists, so its signal isn't counted. Shift stays on throughout,
        // which shows that toggling Command leaves the other filters alone.
        model.toggleModifier(ModifierFilter::shift);
        QSignalSpy spy(&model, &AppModel::modifierFiltersChanged);
        model.toggleModifier(ModifierFilter::command);
        QCOMPARE(model.modifierFilters(), filtersFrom({"⇧", "⌘"}));
        model.toggleModifier(ModifierFilter::command);
        QCOMPARE(model.modifierFilters(), filtersFrom({"⇧"}));
        // One signal for switching Command on and one for switching it off.
        QCOMPARE(spy.count(), 2);
        // Modifier filters are state of the session only: toggling them must not write to the
        // store.
        QCOMPARE(h.store.writeCount(), 0);
    }

    // At most four tips are expected. Used shortcuts come first by falling count, and the rest
    // keep library order.
    void contextual_data()
    {
        QTest::addColumn<QString>("activeApp");
        QTest::addColumn<QVariantMap>("counts");
        QTest::addColumn<bool>("customForPages");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("Finder") << "Finder" << QVariantMap{} << false
                                << QStringList{"new-folder", "go-folder", "trash", "quick-look"};
        QTest::newRow("Mac") << "Mac" << QVariantMap{} << false
                             << QStringList{"copy", "paste", "undo", "redo"};
        // An application without shortcuts of its own gets the same tips as Mac, not an empty
        // list.
        QTest::newRow("an application no shortcut names")
            << "Terminal" << QVariantMap{} << false << QStringList{"copy", "paste", "undo", "redo"};
        // info with 3 and eject with 1 move to the front, then new-folder and go-folder fill the
        // remaining places. trash and quick-look, shown without counts, fall past the limit of
        // four.
        QTest::newRow("Finder with usage counts")
            << "Finder" << QVariantMap{{"info", qint64(3)}, {"eject", qint64(1)}} << false
            << QStringList{"info", "eject", "new-folder", "go-folder"};
        // Under Mac a used Finder shortcut takes part too. paste and eject tie at 1 and keep
        // library order, ahead of the unused copy and undo; redo no longer fits.
        QTest::newRow("Mac with a count for a Finder shortcut")
            << "Mac" << QVariantMap{{"eject", qint64(1)}, {"paste", qint64(1)}} << false
            << QStringList{"paste", "eject", "copy", "undo"};
        // The list isn't padded with general shortcuts when the application has fewer than four of
        // its own.
        QTest::newRow("fewer than four")
            << "Pages" << QVariantMap{} << false << QStringList{"bold", "italic", "underline"};
        // my-pages stands after the built-in shortcuts in the library, so it is its count of 2
        // that brings it to the front.
        QTest::newRow("a custom shortcut joins in library order")
            << "Pages" << QVariantMap{{"my-pages", qint64(2)}} << true
            << QStringList{"my-pages", "bold", "italic", "underline"};
        // The a and its combining accent must equal the precomposed á in the library's application
        // name. The next row shows that case, unlike composition, does make a difference.
        QTest::newRow("a decomposed application name") << QString::fromUtf8("Pozna\u0301mky") << QVariantMap{}
                                                       << false << QStringList{"bold", "italic", "underline"};
        QTest::newRow("names compare exactly")
            << "finder" << QVariantMap{} << false << QStringList{"copy", "paste", "undo", "redo"};
    }

    void contextual()
    {
        QFETCH(QString, activeApp);
        QFETCH(QVariantMap, counts);
        QFETCH(bool, customForPages);
        QFETCH(QStringList, expected);

        ModelHarness h;
        // The frontmost application and the usage counts are set before make(), so the model
        // starts with them.
        h.workspace.setFrontmost(RunningApplication{activeApp, 50});
        h.store.seed(QStringLiteral("usageCounts"), counts);
        AppModel &model = h.make();
        if (customForPages)
            model.addCustom(customShortcut(QStringLiteral("my-pages"), QStringLiteral("Styles"),
                                           {"⌥", "⌘", "S"}, {QStringLiteral("Pages")}));
        QCOMPARE(idsOf(model.contextual()), expected);
    }

    // The expected ids fit the index (day of year - 1) modulo the number of shortcuts, custom ones
    // included. With 114 built-in shortcuts, day 114 gives 113, the last one, and day 115 gives 0
    // again.
    void dailyShortcut_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("customCount");
        QTest::addColumn<QString>("expected");

        QTest::newRow("1 January") << QDate(2025, 1, 1) << 0 << "copy";
        QTest::newRow("2 January") << QDate(2025, 1, 2) << 0 << "paste";
        QTest::newRow("day 114") << QDate(2025, 4, 24) << 0 << "notion-move-down";
        QTest::newRow("day 115 wraps around") << QDate(2025, 4, 25) << 0 << "copy";
        // 365 modulo 114 is 23, so the shortcut at index 23 is expected.
        QTest::newRow("day 366 of a leap year") << QDate(2024, 12, 31) << 0 << "print";
        // One custom shortcut makes the total 115, and 365 modulo 115 is 20. Adding a shortcut can
        // therefore change the choice for the same day.
        QTest::newRow("day 366 with a custom shortcut") << QDate(2024, 12, 31) << 1 << "new-tab";
        // Index 114 now exists and holds the custom shortcut, where the library without it had
        // already wrapped around to copy.
        QTest::newRow("day 115 with a custom shortcut") << QDate(2025, 4, 25) << 1 << "custom-0";
        QTest::newRow("day 116 with a custom shortcut") << QDate(2025, 4, 26) << 1 << "copy";
        // An invalid QDate has 0 as its day of the year, which the same formula would turn into
        // index -1. The first shortcut is expected instead.
        QTest::newRow("no date") << QDate() << 0 << "copy";
    }

    void dailyShortcut()
    {
        QFETCH(QDate, today);
        QFETCH(int, customCount);
        QFETCH(QString, expected);

        ModelHarness h;
        h.clock.setToday(today);
        AppModel &model = h.make();
        for (int i = 0; i < customCount; ++i)
            model.addCustom(
                customShortcut(QStringLiteral("custom-%1").arg(i), QStringLiteral("Mine"), {"⌘", "J"}));
        // The rows are calculated from 114 built-in shortcuts. When the library changes size, this
        // fails first and the expected ids have to be worked out again.
        QCOMPARE(model.allShortcuts().size(), 114 + customCount);
        QCOMPARE(model.dailyShortcut().id(), expected);
    }

    // Keys are compared as sets, so order and repetition don't count, but the sets must be equal
    // as a whole. The application narrows the search after its surrounding blanks are dropped.
    void conflict_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("excluding");  // empty: nothing skipped
        QTest::addColumn<QString>("expected");   // empty: none

        QTest::newRow("⌘ C") << QStringList{"⌘", "C"} << ""
                             << ""
                             << "copy";
        QTest::newRow("C ⌘") << QStringList{"C", "⌘"} << ""
                             << ""
                             << "copy";
        // The repeated ⌘ collapses, leaving the set of ⌘ and C.
        QTest::newRow("⌘ C ⌘") << QStringList{"⌘", "C", "⌘"} << ""
                               << ""
                               << "copy";
        QTest::newRow("⌘ D in Finder") << QStringList{"⌘", "D"} << "Finder"
                                       << ""
                                       << "duplicate";
        QTest::newRow("⌘ D in Safari") << QStringList{"⌘", "D"} << "Safari"
                                       << ""
                                       << "bookmark";
        // ⌘ D is taken in Finder and in Safari, but neither stands in the way of a shortcut for
        // Pages.
        QTest::newRow("⌘ D in Pages") << QStringList{"⌘", "D"} << "Pages"
                                      << ""
                                      << "";
        // Blanks only count as no application, so the shortcuts bound to one are candidates as
        // well. Of duplicate and bookmark, duplicate is the one returned.
        QTest::newRow("⌘ D, blank application") << QStringList{"⌘", "D"} << " \n "
                                                << ""
                                                << "duplicate";
        QTest::newRow("⌘ T in Safari with blanks") << QStringList{"⌘", "T"} << "  Safari\t"
                                                   << ""
                                                   << "new-tab";
        QTest::newRow("⌘ C skipping copy") << QStringList{"⌘", "C"} << ""
                                           << "copy"
                                           << "";
        // An empty set of keys conflicts with nothing, with or without an application.
        QTest::newRow("no keys") << QStringList{} << ""
                                 << ""
                                 << "";
        QTest::newRow("no keys in Finder") << QStringList{} << "Finder"
                                           << ""
                                           << "";
        // Many shortcuts contain ⌘, but sharing a part of the keys isn't a conflict.
        QTest::newRow("⌘ alone") << QStringList{"⌘"} << ""
                                 << ""
                                 << "";
        QTest::newRow("⌃⌥ J: a custom shortcut") << QStringList{"J", "⌥", "⌃"} << ""
                                                 << ""
                                                 << "my-j";
        // my-steps has the five tokens ⌘ K → ⌘ S, which form the set ⌘, K, →, S. The four tokens
        // here form the same set, although they describe another sequence.
        QTest::newRow("a sequence compares as its set of tokens") << QStringList{"S", "→", "K", "⌘"} << ""
                                                                  << ""
                                                                  << "my-steps";
        QTest::newRow("⌃⌥ J skipping the custom") << QStringList{"⌃", "⌥", "J"} << ""
                                                  << "my-j"
                                                  << "";
    }

    void conflict()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, app);
        QFETCH(QString, excluding);
        QFETCH(QString, expected);

        ModelHarness h;
        AppModel &model = h.make();
        model.addCustom(customShortcut(QStringLiteral("my-j"), QStringLiteral("Jump"), {"⌃", "⌥", "J"}));
        model.addCustom(customShortcut(QStringLiteral("my-steps"), QStringLiteral("Save all"),
                                       {"⌘", "K", "→", "⌘", "S"}));
        // An empty column becomes nullopt, so the call excludes nothing rather than an empty id.
        const auto found =
            model.conflict(keys, app, excluding.isEmpty() ? std::nullopt : std::optional<QString>(excluding));
        // No conflict turns into an empty string, which matches the empty expected column. An
        // unexpected hit therefore shows its id in the failure message.
        QCOMPARE(found ? found->id() : QString(), expected);
    }

    // Adding is done without checks, after the editor's warning named the existing shortcut.
    void customShortcutWithTakenKeysIsAdded()
    {
        ModelHarness h;
        AppModel &model = h.make();
        QCOMPARE(model.conflict({"⌘", "C"}, QString())->id(), QStringLiteral("copy"));
        const Shortcut mine =
            customShortcut(QStringLiteral("my-copy"), QStringLiteral("My Copy"), {"⌘", "C"});
        // The same record goes in twice and both copies are kept: neither the id nor the keys are
        // checked for duplicates.
        model.addCustom(mine);
        model.addCustom(mine);
        QCOMPARE(model.customShortcuts(), (QList<Shortcut>{mine, mine}));
        // With copy excluded, the search goes on to the custom shortcut with the same keys.
        // Without the exclusion the built-in one is found first.
        QCOMPARE(model.conflict({"⌘", "C"}, QString(), QStringLiteral("copy"))->id(),
                 QStringLiteral("my-copy"));
    }

    void toggleFavorite()
    {
        ModelHarness h;
        AppModel &model = h.make();
        // The first shortcut in the library is copy. It is already a favorite in a model with
        // nothing seeded, so the first toggle removes it and the second puts it back.
        const Shortcut copy = model.allShortcuts().first();
        QSignalSpy spy(&model, &AppModel::favoritesChanged);

        model.toggleFavorite(copy);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!model.favorites().contains(QStringLiteral("copy")));
        const auto stored = h.store.stringArrayForKey(QStringLiteral("favorites"));
        QVERIFY(stored);
        // Sorted before comparing, because the order in which the favorites are stored isn't part
        // of what is checked.
        QCOMPARE(sorted(*stored), (QStringList{"paste", "shot-area", "spotlight"}));

        model.toggleFavorite(copy);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(sorted(*h.store.stringArrayForKey(QStringLiteral("favorites"))),
                 (QStringList{"copy", "paste", "shot-area", "spotlight"}));
        // Each toggle writes once, and only the favorites key.
        QCOMPARE(h.store.writtenKeys(), QStringList(2, QStringLiteral("favorites")));
    }

    void addCustomStoresTheList()
    {
        ModelHarness h;
        AppModel &model = h.make();
        QSignalSpy spy(&model, &AppModel::customShortcutsChanged);
        const Shortcut first = customShortcut(QStringLiteral("my-1"), QStringLiteral("První"), {"⌥", "1"});
        const Shortcut second = customShortcut(QStringLiteral("my-2"), QStringLiteral("Second"), {"⌥", "2"},
                                               {QStringLiteral("Safari")}, Shortcut::Category::prohlizec);
        model.addCustom(first);
        model.addCustom(second);
        QCOMPARE(spy.count(), 2);
        // Skips the 114 built-in shortcuts; the custom ones must follow in the order they were
        // added.
        QCOMPARE(model.allShortcuts().mid(114), (QList<Shortcut>{first, second}));
        QCOMPARE(h.store.writtenKeys(), QStringList(2, QStringLiteral("customShortcuts")));

        // Simulates a restart by handing the stored bytes to a fresh model. The accented title,
        // the application and the category must all survive the round trip.
        ModelHarness restarted;
        restarted.store.seed(QStringLiteral("customShortcuts"),
                             *h.store.dataForKey(QStringLiteral("customShortcuts")));
        QCOMPARE(restarted.make().customShortcuts(), (QList<Shortcut>{first, second}));
    }

    // Every record with the id goes, and so does the id's favourite, also after a restart.
    void deleteCustom()
    {
        ModelHarness h;
        AppModel &model = h.make();
        const Shortcut a = customShortcut(QStringLiteral("my-a"), QStringLiteral("A"), {"⌥", "A"});
        const Shortcut b = customShortcut(QStringLiteral("my-b"), QStringLiteral("B"), {"⌥", "B"});
        // Shares its id with a but differs in title and keys, so the test can tell deletion by id
        // from deletion of an equal record.
        const Shortcut a2 = customShortcut(QStringLiteral("my-a"), QStringLiteral("A again"), {"⌥", "Z"});
        model.addCustom(a);
        model.addCustom(b);
        model.addCustom(a2);
        model.toggleFavorite(a);
        QVERIFY(model.favorites().contains(QStringLiteral("my-a")));

        // The spies and the write count start after the setup, so they record only what deleting
        // causes.
        QSignalSpy customSpy(&model, &AppModel::customShortcutsChanged);
        QSignalSpy favoriteSpy(&model, &AppModel::favoritesChanged);
        const int writesBefore = h.store.writeCount();
        // Passing a2 removes a as well, since both carry the id my-a; only b is left.
        model.deleteCustom(a2);
        QCOMPARE(model.customShortcuts(), QList<Shortcut>{b});
        QVERIFY(!model.favorites().contains(QStringLiteral("my-a")));
        QCOMPARE(customSpy.count(), 1);
        QCOMPARE(favoriteSpy.count(), 1);
        // Both in one write.
        QCOMPARE(h.store.writtenKeys().mid(writesBefore), (QStringList{"customShortcuts", "favorites"}));

        // In place: it notifies even when nothing was removed.
        model.deleteCustom(a);
        QCOMPARE(customSpy.count(), 2);
        QCOMPARE(favoriteSpy.count(), 2);

        ModelHarness restarted;
        // Both keys are carried over, so a favorite left behind in the store would show up in the
        // new model.
        for (const char *key : {"favorites", "customShortcuts"})
            restarted.store.seed(QString::fromLatin1(key), h.store.object(QString::fromLatin1(key)));
        AppModel &again = restarted.make();
        QCOMPARE(again.customShortcuts(), QList<Shortcut>{b});
        QVERIFY(!again.favorites().contains(QStringLiteral("my-a")));
        // Adding the id again is the real check: a leftover favorite would mark the new shortcut
        // at once.
        again.addCustom(a);
        QVERIFY(!again.favorites().contains(QStringLiteral("my-a")));
    }
};

// Provides a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAppModelLibrary)
#include "tst_appmodel_library.moc"
