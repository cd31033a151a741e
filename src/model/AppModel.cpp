/*
 * Keeps the shortcut library's user state in memory, answers searches, tips and practice draws
 * from it, and saves it to the preferences. A change to favourites, custom shortcuts, usage counts
 * or practice results is made on a copy, written by store(), and only after a successful write
 * moved into the member and announced by signals, so a refused write leaves memory as it was. Menu
 * imports run through callbacks: records are read, compared with the library by duplicateKey(),
 * appended as far as they fit, and summed up in a message. Observed mouse clicks raise the usage
 * counts by which contextual() ranks its tips. resultsChanged tells listeners to ask for the lists
 * again, as the model keeps no finished result.
 */
#include "model/AppModel.h"

#include "model/Localization.h"
#include "model/ShortcutLibrary.h"
#include "model/ShortcutLimits.h"
#include "platform/Clock.h"
#include "platform/LoginItems.h"
#include "platform/Preferences.h"
#include "platform/RandomSource.h"
#include "platform/Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString keyName(const char *key)
{
    return QString::fromLatin1(key);
}

// Plain equality comes first, so equal strings skip the normalising. Otherwise two spellings of
// one text count as the same, such as "é" as one character and as "e" followed by a combining
// accent.
bool sameText(const QString &a, const QString &b)
{
    return a == b || normalizedText(a) == normalizedText(b);
}

// An id from the store or a file, checked before it is normalised.
bool fitsAsID(const QString &id)
{
    return ShortcutLimits::fitsText(id, ShortcutLimits::kIdLength);
}

// An application's name from the workspace; a longer one is taken for none.
bool fitsAsAppName(const QString &name)
{
    return ShortcutLimits::fitsText(name, ShortcutLimits::kAppNameLength);
}

// A counter at the largest value stays there; adding to it would be signed overflow, which is
// undefined.
qint64 saturatingIncrement(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}

// Marks attach to the character before them. The two text searches use this in opposite ways:
// containsWholeCharacters() refuses to cut in front of a mark, foldForMatching() deletes it.
bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Case folding without locale rules: what Czech and English both want. Accents stay.
QString foldCase(const QString &text)
{
    return text.toCaseFolded();
}

// Both sides are NFC and case-folded, so an accented letter is one character that a plain letter
// never equals ("kopir" does not find "Kopírovat"); a hit that would start or end inside a
// character (on or before a combining mark that NFC could not compose) is refused.
bool containsWholeCharacters(const QString &folded, const QString &needle)
{
    qsizetype from = 0;
    while (from <= folded.size()) {
        const qsizetype position = folded.indexOf(needle, from);
        if (position < 0)
            return false;
        // For the needle "x" in "x", combining caron, "x": the hit at 0 ends at 1, in front of the
        // mark, and is refused; the hit at 2 ends at the end of the text and counts.
        const qsizetype end = position + needle.size();
        const bool splitsAtEnd = end < folded.size() && isMark(folded.at(end));
        const bool splitsAtStart = position > 0 && isMark(folded.at(position));
        if (!splitsAtEnd && !splitsAtStart)
            return true;
        // Moves on by one position rather than past the refused hit, so that an overlapping hit is
        // still found.
        from = position + 1;
    }
    return false;
}

// Case- and accent-insensitive form for matching menu titles: decompose, fold case, drop the marks.
// Decomposing again after folding catches marks that folding brings in.
QString foldForMatching(const QString &text)
{
    QString folded =
        text.normalized(QString::NormalizationForm_D).toCaseFolded().normalized(QString::NormalizationForm_D);
    // "Kopírovat" becomes "kopirovat", so here, unlike in filtered(), titles with and without
    // accents match each other.
    folded.removeIf(isMark);
    return folded;
}

// Ids of the shortcuts that weightedPracticeItems() leaves out. They are compared exactly, so an
// id renamed in the library must be renamed here as well, or its shortcut turns up in practice.
const QSet<QString> &practiceUnsafeIDs()
{
    static const QSet<QString> ids = {
        QStringLiteral("emoji"),      QStringLiteral("spotlight"),       QStringLiteral("shot-full"),
        QStringLiteral("shot-area"),  QStringLiteral("shot-tools"),      QStringLiteral("shot-clipboard"),
        QStringLiteral("lock"),       QStringLiteral("logout"),          QStringLiteral("dock-toggle"),
        QStringLiteral("desktop"),    QStringLiteral("mission-control"), QStringLiteral("app-windows"),
        QStringLiteral("space-left"), QStringLiteral("space-right"),     QStringLiteral("input-source"),
        QStringLiteral("quit"),       QStringLiteral("close-window"),    QStringLiteral("minimize"),
        QStringLiteral("hide"),
    };
    return ids;
}

// Ids longer than every excluded one skip the set lookup.
qsizetype longestPracticeUnsafeID()
{
    // Derived from the set once, so it follows edits to the list. The longest is now
    // "mission-control" with 15 characters, so an id of 16 or more is not hashed at all.
    static const qsizetype longest = [] {
        qsizetype length = 0;
        for (const QString &id : practiceUnsafeIDs())
            length = std::max(length, id.size());
        return length;
    }();
    return longest;
}

// Asks for the language on each call, so a switch takes effect at the next query without a list to
// refresh here.
const QList<Shortcut> &builtInLibrary()
{
    return ShortcutLibrary::all(Localization::shared().language());
}

// The library order: the built-in rows, then the custom shortcuts; walked without copying either.
std::array<const QList<Shortcut> *, 2> inLibraryOrder(const QList<Shortcut> &customShortcuts)
{
    // The pointers only borrow the lists: the array must not outlive the list passed in, and that
    // list must not change during the walk.
    return {&builtInLibrary(), &customShortcuts};
}

// An imported record is new unless a shortcut with this key exists. Lower-casing follows the
// Unicode default mapping whatever the locale; the keys count in their written order.
QString duplicateKey(const Shortcut &shortcut)
{
    // "Copy" with the keys ⌘ and C gives "copy⌘C". The id, the category and the applications play
    // no part, so the same command read from two applications counts once.
    return normalizedText(shortcut.title().toLower()) + shortcut.keys().join(QString());
}

