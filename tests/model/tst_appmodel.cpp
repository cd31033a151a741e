// The application state itself: start-up, observation, the active application and the settings.
#include "tst_appmodel_fixture.h"

#include "model/ShortcutLibrary.h"
#include "platform/PlatformError.h"

#include <QJsonDocument>
#include <QPoint>
#include <QSignalSpy>
#include <QTest>

namespace {

// Has to stay in sorted order: startUpLoad sorts the model's unordered favorites and compares them
// with this list as it is.
const QStringList kDefaultFavorites = {"copy", "paste", "shot-area", "spotlight"};

// What the start-up load gives, all fields at their defaults unless a row says otherwise.
struct Loaded
{
    QStringList favorites = kDefaultFavorites;
    bool smart = true;
    bool learning = false;
    QVariantMap counts;
    QStringList customIds;
    QStringList practice;  // "id seen wrong", sorted
};

// Makes the text a byte array, the only form in which the JSON values are accepted. The same text
// stored as a QString is expected to be ignored, and some rows test just that.
QByteArray json(const char *text)
{
    return QByteArray(text);
}

// A complete record with all six fields. Its category is the stored raw value and not a display
// name; the row with Basics shows that a display name is refused.
const char *kOneCustom =
    R"([{"id":"my-1","title":"Mine","keys":["⌘","J"],"category":"Profesionální nástroje","apps":[],"detail":"Mine."}])";

// Turns a table cell into a selection. The prefix "category:" is nine characters long, so
// "category:Text" leaves "Text" for the lookup. The result of the lookup is used without a check,
// so a row must name an existing raw value, and any text not handled here must not occur.
SidebarSelection selectionFrom(const QString &text)
{
    if (text == u"all")
        return SidebarSelection::all();
    if (text == u"favorites")
        return SidebarSelection::favorites();
    if (text.startsWith(u"category:"))
        return SidebarSelection::category(*Shortcut::categoryFromRawValue(text.mid(9)));
    if (text == u"practice")
        return SidebarSelection::practice();
    Q_UNREACHABLE();
}

// The result is a set, so the order of the tokens is lost and repeated ones collapse; the row
// "same set" in observation_data rests on that. Each token has to be a valid raw value, as it is
// used without a check.
QSet<ModifierFilter> filtersFrom(const QStringList &tokens)
{
    QSet<ModifierFilter> filters;
    for (const QString &token : tokens)
        filters.insert(*ModifierFilters::fromRawValue(token));
    return filters;
}

// Sets one view-written or import property from a table cell.
void setFromCell(AppModel &model, const QString &property, const QVariant &value)
{
    if (property == u"search") {
        model.setSearch(value.toString());
    } else if (property == u"selection") {
        model.setSelection(selectionFrom(value.toString()));
    } else if (property == u"modifierFilters") {
        model.setModifierFilters(filtersFrom(value.toStringList()));
    } else if (property == u"practiceIndex") {
        model.setPracticeIndex(value.toInt());
    } else if (property == u"practiceScore") {
        model.setPracticeScore(value.toInt());
    } else if (property == u"importMessage") {
        // An invalid cell means no message, while an empty string is a message of its own; the row
        // "empty is not none" depends on the difference.
        model.setImportMessage(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    } else if (property == u"isImporting") {
        model.setImporting(value.toBool());
    } else if (property == u"importProgress") {
        // A table cell has no type for the progress pair, so a QPoint carries it: QPoint(1, 5)
        // becomes ImportProgress{1, 5}.
        const QPoint p = value.toPoint();
        model.setImportProgress(value.isValid() ? std::optional(AppModel::ImportProgress{p.x(), p.y()})
                                                : std::nullopt);
    } else {
        Q_UNREACHABLE();
    }
}

// Builds the text that the SIGNAL macro would give, whose leading 2 marks a signal: "search"
// becomes "2searchChanged()". It works only for properties whose signal bears their name and takes
// no arguments.
QByteArray changeSignalOf(const QString &property)
{
    return QByteArray("2") + property.toLatin1() + "Changed()";
}

}  // namespace

class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLanguageStore(); }
    // The language is shared by the whole process, and resultsChangedFollowsEveryInput leaves it
    // at Czech, so each test and row has to begin by putting it back to English.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // Each stored value is read on its own: absent, of another type or corrupt, it comes up as its
    // default, and the store is left exactly as it was.
    void startUpLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Loaded>("expected");

        // Takes the expected state by value, so a row keeps its own copy and the shared variable
        // can be changed for the next one.
        const auto row = [](const char *name, const char *key, const QVariant &stored, Loaded expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << expected;
        };
        // An invalid variant stands for nothing stored; startUpLoad then seeds no key at all.
        const QVariant absent;
        const Loaded defaults;
        Loaded l;

        row("empty store", "", absent, defaults);

        // Assigning {} brings back all defaults, so each block of rows departs from them in one
        // field only and nothing carries over from the block before.
        l = {};
        l.favorites = {};
        // An empty list is a valid stored value and means no favorites, unlike a missing one,
        // which brings the four defaults.
        row("favorites: empty array", "favorites", QVariantList{}, l);
        l.favorites = {"copy", "undo"};
        row("favorites: duplicates collapse", "favorites", QVariantList{"copy", "undo", "copy"}, l);
        row("favorites: a string", "favorites", QString("copy"), defaults);
        // One element of the wrong type discards the whole list. Keeping the usable part would
        // give copy alone and not the defaults.
        row("favorites: a number among strings", "favorites", QVariantList{"copy", qint64(3)}, defaults);
        row("favorites: data", "favorites", QByteArray("[\"copy\"]"), defaults);

        l = {};
        l.smart = false;
        row("smartSuggestions: false", "smartSuggestions", false, l);
        row("smartSuggestions: true", "smartSuggestions", true, defaults);
        // Values are not converted. The default is true here, so the rows use values that would
        // convert to false: a conversion would show up as a changed setting.
        row("smartSuggestions: the string false", "smartSuggestions", QString("false"), defaults);
        row("smartSuggestions: zero", "smartSuggestions", qint64(0), defaults);

        l = {};
        l.learning = true;
        row("learningMode: true", "learningMode", true, l);
        // The reverse of the rows for smartSuggestions: the default is false, so the wrongly typed
        // values are ones that would convert to true.
        row("learningMode: the string true", "learningMode", QString("true"), defaults);
        row("learningMode: one", "learningMode", qint64(1), defaults);

        l = {};
        l.counts = {{"copy", qint64(3)}, {"paste", qint64(1)}};
        row("usageCounts: integers", "usageCounts", QVariantMap{{"copy", qint64(3)}, {"paste", qint64(1)}},
            l);
        // As with the favorites, one bad value discards the whole map, including the good count
        // for copy.
        row("usageCounts: one value a string", "usageCounts",
            QVariantMap{{"copy", qint64(3)}, {"paste", QString("1")}}, defaults);
        // The type decides and not the value: 2.0 is a whole number but is stored as a double, so
        // it is refused.
        row("usageCounts: one value a double", "usageCounts", QVariantMap{{"copy", 2.0}}, defaults);
        row("usageCounts: one value a Boolean", "usageCounts", QVariantMap{{"copy", true}}, defaults);
        row("usageCounts: an array", "usageCounts", QVariantList{qint64(1)}, defaults);

        l = {};
        l.customIds = {"my-1"};
        row("customShortcuts: one record", "customShortcuts", json(kOneCustom), l);
        row("customShortcuts: display name as category", "customShortcuts",
            json(R"([{"id":"a","title":"A","keys":["A"],"category":"Basics","apps":[],"detail":"A."}])"),
            defaults);
        // Every field is required, even a list that could be taken as empty when it is missing.
        row("customShortcuts: a record without apps", "customShortcuts",
            json(R"([{"id":"a","title":"A","keys":["A"],"category":"Text","detail":"A."}])"), defaults);
        row("customShortcuts: an object, not an array", "customShortcuts",
            json(R"({"id":"a","title":"A","keys":["A"],"category":"Text","apps":[],"detail":"A."})"),
            defaults);
        row("customShortcuts: not JSON", "customShortcuts", json("[{"), defaults);
        row("customShortcuts: JSON text as a string", "customShortcuts", QString::fromUtf8(kOneCustom),
            defaults);

        l = {};
        l.practice = {"copy 2 1", "gone 5 0"};
        // The second entry has its fields in another order and one that is not known; neither
        // matters. In the expected text "copy 2 1" means seen twice and wrong once.
        row("practiceStats: two entries", "practiceStats",
            json(R"({"copy":{"seen":2,"wrong":1},"gone":{"wrong":0,"seen":5,"extra":true}})"), l);
        // The complete entry for copy is dropped together with the incomplete one, so the
        // statistics load as a whole or not at all.
        row("practiceStats: an entry without wrong", "practiceStats",
            json(R"({"copy":{"seen":2,"wrong":1},"paste":{"seen":2}})"), defaults);
        row("practiceStats: a fractional count", "practiceStats", json(R"({"copy":{"seen":1.5,"wrong":0}})"),
            defaults);
        row("practiceStats: a count as a string", "practiceStats", json(R"({"copy":{"seen":"1","wrong":0}})"),
            defaults);
        row("practiceStats: an array", "practiceStats", json(R"([{"seen":1,"wrong":0}])"), defaults);
        row("practiceStats: not JSON", "practiceStats", json("{\"copy\":"), defaults);
        row("practiceStats: JSON text as a string", "practiceStats",
            QString(R"({"copy":{"seen":2,"wrong":1}})"), defaults);
    }

    void startUpLoad()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(Loaded, expected);

        ModelHarness h;
        if (stored.isValid())
            h.store.seedRaw(key, stored);
        // Taken after seeding and before the model exists, so any difference at the end was made
        // by the start-up.
        const auto before = h.store.values();
        AppModel &model = h.make();

        // The favorites have no fixed order, so they are sorted before being compared with the
        // sorted expectation.
        QCOMPARE(sorted(QStringList(model.favorites().cbegin(), model.favorites().cend())),
                 expected.favorites);
        QCOMPARE(model.smartSuggestionsEnabled(), expected.smart);
        QCOMPARE(model.learningModeEnabled(), expected.learning);
        QVariantMap counts;
        for (auto it = model.usageCounts().cbegin(); it != model.usageCounts().cend(); ++it)
            counts.insert(it.key(), it.value());
        QCOMPARE(counts, expected.counts);
        QCOMPARE(idsOf(model.customShortcuts()), expected.customIds);
        QStringList practice;
        for (auto it = model.practiceStats().cbegin(); it != model.practiceStats().cend(); ++it)
            practice.append(QStringLiteral("%1 %2 %3").arg(it.key()).arg(it->seen).arg(it->wrong));
        QCOMPARE(sorted(practice), expected.practice);

        // The in-memory state of one launch.
        QCOMPARE(model.search(), QString());
        QCOMPARE(model.selection(), SidebarSelection::all());
        QVERIFY(model.modifierFilters().isEmpty());
        QVERIFY(!model.latestSuggestion());
        QCOMPARE(model.latestSuggestionReason(), QString());
        QVERIFY(!model.importMessage());
        QVERIFY(!model.isImporting());
        QVERIFY(!model.importProgress());
        QCOMPARE(model.practiceIndex(), 0);
        QCOMPARE(model.practiceScore(), 0);

        // The write count also catches a value written back unchanged, which comparing the
        // contents alone would miss.
        QCOMPARE(h.store.writeCount(), 0);
        QCOMPARE(h.store.values(), before);
    }

    // The name and the pid come from one query, so they always name the same application.
    void startUpFrontmostApplication_data()
    {
        QTest::addColumn<bool>("hasFrontmost");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("expectedApp");
        QTest::addColumn<int>("expectedPid");  // -1: none

        QTest::newRow("another application") << true << "Safari" << 77 << "Safari" << 77;
        // At start-up this application is taken like any other. Once the model is running, its
        // activation is ignored, as activation_data shows.
        QTest::newRow("this application itself") << true << "Kavrino" << 4242 << "Kavrino" << 4242;
        // Only the name falls back to Mac; the pid of the nameless application is kept. Without
        // any frontmost application there is no pid either.
        QTest::newRow("an application without a name") << true << "" << 78 << "Mac" << 78;
        QTest::newRow("no frontmost application") << false << "" << 0 << "Mac" << -1;
    }

    void startUpFrontmostApplication()
    {
        QFETCH(bool, hasFrontmost);
        QFETCH(QString, name);
        QFETCH(int, pid);
        QFETCH(QString, expectedApp);
        QFETCH(int, expectedPid);

        ModelHarness h;
        if (hasFrontmost)
            h.workspace.setFrontmost(RunningApplication{name, pid});
        AppModel &model = h.make();
        QCOMPARE(model.activeApp(), expectedApp);
        QCOMPARE(model.activeAppPID(), expectedPid < 0 ? std::nullopt : std::optional<qint32>(expectedPid));
        // A second query could be answered for another application if the user switched in
        // between.
        QCOMPARE(h.workspace.frontmostQueries(), 1);
    }

    // Only the status enabled counts as on; a registration still awaiting approval reads as off.
    void startUpLaunchAtLogin_data()
    {
        QTest::addColumn<LoginItems::Status>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("enabled") << LoginItems::Status::enabled << true;
        QTest::newRow("awaiting approval") << LoginItems::Status::requiresApproval << false;
        QTest::newRow("not registered") << LoginItems::Status::notRegistered << false;
        QTest::newRow("not found") << LoginItems::Status::notFound << false;
    }

    void startUpLaunchAtLogin()
    {
        QFETCH(LoginItems::Status, status);
        QFETCH(bool, expected);
        ModelHarness h;
        h.loginItems.setStatus(status);
        QCOMPARE(h.make().launchAtLogin(), expected);
        // Reading the status at start-up must not register or unregister anything.
        QCOMPARE(h.loginItems.registerCalls() + h.loginItems.unregisterCalls(), 0);
    }

    void startUpClickObserver_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("watching");
        QTest::newRow("smart suggestions by default") << QVariant() << true;
        QTest::newRow("smart suggestions off") << QVariant(false) << false;
    }

    void startUpClickObserver()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, watching);
        ModelHarness h;
        if (stored.isValid())
            h.store.seed(QStringLiteral("smartSuggestions"), stored);
        h.make();
        // The observer is made even when suggestions are off. It is then told to stop, once, and
        // is never started, which the call counts below tell apart from an observer that was never
        // touched.
        QCOMPARE(h.clicks->made, 1);
        QCOMPARE(h.clicks->watching, watching);
        QCOMPARE(h.clicks->startCalls, watching ? 1 : 0);
        QCOMPARE(h.clicks->stopCalls, watching ? 0 : 1);
    }

    // A set to an equal value is silent; importProgress, whose type has no equality, always notifies.
    void observation_data()
    {
        // The first value is set before anyone listens, so the last column speaks only of the step
        // from the first value to the second.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<bool>("notifies");

        const QVariant none;
        QTest::newRow("search: same text") << "search" << QVariant("copy") << QVariant("copy") << false;
        QTest::newRow("search: other text") << "search" << QVariant("copy") << QVariant("paste") << true;
        // The same word spelled with one accented character (five units) and with a plain i
        // followed by a combining accent (six units). The strings differ unit by unit but are
        // canonically equal, so no change is announced.
        QTest::newRow("search: canonically equal text")
            << "search" << QVariant(QString::fromUtf8("kop\u00EDr"))
            << QVariant(QString::fromUtf8("kopi\u0301r")) << false;
        QTest::newRow("search: blanks differ") << "search" << QVariant("copy") << QVariant("copy ") << true;
        QTest::newRow("selection: same")
            << "selection" << QVariant("favorites") << QVariant("favorites") << false;
        QTest::newRow("selection: same category")
            << "selection" << QVariant("category:Text") << QVariant("category:Text") << false;
        QTest::newRow("selection: other category")
            << "selection" << QVariant("category:Text") << QVariant("category:Finder") << true;
        QTest::newRow("selection: other case")
            << "selection" << QVariant("all") << QVariant("practice") << true;
        // The tokens come in a different order, which a set does not record, so this is the same
        // value.
        QTest::newRow("modifierFilters: same set") << "modifierFilters" << QVariant(QStringList{"⌘", "⇧"})
                                                   << QVariant(QStringList{"⇧", "⌘"}) << false;
        QTest::newRow("modifierFilters: cleared")
            << "modifierFilters" << QVariant(QStringList{"⌘"}) << QVariant(QStringList{}) << true;
        QTest::newRow("practiceIndex: same") << "practiceIndex" << QVariant(3) << QVariant(3) << false;
        QTest::newRow("practiceIndex: next") << "practiceIndex" << QVariant(3) << QVariant(4) << true;
        QTest::newRow("practiceScore: same") << "practiceScore" << QVariant(2) << QVariant(2) << false;
        QTest::newRow("practiceScore: reset") << "practiceScore" << QVariant(2) << QVariant(0) << true;
        QTest::newRow("importMessage: none again") << "importMessage" << none << none << false;
        QTest::newRow("importMessage: same text")
            << "importMessage" << QVariant("A") << QVariant("A") << false;
        QTest::newRow("importMessage: cleared") << "importMessage" << QVariant("A") << none << true;
        QTest::newRow("importMessage: empty is not none") << "importMessage" << none << QVariant("") << true;
        QTest::newRow("isImporting: same") << "isImporting" << QVariant(true) << QVariant(true) << false;
        QTest::newRow("isImporting: done") << "isImporting" << QVariant(true) << QVariant(false) << true;
        QTest::newRow("importProgress: same pair")
            << "importProgress" << QVariant(QPoint(1, 5)) << QVariant(QPoint(1, 5)) << true;
        QTest::newRow("importProgress: none again") << "importProgress" << none << none << true;
    }

    void observation()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(bool, notifies);

        ModelHarness h;
        AppModel &model = h.make();
        setFromCell(model, property, first);
        // Connected after the first value was set, so that the signal of that step is not counted.
        QSignalSpy spy(&model, changeSignalOf(property).constData());
        // The signal is looked up by its text at run time. With a misspelled name the spy would
        // stay empty and the rows expecting silence would pass for the wrong reason.
        QVERIFY(spy.isValid());
        setFromCell(model, property, second);
        QCOMPARE(spy.count(), notifies ? 1 : 0);
        // None of these properties is stored; they last only as long as the model.
        QCOMPARE(h.store.writeCount(), 0);
    }

    // The views learn of every input change of the computed results from one signal.
    void resultsChangedFollowsEveryInput()
    {
        ModelHarness h;
        AppModel &model = h.make();
        // The count runs through the whole test: each step must add exactly one to it, or nothing
        // where the results cannot have changed.
        QSignalSpy results(&model, &AppModel::resultsChanged);

        model.setSearch(QStringLiteral("copy"));
        QCOMPARE(results.count(), 1);
        model.setSearch(QStringLiteral("copy"));
        // The same text again changes nothing, so the count stays at one.
        QCOMPARE(results.count(), 1);
        model.setSelection(SidebarSelection::favorites());
        QCOMPARE(results.count(), 2);
        model.toggleModifier(ModifierFilter::command);
        QCOMPARE(results.count(), 3);
        // Whether this shortcut was a favorite before does not matter, since toggling changes the
        // favorites either way.
        model.toggleFavorite(ShortcutLibrary::all(AppLanguage::en).at(2));
        QCOMPARE(results.count(), 4);
        model.addCustom(customShortcut(QStringLiteral("my-1"), QStringLiteral("Mine"), {"⌘", "J"}));
        QCOMPARE(results.count(), 5);
        model.recordPracticeResult(QStringLiteral("copy"), true);
        // Practice statistics are not an input of the results, so recording an answer must leave
        // the count alone.
        QCOMPARE(results.count(), 5);

        // The title is copied before the switch, so both languages can be checked: the list read
        // afterwards is in Czech while the copy stays English.
        const QString englishTitle = model.allShortcuts().first().title();
        Localization::shared().setLanguage(AppLanguage::cs);
        QCOMPARE(results.count(), 6);
        QCOMPARE(model.allShortcuts().first().title(), QStringLiteral("Kopírovat"));
        QCOMPARE(englishTitle, QStringLiteral("Copy"));
        Localization::shared().setLanguage(AppLanguage::cs);
        // Setting the language that is already in use must not make the views compute their
        // results again.
        QCOMPARE(results.count(), 6);
    }

    // Switching to this application's own window, or to an application without a name, keeps
    // the previous application; another one becomes active in a later turn of the event loop,
    // its name before its pid.
    void activation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("taken");
        QTest::newRow("another application") << "Safari" << 77 << true;
        QTest::newRow("this application") << "Kavrino" << 4242 << false;
        QTest::newRow("an application without a name") << "" << 78 << false;
        QTest::newRow("own pid without a name") << "" << 4242 << false;
        // The name equals the current one, so only the pid changes and only its signal is
        // expected.
        QTest::newRow("same name, new pid") << "Finder" << 11 << true;
        // A name no application has, which would cost the main thread to normalise, is none.
        QTest::newRow("name at the length limit") << QString(200, u'n') << 12 << true;
        // The boundary from both sides: 200 characters are accepted and 201 are not.
        QTest::newRow("name over the length limit") << QString(201, u'n') << 12 << false;
        // One visible character made of 80001 units. It is refused, so the limit cannot be a count
        // of visible characters.
        QTest::newRow("name of combining marks")
            << QStringLiteral("a") + QString(80000, QChar(0x301)) << 12 << false;
    }

    void activation()
    {
        QFETCH(QString, name);
        QFETCH(int, pid);
        QFETCH(bool, taken);

        ModelHarness h;
        h.workspace.setFrontmost(RunningApplication{QStringLiteral("Finder"), 10});
        AppModel &model = h.make();
        // Each entry records the model's state at the moment of the signal, which makes the order
        // visible. For Safari with pid 77 the list must read "app Safari with pid 10" and then
        // "pid 77": the name is new while the pid is still that of Finder.
        QStringList events;
        connect(&model, &AppModel::activeAppChanged, this, [&] {
            events.append(
                QStringLiteral("app %1 with pid %2").arg(model.activeApp()).arg(*model.activeAppPID()));
        });
        connect(&model, &AppModel::activeAppPIDChanged, this,
                [&] { events.append(QStringLiteral("pid %1").arg(*model.activeAppPID())); });

        h.workspace.activate(RunningApplication{name, pid});
        // The workspace has already announced the change, but the model must not move before the
        // event loop runs.
        QCOMPARE(model.activeApp(), QStringLiteral("Finder"));
        QCOMPARE(model.activeAppPID(), std::optional<qint32>(10));
        QVERIFY(events.isEmpty());

        // Delivers the postponed change; every check below depends on it.
        QCoreApplication::processEvents();
        QCOMPARE(model.activeApp(), taken ? name : QStringLiteral("Finder"));
        QCOMPARE(model.activeAppPID(), std::optional<qint32>(taken ? pid : 10));
        QStringList expected;
        // The name signal is expected only if the name differs, whereas every accepted application
        // in the table brings a new pid.
        if (taken && name != u"Finder")
            expected.append(QStringLiteral("app %1 with pid 10").arg(name));
        if (taken)
            expected.append(QStringLiteral("pid %1").arg(pid));
        QCOMPARE(events, expected);
        QCOMPARE(h.store.writeCount(), 0);
    }

    // Covers two moments: the model destroyed while an activation is waiting for the event loop,
    // and an activation announced after it is gone. There is nothing to compare; the test passes
    // if neither reaches the destroyed model and crashes.
    void activationAfterTheModelIsGone()
    {
        ModelHarness h;
        h.make();
        h.workspace.activate(RunningApplication{QStringLiteral("Safari"), 77});
        h.model.reset();
        QCoreApplication::processEvents();
        h.workspace.activate(RunningApplication{QStringLiteral("Arc"), 78});
        QCoreApplication::processEvents();
    }

    // Follows one setting through its three effects: the signal, the click observer and the stored
    // value. The signal comes only on a change, while the store is written on each call.
    void smartSuggestionsSetting()
    {
        ModelHarness h;
        AppModel &model = h.make();
        QSignalSpy spy(&model, &AppModel::smartSuggestionsEnabledChanged);
        QVERIFY(h.clicks->watching);

        model.setSmartSuggestions(false);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!model.smartSuggestionsEnabled());
        QVERIFY(!h.clicks->watching);
        // Stored as a real Boolean, the only type the start-up load accepts for this key.
        QCOMPARE(h.store.object(QStringLiteral("smartSuggestions")), QVariant(false));

        // The operation stores the value every time, also when it does not change it.
        model.setSmartSuggestions(false);
        QCOMPARE(spy.count(), 1);
        // Two calls and two writes, although only the first of them sent a signal.
        QCOMPARE(h.store.writeCount(), 2);

        model.setSmartSuggestions(true);
        QCOMPARE(spy.count(), 2);
        QVERIFY(h.clicks->watching);
        QCOMPARE(h.store.object(QStringLiteral("smartSuggestions")), QVariant(true));
        // Three calls in all, each writing this one key and no other.
        QCOMPARE(h.store.writtenKeys(), QStringList(3, QStringLiteral("smartSuggestions")));
    }

    void smartSuggestionsSettingWithoutObserver()
    {
        ModelHarness h;
        // Has to be set before make(), which is where the model gets its observer or goes without.
        h.withClickObserver = false;
        AppModel &model = h.make();
        // Off and on again, so that both the stopping and the starting side meet the missing
        // observer.
        model.setSmartSuggestions(false);
        model.setSmartSuggestions(true);
        QVERIFY(model.smartSuggestionsEnabled());
        QCOMPARE(h.clicks->made, 0);
    }

    void learningModeSetting()
    {
        ModelHarness h;
        AppModel &model = h.make();
        QSignalSpy spy(&model, &AppModel::learningModeEnabledChanged);
        model.setLearningMode(true);
        model.setLearningMode(true);
        // The second call with the same value sends no signal, though the list of written keys
        // below shows that it was stored again.
        QCOMPARE(spy.count(), 1);
        QVERIFY(model.learningModeEnabled());
        QCOMPARE(h.store.object(QStringLiteral("learningMode")), QVariant(true));
        QCOMPARE(h.store.writtenKeys(), QStringList(2, QStringLiteral("learningMode")));
        model.setLearningMode(false);
        QCOMPARE(h.store.object(QStringLiteral("learningMode")), QVariant(false));
        QCOMPARE(spy.count(), 2);
    }

    // The service's error reaches the caller unchanged and the value stays; on success the value
    // follows the service's status, so a registration awaiting approval reads as off.
    void launchAtLogin_data()
    {
        // The third column is the status the service takes on after a successful registration, so
        // it has no bearing on the rows that disable. In "enable fails" it is enabled while the
        // expected value is off, which shows that a failed call does not get that far.
        QTest::addColumn<LoginItems::Status>("initial");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<LoginItems::Status>("afterRegister");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("expected");

        using S = LoginItems::Status;
        QTest::newRow("enable") << S::notRegistered << true << S::enabled << "" << true;
        QTest::newRow("enable, awaiting approval")
            << S::notRegistered << true << S::requiresApproval << "" << false;
        QTest::newRow("enable fails")
            << S::notRegistered << true << S::enabled << "Permission denied" << false;
        QTest::newRow("disable") << S::enabled << false << S::enabled << "" << false;
        QTest::newRow("disable fails")
            << S::enabled << false << S::enabled << "Read-only file system" << true;
    }

    void launchAtLogin()
    {
        QFETCH(LoginItems::Status, initial);
        QFETCH(bool, enable);
        QFETCH(LoginItems::Status, afterRegister);
        QFETCH(QString, failure);
        QFETCH(bool, expected);

        ModelHarness h;
        h.loginItems.setStatus(initial);
        h.loginItems.setStatusAfterRegister(afterRegister);
        if (!failure.isEmpty())
            h.loginItems.setFailure(failure);
        AppModel &model = h.make();
        // Read before the spy counts, because a signal is expected only if the value really moves.
        // In "awaiting approval" the service accepts the registration, yet the value is off before
        // and after, so there must be no signal.
        const bool before = model.launchAtLogin();
        QSignalSpy spy(&model, &AppModel::launchAtLoginChanged);

        QString caught;
        // Only PlatformError is caught; any other exception would escape and fail the test.
        try {
            model.setLaunchAtLogin(enable);
        } catch (const PlatformError &error) {
            caught = error.text();
        }
        QCOMPARE(caught, failure);
        QCOMPARE(model.launchAtLogin(), expected);
        QCOMPARE(spy.count(), expected != before ? 1 : 0);
        // The service is asked exactly once, also when it refuses: no second attempt is made.
        QCOMPARE(enable ? h.loginItems.registerCalls() : h.loginItems.unregisterCalls(), 1);
        // The setting lives in the service alone. No copy goes into the store, where it could come
        // to disagree with the real status.
        QCOMPARE(h.store.writeCount(), 0);
    }
};

// No window is needed here; a core application is enough to run the event loop that the activation
// tests depend on.
QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