// The records whose keys are not known; the set is not extended while scanning, so equal records
// of one result all stay.
QList<Shortcut> newRecords(const QList<Shortcut> &records, const QSet<QString> &known)
{
    QList<Shortcut> fresh;
    for (const Shortcut &record : records) {
        if (!known.contains(duplicateKey(record)))
            fresh.append(record);
    }
    return fresh;
}

// Both toJson() and fromJson() use these names. Changing one makes backups exported before
// unreadable, because fromJson() refuses an object in which either member is not an array.
constexpr const char *kBackupShortcutsMember = "customShortcuts";
constexpr const char *kBackupFavoritesMember = "favorites";

}  // namespace

// The state of one import over all running applications, handed from callback to callback by
// shared pointer, so it lives as long as a read is outstanding. The gathered records reach the
// custom shortcuts only at the end, in one append.
struct AppModel::AllAppsImport
{
    QList<RunningApplication> applications;
    // The application to read next. It has already moved on when an answer arrives, so the
    // answering application is next - 1.
    qsizetype next = 0;
    // Runs parallel to gatheredFrom: both lists must be appended to together.
    QList<Shortcut> gathered;
    // The index of the application each gathered record came from.
    QList<qsizetype> gatheredFrom;
    // Duplicate keys of the records gathered so far; a shortcut found in several applications is
    // credited to the first of them.
    QSet<QString> gatheredKeys;
};

// The stored values are loaded before any signal is connected, and the observer is switched last,
// because whether it runs depends on the loaded setting.
AppModel::AppModel(Services services, QObject *parent)
    : QObject(parent),
      m_preferences(services.preferences),
      m_workspace(services.workspace),
      m_loginItems(services.loginItems),
      m_clock(services.clock),
      m_random(services.random),
      m_menuImport(services.menuImport)
{
    // Name and pid from one query, so that they always belong to the same application.
    const std::optional<RunningApplication> frontmost = m_workspace.frontmostApplication();
    // A missing, empty or overlong name becomes "Mac". The pid is kept even then, so a menu import
    // can still read that application.
    m_activeApp = frontmost && !frontmost->name.isEmpty() && fitsAsAppName(frontmost->name)
                      ? normalizedText(frontmost->name)
                      : QStringLiteral("Mac");
    if (frontmost)
        m_activeAppPID = frontmost->pid;

    // The login item itself is asked, not the preferences, so a change made outside the program
    // shows at the next start.
    m_launchAtLogin = m_loginItems.status() == LoginItems::Status::enabled;
    loadStoredValues();

    connect(&m_workspace, &Workspace::applicationActivated, this, &AppModel::applicationActivated);
    // The built-in titles depend on the language, so lists handed out earlier are out of date
    // after a switch.
    connect(&Localization::shared(), &Localization::languageChanged, this, &AppModel::resultsChanged);

    // The factory is optional; without one there is no observer and clicks are not followed. The
    // callback holds a QPointer, so a title delivered after the model is gone is dropped.
    if (services.clickObserverFactory) {
        QPointer<AppModel> self(this);
        m_smartObserver = services.clickObserverFactory([self](const QString &title) {
            if (self)
                self->recordMouseAction(title);
        });
    }
    updateSmartObserver();
}

AppModel::~AppModel() = default;

void AppModel::loadStoredValues()
{
    // Whatever fails to load comes up as its default; nothing is written back.
    const auto favorites = m_preferences.stringArrayForKey(keyName(kFavoritesKey));
    // One overlong id rejects the stored list as a whole in favour of the defaults. An empty
    // stored list passes, since all_of over nothing is true, so a user who removed every favourite
    // does not get the defaults back.
    if (favorites && std::all_of(favorites->cbegin(), favorites->cend(), fitsAsID)) {
        for (const QString &id : *favorites)
            m_favorites.insert(normalizedText(id));
    } else {
        m_favorites = {QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("spotlight"),
                       QStringLiteral("shot-area")};
    }

    const QVariant smart = m_preferences.object(keyName(kSmartSuggestionsKey));
    // A missing value, or one of another type, means on. A plain bool read could not tell that
    // from a stored false.
    m_smartSuggestionsEnabled = smart.typeId() == QMetaType::Bool ? smart.toBool() : true;
    m_learningModeEnabled = m_preferences.boolForKey(keyName(kLearningModeKey));

    if (const auto counts = m_preferences.dictionaryForKey(keyName(kUsageCountsKey))) {
        QHash<QString, qint64> loaded;
        // A single value that is not a qint64, or a single overlong id, discards all the counts;
        // the member is replaced only after the whole map has passed.
        bool allIntegers = true;
        for (auto it = counts->cbegin(); it != counts->cend(); ++it) {
            if (it.value().typeId() != QMetaType::LongLong || !fitsAsID(it.key())) {
                allIntegers = false;
                break;
            }
            // Two spellings of one id (NFC and NFD) count as one; keep the larger count.
            qint64 &count = loaded[normalizedText(it.key())];
            // The lookup creates 0 for a new id. Counts of 3 and 5 under two spellings thus give 3
            // and then 5, and a negative stored count loads as 0.
            count = std::max(count, it.value().toLongLong());
        }
        if (allIntegers)
            m_usageCounts = std::move(loaded);
    }

    if (const auto data = m_preferences.dataForKey(keyName(kCustomShortcutsKey))) {
        if (auto shortcuts = Shortcut::arrayFromJson(*data))
            m_customShortcuts = std::move(*shortcuts);
    }

    if (const auto data = m_preferences.dataForKey(keyName(kPracticeStatsKey))) {
        auto stats = PracticeStat::dictionaryFromJson(*data);
        // As with the favourites, one overlong id discards the whole set of results.
        if (stats && std::all_of(stats->keyBegin(), stats->keyEnd(), fitsAsID)) {
            for (auto it = stats->cbegin(); it != stats->cend(); ++it)
                m_practiceStats.insert(normalizedText(it.key()), it.value());
        }
    }
}

// Follows the application in front. An activation of this process, or one with an unusable name,
// changes neither name nor pid, so both go on describing the last usable application.
void AppModel::applicationActivated(const RunningApplication &application)
{
    // Switching to our own window keeps naming the application the user came from.
    if (application.pid == m_workspace.ownPid())
        return;
    if (application.name.isEmpty() || !fitsAsAppName(application.name))
        return;
    // The lambda runs later from the event loop, when the reference may no longer be valid, so
    // name and pid are copied. As the model is also the context object, the call is dropped if the
    // model is deleted first.
    const QPointer<AppModel> self(this);
    const QString name = application.name;
    const qint32 pid = application.pid;
    QMetaObject::invokeMethod(
        this,
        [self, name, pid] {
            if (!self)
                return;
            self->setActiveApp(name);
            // A handler of activeAppChanged may have deleted the model.
            if (!self)
                return;
            self->setActiveAppPID(pid);
        },
        Qt::QueuedConnection);
}

void AppModel::setSearch(const QString &search)
{
    // The text is stored exactly as given, even when only its spelling differs, but then no signal
    // is sent: filtered() normalises the query, so the results are the same.
    const bool changed = !sameText(search, m_search);
    m_search = search;
    if (changed) {
        emit searchChanged();
        emit resultsChanged();
    }
}

void AppModel::setSelection(SidebarSelection selection)
{
    if (selection == m_selection)
        return;
    // Set before the signals, since a handler may ask for filtered() at once. A handler that sets
    // the same value again is stopped by the test above, so no loop arises.
    m_selection = selection;
    emit selectionChanged();
    emit resultsChanged();
}

void AppModel::setModifierFilters(const QSet<ModifierFilter> &filters)
{
    if (filters == m_modifierFilters)
        return;
    m_modifierFilters = filters;
    emit modifierFiltersChanged();
    emit resultsChanged();
}

// Kept normalised because contextual() looks the name up among a shortcut's applications by exact
// comparison.
void AppModel::setActiveApp(const QString &name)
{
    const QString normalized = normalizedText(name);
    if (normalized == m_activeApp)
        return;
    m_activeApp = normalized;
    emit activeAppChanged();
    emit resultsChanged();
}

void AppModel::setActiveAppPID(std::optional<qint32> pid)
{
    if (pid == m_activeAppPID)
        return;
    m_activeAppPID = pid;
    emit activeAppPIDChanged();
}

// Changes only the value in memory and notifies. Saving it and switching the observer are left to
// setSmartSuggestions().
void AppModel::setSmartSuggestionsValue(bool enabled)
{
    if (enabled == m_smartSuggestionsEnabled)
        return;
    m_smartSuggestionsEnabled = enabled;
    emit smartSuggestionsEnabledChanged();
}

void AppModel::setLearningModeValue(bool enabled)
{
    if (enabled == m_learningModeEnabled)
        return;
    m_learningModeEnabled = enabled;
    emit learningModeEnabledChanged();
}

void AppModel::setLaunchAtLoginValue(bool enabled)
{
    if (enabled == m_launchAtLogin)
        return;
    m_launchAtLogin = enabled;
    emit launchAtLoginChanged();
}

// Writes the value even if it did not change, which turns a default into a stored choice. The
// observer comes last, because updateSmartObserver() reads the member set here.
void AppModel::setSmartSuggestions(bool enabled)
{
    setSmartSuggestionsValue(enabled);
    m_preferences.setBool(keyName(kSmartSuggestionsKey), enabled);
    updateSmartObserver();
}

void AppModel::setLearningMode(bool enabled)
{
    setLearningModeValue(enabled);
    m_preferences.setBool(keyName(kLearningModeKey), enabled);
}

// The flag follows the status read back afterwards, not the argument, so a call with true can
// leave it false.
void AppModel::setLaunchAtLogin(bool enabled)
{
    // A PlatformError leaves here before launchAtLogin is touched.
    if (enabled)
        m_loginItems.registerItem();
    else
        m_loginItems.unregisterItem();
    // A registration that still awaits the user's approval is not enabled yet.
    setLaunchAtLoginValue(m_loginItems.status() == LoginItems::Status::enabled);
}

void AppModel::setLatestSuggestion(const std::optional<Shortcut> &suggestion)
{
    if (suggestion == m_latestSuggestion)
        return;
    m_latestSuggestion = suggestion;
    emit latestSuggestionChanged();
}

void AppModel::setLatestSuggestionReason(const QString &reason)
{
    const bool changed = !sameText(reason, m_latestSuggestionReason);
    m_latestSuggestionReason = reason;
    if (changed)
        emit latestSuggestionReasonChanged();
}

void AppModel::setImportMessage(const std::optional<QString> &message)
{
    // If the first test is false, both messages are set or both are empty, so a set message is
    // enough to make reading *m_importMessage valid.
    const bool changed = message.has_value() != m_importMessage.has_value() ||
                         (message && !sameText(*message, *m_importMessage));
    m_importMessage = message;
    if (changed)
        emit importMessageChanged();
}

void AppModel::setImporting(bool importing)
{
    if (importing == m_isImporting)
        return;
    m_isImporting = importing;
    emit isImportingChanged();
}

// Unlike the other setters this one does not compare, so it notifies on each call, even when an
// empty progress replaces an empty one.
void AppModel::setImportProgress(const std::optional<ImportProgress> &progress)
{
    m_importProgress = progress;
    emit importProgressChanged();
}

void AppModel::setPracticeIndex(int index)
{
    if (index == m_practiceIndex)
        return;
    m_practiceIndex = index;
    emit practiceIndexChanged();
}

void AppModel::setPracticeScore(int score)
{
    if (score == m_practiceScore)
        return;
    m_practiceScore = score;
    emit practiceScoreChanged();
}

// Without custom shortcuts the built-in list is returned as it is; QList shares its data, so that
// costs no copy of the rows.
QList<Shortcut> AppModel::allShortcuts() const
{
    const QList<Shortcut> &library = builtInLibrary();
    if (m_customShortcuts.isEmpty())
        return library;
    QList<Shortcut> all;
    all.reserve(library.size() + m_customShortcuts.size());
    all.append(library);
    all.append(m_customShortcuts);
    return all;
}

// Returns the folded title, detail and keys of each shortcut, at the same index as in the list.
// The cache keeps a shared copy of the list it was made from, so that buffer stays alive and its
// address cannot be reused. A change to the caller's list first moves it to a buffer of its own,
// so the same address and size mean the same contents.
const AppModel::FoldedTexts &AppModel::foldedTexts(const QList<Shortcut> &list, FoldedTexts &cache)
{
    if (cache.source.constData() == list.constData() && cache.source.size() == list.size())
        return cache;
    cache.source = list;
    cache.texts.clear();
    cache.texts.reserve(list.size());
    for (const Shortcut &shortcut : list) {
        // The keys are joined without a separator: ⌘, ⇧ and S are found by "⌘⇧s", but not by "s⌘",
        // since their order counts.
        cache.texts.append({foldCase(shortcut.title()), foldCase(shortcut.detail()),
                            foldCase(shortcut.keys().join(QString()))});
    }
    return cache;
}

// Gives the shortcuts that pass the sidebar selection, the modifier filters and the search text,
// in library order. The selection and the filters are tested first, so the text search runs only
// on what they leave.
QList<Shortcut> AppModel::filtered() const
{
    const std::optional<Shortcut::Category> category = m_selection.selectedCategory();
    const bool favoritesOnly = m_selection.kind() == SidebarSelection::Kind::favorites;
    QStringList tokens;
    for (ModifierFilter filter : ModifierFilters::allCases) {
        if (m_modifierFilters.contains(filter))
            tokens.append(ModifierFilters::rawValue(filter));
    }
    // A search of spaces alone trims to an empty query, which skips the text test and lets
    // everything pass it.
    const QString query = foldCase(normalizedText(m_search.trimmed()));

    const auto passesSelectionAndFilters = [&](const Shortcut &shortcut) {
        if (favoritesOnly && !m_favorites.contains(shortcut.id()))
            return false;
        if (category && shortcut.category() != *category)
            return false;
        // All chosen modifiers must be among the keys: with two filters set, a shortcut that has
        // only one of them is refused.
        for (const QString &token : tokens) {
            if (!shortcut.keys().contains(token))
                return false;
        }
        return true;
    };

    const QList<Shortcut> &library = builtInLibrary();
    QList<Shortcut> result;
    result.reserve(library.size() + m_customShortcuts.size());
    const auto collect = [&](const QList<Shortcut> &list, FoldedTexts &cache) {
        // Texts are folded only when there is a query to compare them with.
        const QList<std::array<QString, 3>> *texts =
            query.isEmpty() ? nullptr : &foldedTexts(list, cache).texts;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Shortcut &shortcut = list.at(i);
            if (!passesSelectionAndFilters(shortcut))
                continue;
            if (texts) {
                const std::array<QString, 3> &folded = texts->at(i);
                if (!std::any_of(folded.cbegin(), folded.cend(),
                                 [&](const QString &text) { return containsWholeCharacters(text, query); }))
                    continue;
            }
            result.append(shortcut);
        }
    };
    // One cache for each language, so switching back and forth does not fold the library again
    // each time.
    collect(library, m_foldedLibrary[Localization::shared().language() == AppLanguage::en ? 1 : 0]);
    collect(m_customShortcuts, m_foldedCustom);
    return result;
}

// Returns at most four tips, the most used first. If any shortcut names the active application,
// only such shortcuts compete; a shortcut without applications gets its chance only when none
// does. The pointers stay valid because neither list changes before the chosen rows are copied.
QList<Shortcut> AppModel::contextual() const
{
    std::vector<const Shortcut *> tips;
    for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
        for (const Shortcut &shortcut : *list) {
            if (shortcut.apps().contains(m_activeApp))
                tips.push_back(&shortcut);
        }
    }
    if (tips.empty()) {
        for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
            for (const Shortcut &shortcut : *list)
                tips.push_back(&shortcut);
        }
    }
    // The counts are looked up once for each tip, not in each comparison of the sort.
    std::vector<std::pair<qint64, const Shortcut *>> counted;
    counted.reserve(tips.size());
    for (const Shortcut *shortcut : tips)
        counted.emplace_back(m_usageCounts.value(shortcut->id(), 0), shortcut);
    // Stable, so equal counts keep the library order: tips A, B, C, D with counts 0, 2, 2, 1 come
    // out as B, C, D, A.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });

    QList<Shortcut> result;
    for (std::size_t i = 0; i < counted.size() && i < 4; ++i)
        result.append(*counted[i].second);
    return result;
}

Shortcut AppModel::dailyShortcut() const
{
    const QDate today = m_clock.today();
    // An invalid date gives 0 and is then treated as the first day of the year.
    const int day = today.isValid() ? today.dayOfYear() : 0;
    const qsizetype ordinal = day >= 1 ? day : 1;
    const QList<Shortcut> all = allShortcuts();
    const qsizetype count = std::max<qsizetype>(all.size(), 1);
    // The day of the year starts at 1 and the index at 0. With 100 shortcuts, day 1 gives index 0,
    // day 100 gives 99, and day 101 starts over at 0.
    return all.at((ordinal - 1) % count);
}

void AppModel::toggleModifier(ModifierFilter filter)
{
    // remove() tells whether the filter was set, so one lookup decides the direction. The set
    // changes either way, hence no comparison before the signals.
    if (!m_modifierFilters.remove(filter))
        m_modifierFilters.insert(filter);
    emit modifierFiltersChanged();
    emit resultsChanged();
}

bool AppModel::toggleFavorite(const Shortcut &shortcut)
{
    QSet<QString> favorites = m_favorites;
    if (!favorites.remove(shortcut.id()))
        favorites.insert(shortcut.id());
    // A list over its size limit fails here too: favoritesValue() then gives no value, and store()
    // refuses before writing.
    if (!store({{kFavoritesKey, favoritesValue(favorites)}}))
        return false;
    m_favorites = std::move(favorites);
    emit favoritesChanged();
    emit resultsChanged();
    return true;
}

// Looks for neither a conflict nor a taken id; a caller that cares about the keys asks conflict()
// first.
bool AppModel::addCustom(const Shortcut &shortcut)
{
    // One record its own reader would reject would empty the whole list at the next start.
    if (!shortcut.fitsLimits())
        return false;
    QList<Shortcut> shortcuts = m_customShortcuts;
    shortcuts.append(shortcut);
    if (!store({{kCustomShortcutsKey, customShortcutsValue(shortcuts)}}))
        return false;
    m_customShortcuts = std::move(shortcuts);
    emit customShortcutsChanged();
    emit resultsChanged();
    return true;
}

// Removes each custom shortcut with this id, as a backup can bring in several that share one, and
// the favourite with it. Usage counts and practice results for the id stay.
bool AppModel::deleteCustom(const Shortcut &shortcut)
{
    const QString id = shortcut.id();
    QList<Shortcut> shortcuts = m_customShortcuts;
    shortcuts.removeIf([&id](const Shortcut &custom) { return custom.id() == id; });
    QSet<QString> favorites = m_favorites;
    favorites.remove(id);
    return replaceUserData(std::move(shortcuts), std::move(favorites));
}

bool AppModel::replaceUserData(QList<Shortcut> shortcuts, QSet<QString> favorites)
{
    // Both or neither, so that a restart never finds half of a change.
    if (!store({{kCustomShortcutsKey, customShortcutsValue(shortcuts)},
                {kFavoritesKey, favoritesValue(favorites)}}))
        return false;
    // Both members are in place before the first signal, so no handler sees the new shortcuts with
    // the old favourites.
    m_customShortcuts = std::move(shortcuts);
    m_favorites = std::move(favorites);
    emit customShortcutsChanged();
    emit favoritesChanged();
    emit resultsChanged();
    return true;
}

// Returns the first shortcut in library order that uses the same keys where the given application
// is concerned, or nothing if no keys are given. The excluded id lets a shortcut be checked
// against all others but itself.
std::optional<Shortcut> AppModel::conflict(const QStringList &keys, const QString &app,
                                           const std::optional<QString> &excluding) const
{
    if (keys.isEmpty())
        return std::nullopt;
    // Compared as sets, so order and repetition do not matter: ⌘, ⇧, S equals ⇧, ⌘, S, but not ⌘,
    // S.
    QSet<QString> wanted;
    for (const QString &key : keys)
        wanted.insert(normalizedText(key));
    const QString application = normalizedText(app.trimmed());
    const std::optional<QString> skipped =
        excluding ? std::optional<QString>(normalizedText(*excluding)) : std::nullopt;

    for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
        for (const Shortcut &shortcut : *list) {
            if (skipped && *skipped == shortcut.id())
                continue;
            if (QSet<QString>(shortcut.keys().cbegin(), shortcut.keys().cend()) != wanted)
                continue;
            // A shortcut without applications applies everywhere, and so does an empty application
            // in the question; either one overlaps with any other.
            if (shortcut.apps().isEmpty() || application.isEmpty() || shortcut.apps().contains(application))
                return shortcut;
        }
    }
    return std::nullopt;
}

// Draws up to count different shortcuts, with those often answered wrongly more likely to come
// early. A negative count gives none, and one above the number of candidates gives them all.
QList<Shortcut> AppModel::weightedPracticeItems(int count)
{
    const auto isRightArrow = [](const QString &key) { return key.size() == 1 && key.at(0) == u'→'; };
    const qsizetype longestUnsafeID = longestPracticeUnsafeID();
    std::vector<const Shortcut *> candidates;
    for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
        for (const Shortcut &shortcut : *list) {
            if (std::any_of(shortcut.keys().cbegin(), shortcut.keys().cend(), isRightArrow))
                continue;
            if (shortcut.id().size() <= longestUnsafeID && practiceUnsafeIDs().contains(shortcut.id()))
                continue;
            candidates.push_back(&shortcut);
        }
    }
    if (candidates.empty())
        return {};

    // Weighted sampling without replacement (Efraimidis and Spirakis): key u^(1/w), largest first.
    struct Keyed
    {
        double key;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto stat = m_practiceStats.constFind(candidates[i]->id());
        // Never practised weighs 3; otherwise the weight grows with the share of wrong answers.
        // With 4 seen, 0 wrong gives 1, 2 wrong give 3 and 4 wrong give 5. Testing for seen below
        // 1 also keeps the division from dividing by zero.
        const double weight = stat == m_practiceStats.cend() || stat->seen < 1
                                  ? 3.0
                                  : std::max(0.05, 1.0 + 4.0 * double(stat->wrong) / double(stat->seen));
        // The lower bound stays above zero, because a draw of 0 would give the key 0 whatever the
        // weight. A draw of 0.5 gives the key 0.5 at weight 1, but about 0.87 at weight 5.
        const double u = m_random.uniform(0.0001, 1.0);
        keyed.push_back({std::pow(u, 1.0 / weight), i});
    }
    // Equal keys keep candidate order, as a stable sort would; only the first ones are needed.
    const std::size_t taken = std::min<std::size_t>(std::max(count, 0), candidates.size());
    std::partial_sort(keyed.begin(), keyed.begin() + qsizetype(taken), keyed.end(),
                      [](const Keyed &a, const Keyed &b) {
                          return a.key > b.key || (a.key == b.key && a.index < b.index);
                      });

    QList<Shortcut> items;
    items.reserve(qsizetype(taken));
    for (std::size_t i = 0; i < taken; ++i)
        items.append(*candidates[keyed[i].index]);
    return items;
}

// Counts one answer for this id. False means that the id was too long or the write was refused,
// and nothing changed.
bool AppModel::recordPracticeResult(const QString &id, bool correct)
{
    if (!fitsAsID(id))
        return false;
    const QString key = normalizedText(id);
    // An id with 3 seen and 1 wrong becomes 4 and 2 after a wrong answer, 4 and 1 after a right
    // one. A first answer starts at 1 seen.
    PracticeStat stat;
    if (const auto found = m_practiceStats.constFind(key); found != m_practiceStats.cend()) {
        stat.seen = saturatingIncrement(found->seen);
        stat.wrong = correct ? found->wrong : saturatingIncrement(found->wrong);
    } else {
        stat.seen = 1;
        stat.wrong = correct ? 0 : 1;
    }
    QHash<QString, PracticeStat> stats = m_practiceStats;
    stats.insert(key, stat);
    if (!store({{kPracticeStatsKey, PracticeStat::dictionaryToJson(stats)}}))
        return false;
    m_practiceStats = std::move(stats);
    emit practiceStatsChanged();
    return true;
}

// Takes the title of a menu item chosen with the mouse, finds the first shortcut in library order
// that matches it, counts the use and, if it is time, suggests the keys. If the count cannot be
// saved, no suggestion is made either.
void AppModel::recordMouseAction(const QString &title)
{
    // A title may still arrive from a click made just before the observer stopped.
    if (!m_smartSuggestionsEnabled)
        return;
    // No shortcut's title is longer, and folding an endless one would hold up the main thread.
    if (!ShortcutLimits::fitsText(title, ShortcutLimits::kTitleLength))
        return;
    const QString menuTitle = foldForMatching(title);
    if (menuTitle.isEmpty())
        return;

    std::optional<Shortcut> match;
    for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
        for (const Shortcut &shortcut : *list) {
            const QString shortcutTitle = foldForMatching(shortcut.title());
            // Containment counts in both directions: "Save As" matches a shortcut titled "Save",
            // and "Find" matches one titled "Find Next". Titles that fold to nothing have to be
            // kept out on both sides, because every text contains the empty one.
            if (!shortcutTitle.isEmpty() &&
                (menuTitle.contains(shortcutTitle) || shortcutTitle.contains(menuTitle))) {
                match = shortcut;
                break;
            }
        }
        if (match)
            break;
    }
    if (!match)
        return;

    QHash<QString, qint64> counts = m_usageCounts;
    // A shortcut not counted before starts at 0 here, so its first use gives 1.
    qint64 &count = counts[match->id()];
    count = saturatingIncrement(count);
    const qint64 uses = count;
    if (!store({{kUsageCountsKey, usageCountsValue(counts)}}))
        return;
    m_usageCounts = std::move(counts);
    emit usageCountsChanged();
    emit resultsChanged();

    // In learning mode the first use already brings a suggestion. Otherwise the first is only
    // counted, and suggestions begin with the second.
    if (!m_learningModeEnabled && uses < 2)
        return;
    setLatestSuggestion(match);
    setLatestSuggestionReason(
        tr2(QStringLiteral("You used “") + title +
                QStringLiteral("” with the mouse. Try the faster keyboard shortcut next time."),
            QStringLiteral("Položku „") + title +
                QStringLiteral("“ jste použili myší. Příště to zkuste rychleji klávesami.")));
}

// Brings the observer in line with the setting. It also runs when the setting did not change, so
// start() and stop() have to bear being called twice in a row.
void AppModel::updateSmartObserver()
{
    if (!m_smartObserver)
        return;
    if (m_smartSuggestionsEnabled)
        m_smartObserver->start();
    else
        m_smartObserver->stop();
}

// Writes all the values or none. An empty value means that its maker found it too large, and it
// stops the call before anything is written; the rest goes to the preferences in a single call.
bool AppModel::store(std::initializer_list<std::pair<const char *, std::optional<QVariant>>> values)
{
    QVariantMap map;
    for (const auto &[key, value] : values) {
        if (!value)
            return false;
        map.insert(keyName(key), *value);
    }
    return m_preferences.setObjects(map);
}

// Sorted, because a QSet has no fixed order and equal favourites should give an equal stored list.
// The limit is measured on the compact JSON form, though the list itself is what gets stored.
std::optional<QVariant> AppModel::favoritesValue(const QSet<QString> &favorites)
{
    QStringList ids(favorites.cbegin(), favorites.cend());
    ids.sort();
    if (QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact).size() >
        kMaxFavoritesBytes)
        return std::nullopt;
    return ids;
}

std::optional<QVariant> AppModel::customShortcutsValue(const QList<Shortcut> &shortcuts)
{
    QByteArray json = Shortcut::arrayToJson(shortcuts);
    // A size exactly at the limit still passes, the same bound that appendCustomShortcuts()
    // applies while adding.
    if (json.size() > kMaxCustomShortcutsBytes)
        return std::nullopt;
    return json;
}

// The values must stay qint64: loadStoredValues() accepts no other type, and a narrower one here
// would make it drop all the counts at the next start.
QVariant AppModel::usageCountsValue(const QHash<QString, qint64> &counts)
{
    QVariantMap map;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// The built-in rows count as known too, so an import does not repeat them. Their titles are those
// of the current language; a menu in the other language can therefore give records that pass as
// new.
QSet<QString> AppModel::libraryDuplicateKeys() const
{
    QSet<QString> keys;
    for (const QList<Shortcut> *list : inLibraryOrder(m_customShortcuts)) {
        for (const Shortcut &shortcut : *list)
            keys.insert(duplicateKey(shortcut));
    }
    return keys;
}

// The returned counts say what was tried. When stored is false nothing was kept, whatever added
// says, so callers have to look at both.
AppModel::Appended AppModel::appendCustomShortcuts(const QList<Shortcut> &shortcuts)
{
    // As many as the store keeps, in order: a compact array is its elements, a comma between
    // each two and the brackets.
    Appended appended;
    QList<Shortcut> list = m_customShortcuts;
    qsizetype size = Shortcut::arrayToJson(list).size();
    for (const Shortcut &shortcut : shortcuts) {
        // Never stored: the reader at the next start would reject the whole list.
        if (!shortcut.fitsLimits())
            continue;
        // The empty array "[]" takes 2 bytes. A first record of 100 bytes makes that 102, and a
        // second one, with its comma, 203. Adding up avoids writing out the whole list again for
        // each record.
        const qsizetype more =
            QJsonDocument(shortcut.toJson()).toJson(QJsonDocument::Compact).size() + (list.isEmpty() ? 0 : 1);
        // After the first record that does not fit, later ones are refused even if they are
        // smaller. finishAllAppsImport() counts on the added records coming first.
        if (appended.didNotFit > 0 || size + more > kMaxCustomShortcutsBytes) {
            ++appended.didNotFit;
            continue;
        }
        size += more;
        list.append(shortcut);
        ++appended.added;
    }
    if (!store({{kCustomShortcutsKey, customShortcutsValue(list)}})) {
        appended.stored = false;
        return appended;
    }
    // An append notifies even when there is nothing to append.
    m_customShortcuts = std::move(list);
    emit customShortcutsChanged();
    emit resultsChanged();
    return appended;
}

// Chooses the message for an append. A failed write is reported only if there was something to
// save. If only a part fitted, the given sentence is extended: 5 added and 2 left over read as
// "Imported 5 shortcuts", followed by "2 more didn't fit". The given texts must therefore be
// complete sentences.
QString AppModel::importResult(const Appended &appended, const QString &english, const QString &czech)
{
    if (!appended.stored && (appended.added > 0 || appended.didNotFit > 0))
        return tr2(QStringLiteral("The imported shortcuts couldn't be saved, so none were added."),
                   QStringLiteral("Importované zkratky se nepodařilo uložit, nic nebylo přidáno."));
    if (appended.didNotFit == 0)
        return tr2(english, czech);
    const QString rest = QString::number(appended.didNotFit);
    if (appended.added == 0)
        return tr2(QStringLiteral("The custom shortcuts are full: none of the ") + rest +
                       QStringLiteral(" new shortcuts fit."),
                   QStringLiteral("Vlastní zkratky jsou plné, žádná z ") + rest +
                       QStringLiteral(" nových zkratek se nevešla."));
    return tr2(english + u' ' + rest + QStringLiteral(" more didn't fit: the custom shortcuts are full."),
               czech + QStringLiteral(" Dalších ") + rest +
                   QStringLiteral(" se nevešlo, vlastní zkratky jsou plné."));
}

// Without a pid or an import service the import ends within this call. Otherwise isImporting stays
// set until frontmostMenuRead() gets the answer.
void AppModel::importFrontmostMenu()
{
    setImporting(true);
    if (!m_activeAppPID) {
        setImportMessage(MenuImportService::failureDescription(MenuImportService::Failure::application));
        setImporting(false);
        return;
    }
    // A missing service is reported as missing permission, by the same route as a failed read.
    if (!m_menuImport) {
        frontmostMenuRead(m_activeApp, MenuImportService::Failure::permission);
        return;
    }
    // Copied now, since the active application may change before the answer comes.
    const QString appName = m_activeApp;
    m_menuImport->read(
        *m_activeAppPID, appName, this,
        [this, appName](const MenuImportService::Result &result) { frontmostMenuRead(appName, result); });
}

void AppModel::frontmostMenuRead(const QString &appName, const MenuImportService::Result &result)
{
    if (const auto *failure = std::get_if<MenuImportService::Failure>(&result)) {
        setImportMessage(MenuImportService::failureDescription(*failure));
        setImporting(false);
        return;
    }
    // The known keys are collected when the answer is there, not when the read began, so shortcuts
    // added in between count as known.
    const QList<Shortcut> fresh = newRecords(std::get<QList<Shortcut>>(result), libraryDuplicateKeys());
    const Appended appended = appendCustomShortcuts(fresh);
    // Named as read: the application the records came from, even if another became active since.
    const QString count = QString::number(appended.added);
    setImportMessage(appended.added == 0
                         ? importResult(appended, QStringLiteral("No new shortcuts were found in the menu."),
                                        QStringLiteral("V menu nebyly nalezeny žádné nové zkratky."))
                         : importResult(appended,
                                        QStringLiteral("Imported ") + count +
                                            QStringLiteral(" shortcuts from ") + appName + u'.',
                                        QStringLiteral("Importováno ") + count +
                                            QStringLiteral(" zkratek z aplikace ") + appName + u'.'));
    // Cleared after the message is set, so a handler of isImportingChanged already finds the
    // result.
    setImporting(false);
}

// Reads the menus of all regular applications but this one, one after another. The permission is
// tested before isImporting is set, so a refusal only leaves a message and, where a service
// exists, asks for trust.
void AppModel::importAllRunningApps()
{
    if (!m_menuImport || !m_menuImport->isProcessTrusted()) {
        setImportMessage(MenuImportService::failureDescription(MenuImportService::Failure::permission));
        if (m_menuImport)
            m_menuImport->promptForTrust();
        return;
    }
    setImporting(true);

    auto walk = std::make_shared<AllAppsImport>();
    const qint32 ownPid = m_workspace.ownPid();
    for (const RunningApplication &application : m_workspace.runningApplications()) {
        if (application.regular && application.pid != ownPid)
            walk->applications.append(application);
    }
    if (walk->applications.isEmpty()) {
        setImportMessage(tr2(QStringLiteral("No running apps found to import from."),
                             QStringLiteral("Nenašel jsem žádné spuštěné aplikace k importu.")));
        endAllAppsImport();
        return;
    }
    readNextApplication(walk);
}

// Starts the next read and returns; its answer leads back here through applicationMenuRead(). The
// loop only passes over applications with unusable names, and the end is also reached when the
// last ones are all skipped.
void AppModel::readNextApplication(const std::shared_ptr<AllAppsImport> &walk)
{
    const int total = int(walk->applications.size());
    while (walk->next < walk->applications.size()) {
        // Moved on before the read is asked for, so the answer finds its application at next - 1
        // and no application is read twice.
        const qsizetype index = walk->next++;
        // Every application counts, also those skipped.
        setImportProgress(ImportProgress{int(index) + 1, total});
        const RunningApplication &application = walk->applications.at(index);
        if (application.name.isEmpty() || !fitsAsAppName(application.name))
            continue;
        // One at a time: the next read is asked for only when this one has answered.
        m_menuImport->read(
            application.pid, application.name, this,
            [this, walk](const MenuImportService::Result &result) { applicationMenuRead(walk, result); });
        return;
    }
    finishAllAppsImport(*walk);
}

void AppModel::applicationMenuRead(const std::shared_ptr<AllAppsImport> &walk,
                                   const MenuImportService::Result &result)
{
    // A failed application is skipped without a word.
    if (const auto *records = std::get_if<QList<Shortcut>>(&result)) {
        // The gathered keys are added because those records are not in the library yet; without
        // them, each application with a common command would contribute it again.
        const QList<Shortcut> fresh = newRecords(*records, libraryDuplicateKeys() + walk->gatheredKeys);
        for (const Shortcut &record : fresh) {
            walk->gathered.append(record);
            walk->gatheredFrom.append(walk->next - 1);
            // Entered only after newRecords() has compared the whole menu, so equal records within
            // one menu all stay, while a later application's copy is refused.
            walk->gatheredKeys.insert(duplicateKey(record));
        }
    }
    // Runs after a failure too, otherwise one unreadable application would leave the import
    // unfinished.
    readNextApplication(walk);
}

// Appends everything gathered at once, so a long import costs one write and one round of signals.
void AppModel::finishAllAppsImport(const AllAppsImport &walk)
{
    const Appended appended = appendCustomShortcuts(walk.gathered);
    // The applications that gave at least one of the records added: those that fit come first.
    const QList<qsizetype> from = walk.gatheredFrom.first(appended.stored ? appended.added : 0);
    // The set counts each application once: records from applications 0, 0, 2 and 3, of which
    // three were added, leave 0, 0 and 2, and so 2 applications.
    const qsizetype contributing = QSet<qsizetype>(from.cbegin(), from.cend()).size();
    const QString count = QString::number(appended.added);
    const QString apps = QString::number(contributing);
    setImportMessage(
        appended.added == 0
            ? importResult(appended, QStringLiteral("No new shortcuts were found in any running app."),
                           QStringLiteral("V žádné spuštěné aplikaci nebyly nalezeny nové zkratky."))
            : importResult(appended,
                           QStringLiteral("Imported ") + count + QStringLiteral(" shortcuts from ") + apps +
                               QStringLiteral(" apps."),
                           QStringLiteral("Importováno ") + count + QStringLiteral(" zkratek z ") + apps +
                               QStringLiteral(" aplikací.")));
    endAllAppsImport();
}

// The progress is cleared second, so a handler of isImportingChanged can still read the last one.
void AppModel::endAllAppsImport()
{
    setImporting(false);
    setImportProgress(std::nullopt);
}

// Compact JSON with both lists. The favourites are bare ids, so those of built-in shortcuts are
// carried along without their rows.
QByteArray AppModel::Backup::toJson() const
{
    QJsonArray shortcuts;
    for (const Shortcut &shortcut : customShortcuts)
        shortcuts.append(shortcut.toJson());
    QJsonObject object;
    object.insert(QLatin1String(kBackupShortcutsMember), shortcuts);
    object.insert(QLatin1String(kBackupFavoritesMember), QJsonArray::fromStringList(favorites));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Takes a file whole or not at all: a syntax error, a missing list, a record that
// Shortcut::fromJson() rejects or an overlong favourite id makes it return nothing.
std::optional<AppModel::Backup> AppModel::Backup::fromJson(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue shortcuts = object.value(QLatin1String(kBackupShortcutsMember));
    const QJsonValue favorites = object.value(QLatin1String(kBackupFavoritesMember));
    if (!shortcuts.isArray() || !favorites.isArray())
        return std::nullopt;
    // More than the store could ever keep, counting the least each takes in it: refused before
    // anything is made of them.
    constexpr qsizetype kSmallestRecord = 64;
    // The two quotes of a JSON string and its comma take 3 bytes before any text.
    constexpr qsizetype kSmallestFavorite = 3;
    if (shortcuts.toArray().size() > kMaxCustomShortcutsBytes / kSmallestRecord ||
        favorites.toArray().size() > kMaxFavoritesBytes / kSmallestFavorite)
        return std::nullopt;

    Backup backup;
    for (const QJsonValue &element : shortcuts.toArray()) {
        auto shortcut = Shortcut::fromJson(element);
        if (!shortcut)
            return std::nullopt;
        backup.customShortcuts.append(std::move(*shortcut));
    }
    for (const QJsonValue &element : favorites.toArray()) {
        if (!element.isString() || !fitsAsID(element.toString()))
            return std::nullopt;
        // Normalised like the ids in m_favorites, so that a favourite written in another spelling
        // does not become a second entry.
        backup.favorites.append(normalizedText(element.toString()));
    }
    return backup;
}

// Sorted, so that the same data gives the same bytes whatever the order within the set.
std::optional<QByteArray> AppModel::exportBackup() const
{
    QStringList favorites(m_favorites.cbegin(), m_favorites.cend());
    favorites.sort();
    return Backup{m_customShortcuts, favorites}.toJson();
}

// Merges the file into the current data instead of replacing it: new shortcuts are added and the
// favourites of both are joined. If the merged lists exceed a size limit, replaceUserData()
// refuses them all, whereas a menu import keeps what fits.
bool AppModel::importBackup(const QByteArray &data)
{
    const std::optional<Backup> backup = Backup::fromJson(data);
    if (!backup)
        return false;

    QSet<QString> existing;
    for (const Shortcut &shortcut : m_customShortcuts)
        existing.insert(shortcut.id());
    QList<Shortcut> shortcuts = m_customShortcuts;
    // A record whose id is taken keeps the current one; records of the file sharing a new id all come in.
    for (const Shortcut &shortcut : backup->customShortcuts) {
        if (!existing.contains(shortcut.id()))
            shortcuts.append(shortcut);
    }
    QSet<QString> favorites = m_favorites;
    for (const QString &id : backup->favorites)
        favorites.insert(id);
    return replaceUserData(std::move(shortcuts), std::move(favorites));
}
