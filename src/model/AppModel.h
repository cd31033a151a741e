#pragma once

#include "model/MenuClickObserver.h"
#include "model/MenuImportService.h"
#include "model/ModifierFilter.h"
#include "model/PracticeStat.h"
#include "model/Shortcut.h"
#include "model/SidebarSelection.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class Clock;
class LoginItems;
class Preferences;
class RandomSource;
class Workspace;
struct RunningApplication;

/// The one application state that every window, panel and view reads and changes. Main thread only.
///
/// Each observed property has a change signal that fires only when a set changes the value;
/// importProgress and practiceStats notify on every set, and in-place changes of a collection
/// always notify. Setters never write the preferences store; the named operations do.
///
/// The computed results (allShortcuts, filtered, contextual, dailyShortcut) are made afresh on
/// each read; resultsChanged() fires whenever any of their inputs changes, the UI language included.
class AppModel : public QObject
{
    Q_OBJECT

public:
    using PracticeStat = ::PracticeStat;

    struct ImportProgress
    {
        int current = 0;
        int total = 0;
    };

    /// The platform services the state relies on; each must outlive the model.
    struct Services
    {
        Preferences &preferences;
        Workspace &workspace;
        LoginItems &loginItems;
        /// Makes the mouse-click observer; may be empty, and then there is none.
        MenuClickObserverFactory clickObserverFactory;
        Clock &clock;
        RandomSource &random;
        /// Reads other applications' menus for the imports; when null, nothing can be read and
        /// the imports end as they do without access.
        MenuImportService *menuImport = nullptr;
    };

    /// The backup file: the custom shortcuts and the favorite ids.
    struct Backup
    {
        QList<Shortcut> customShortcuts;
        QStringList favorites;

        /// Compact JSON: {"customShortcuts": [records], "favorites": [ids]}.
        QByteArray toJson() const;
        /// Both members are required, and one record that does not decode rejects the whole file,
        /// as do more records or ids than the store could ever keep.
        static std::optional<Backup> fromJson(const QByteArray &data);

        friend bool operator==(const Backup &, const Backup &) = default;
    };

    static constexpr const char *kCustomShortcutsKey = "customShortcuts";
    static constexpr const char *kFavoritesKey = "favorites";
    static constexpr const char *kUsageCountsKey = "usageCounts";
    static constexpr const char *kPracticeStatsKey = "practiceStats";
    static constexpr const char *kSmartSuggestionsKey = "smartSuggestions";
    static constexpr const char *kLearningModeKey = "learningMode";

    /// The most the custom shortcuts and the favorites may take as stored JSON: far beyond real
    /// use, and small enough that the store writes and reads them back quickly. An operation
    /// that would go past either stores nothing and changes nothing.
    static constexpr qsizetype kMaxCustomShortcutsBytes = 8 * 1024 * 1024;
    static constexpr qsizetype kMaxFavoritesBytes = 512 * 1024;

    /// Loads the durable values (writing nothing), takes the frontmost application, starts
    /// watching activations and, when smart suggestions are on, starts the click observer.
    explicit AppModel(Services services, QObject *parent = nullptr);
    ~AppModel() override;

    // What the user is looking at; written by the views.
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    SidebarSelection selection() const { return m_selection; }
    void setSelection(SidebarSelection selection);
    const QSet<ModifierFilter> &modifierFilters() const { return m_modifierFilters; }
    /// The filter bar's clear button sets the empty set.
    void setModifierFilters(const QSet<ModifierFilter> &filters);

    // The application the user works in, from the workspace.
    const QString &activeApp() const { return m_activeApp; }
    std::optional<qint32> activeAppPID() const { return m_activeAppPID; }

    // The user's data.
    /// In insertion order.
    const QList<Shortcut> &customShortcuts() const { return m_customShortcuts; }
    const QSet<QString> &favorites() const { return m_favorites; }
    const QHash<QString, qint64> &usageCounts() const { return m_usageCounts; }
    const QHash<QString, PracticeStat> &practiceStats() const { return m_practiceStats; }

    // Settings; changed only through their operations.
    bool smartSuggestionsEnabled() const { return m_smartSuggestionsEnabled; }
    bool learningModeEnabled() const { return m_learningModeEnabled; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    /// Stores the setting and starts or stops the click observer.
    void setSmartSuggestions(bool enabled);
    void setLearningMode(bool enabled);
    /// Registers or unregisters the login item. Throws the service's PlatformError unchanged,
    /// keeping launchAtLogin; on success launchAtLogin follows the service's status (true only
    /// when the item is enabled, not when it still awaits approval).
    void setLaunchAtLogin(bool enabled);

    // The latest smart suggestion; memory only.
    const std::optional<Shortcut> &latestSuggestion() const { return m_latestSuggestion; }
    const QString &latestSuggestionReason() const { return m_latestSuggestionReason; }

    // State of a menu import, for the import orchestration and the views that show it.
    const std::optional<QString> &importMessage() const { return m_importMessage; }
    void setImportMessage(const std::optional<QString> &message);
    bool isImporting() const { return m_isImporting; }
    void setImporting(bool importing);
    const std::optional<ImportProgress> &importProgress() const { return m_importProgress; }
    /// Notifies on every set.
    void setImportProgress(const std::optional<ImportProgress> &progress);

    // Practice page counters; written by the practice page.
    int practiceIndex() const { return m_practiceIndex; }
    void setPracticeIndex(int index);
    int practiceScore() const { return m_practiceScore; }
    void setPracticeScore(int score);

    // Computed results, in library order.
    /// The built-in library in the current UI language, then the custom shortcuts in their order.
    QList<Shortcut> allShortcuts() const;
    /// What the library page and the visual keyboard show: selection, modifier filters and search.
    QList<Shortcut> filtered() const;
    /// At most four tips for the active application, most used first.
    QList<Shortcut> contextual() const;
    /// Walks the library by the day of the year.
    Shortcut dailyShortcut() const;

    // Operations. Those that store return false, and change nothing, when the store can't be
    // written: what the model shows is always what a restart loads.
    void toggleModifier(ModifierFilter filter);
    bool toggleFavorite(const Shortcut &shortcut);
    /// Appends without checking for duplicates and stores the custom shortcuts. Refuses a record
    /// beyond ShortcutLimits and one that would take the list past kMaxCustomShortcutsBytes.
    bool addCustom(const Shortcut &shortcut);
    /// Removes every custom record with the shortcut's id, and that id from the favorites.
    bool deleteCustom(const Shortcut &shortcut);
    /// The first shortcut in library order whose key set equals that of keys and that applies to
    /// app (system-wide, or app blank, or named in its apps), skipping the id excluding.
    std::optional<Shortcut> conflict(const QStringList &keys, const QString &app,
                                     const std::optional<QString> &excluding = std::nullopt) const;
    /// Up to count practice items by weighted sampling without replacement, in asking order.
    QList<Shortcut> weightedPracticeItems(int count);
    /// Counts one asked item with the judgement of its first answer, and stores the statistics.
    bool recordPracticeResult(const QString &id, bool correct);

    // Menu imports. Each returns at once and ends when isImporting goes false again; records new
    // to the library are appended to the custom shortcuts, as many as fit, and the result is left
    // in importMessage, which also tells of records that did not fit or could not be stored.
    /// Reads the menu of the last active other application.
    void importFrontmostMenu();
    /// Reads the menus of the running regular applications, one after another.
    void importAllRunningApps();

    // The backup.
    /// The JSON of the custom shortcuts and the favorites; none when it can't be made.
    std::optional<QByteArray> exportBackup() const;
    /// Merges a backup: custom shortcuts with new ids are appended, the favorites united, and
    /// both stored. False, changing nothing, when the data is no backup, when the merge would go
    /// past kMaxCustomShortcutsBytes or kMaxFavoritesBytes, or when the store can't be written.
    bool importBackup(const QByteArray &data);

signals:
    void searchChanged();
    void selectionChanged();
    void modifierFiltersChanged();
    void activeAppChanged();
    void activeAppPIDChanged();
    void customShortcutsChanged();
    void favoritesChanged();
    void usageCountsChanged();
    void practiceStatsChanged();
    void smartSuggestionsEnabledChanged();
    void learningModeEnabledChanged();
    void launchAtLoginChanged();
    void latestSuggestionChanged();
    void latestSuggestionReasonChanged();
    void importMessageChanged();
    void isImportingChanged();
    void importProgressChanged();
    void practiceIndexChanged();
    void practiceScoreChanged();
    /// An input of allShortcuts, filtered, contextual or dailyShortcut changed (the UI language,
    /// custom shortcuts, search, selection, filters, favorites, active application, usage counts).
    void resultsChanged();

private:
    void loadStoredValues();
    void applicationActivated(const RunningApplication &application);
    void setActiveApp(const QString &name);
    void setActiveAppPID(std::optional<qint32> pid);
    void setLatestSuggestion(const std::optional<Shortcut> &suggestion);
    void setLatestSuggestionReason(const QString &reason);
    void setLaunchAtLoginValue(bool enabled);
    void setSmartSuggestionsValue(bool enabled);
    void setLearningModeValue(bool enabled);

    void recordMouseAction(const QString &title);
    void updateSmartObserver();

    struct AllAppsImport;
    void frontmostMenuRead(const QString &appName, const MenuImportService::Result &result);
    void readNextApplication(const std::shared_ptr<AllAppsImport> &walk);
    void applicationMenuRead(const std::shared_ptr<AllAppsImport> &walk,
                             const MenuImportService::Result &result);
    void finishAllAppsImport(const AllAppsImport &walk);
    void endAllAppsImport();
    /// The duplicate keys of the library as it is now.
    QSet<QString> libraryDuplicateKeys() const;
    struct Appended
    {
        qsizetype added = 0;
        qsizetype didNotFit = 0;
        bool stored = true;
    };
    /// Appends as many as fit and stores them, or none when the store fails.
    Appended appendCustomShortcuts(const QList<Shortcut> &shortcuts);
    /// The import's result text, with what did not fit or could not be stored.
    static QString importResult(const Appended &appended, const QString &english, const QString &czech);

    // The search's case-folded title, detail and joined keys of each shortcut of one list. Valid
    // while it shares the list's storage: any change to the list detaches it from the copy kept here.
    struct FoldedTexts
    {
        QList<Shortcut> source;
        QList<std::array<QString, 3>> texts;
    };
    static const FoldedTexts &foldedTexts(const QList<Shortcut> &list, FoldedTexts &cache);

    /// Writes the values in one go; false, writing nothing, when one is none (over its budget)
    /// or the store fails.
    bool store(std::initializer_list<std::pair<const char *, std::optional<QVariant>>> values);
    static std::optional<QVariant> favoritesValue(const QSet<QString> &favorites);
    static std::optional<QVariant> customShortcutsValue(const QList<Shortcut> &shortcuts);
    static QVariant usageCountsValue(const QHash<QString, qint64> &counts);
    /// Stores both lists and then shows them, with their signals; false, changing nothing, when
    /// the store does not keep them.
    bool replaceUserData(QList<Shortcut> shortcuts, QSet<QString> favorites);

    Preferences &m_preferences;
    Workspace &m_workspace;
    LoginItems &m_loginItems;
    Clock &m_clock;
    RandomSource &m_random;
    MenuImportService *m_menuImport;

    QString m_search;
    SidebarSelection m_selection;
    QSet<ModifierFilter> m_modifierFilters;
    QString m_activeApp;
    std::optional<qint32> m_activeAppPID;
    QList<Shortcut> m_customShortcuts;
    bool m_smartSuggestionsEnabled = true;
    bool m_learningModeEnabled = false;
    std::optional<Shortcut> m_latestSuggestion;
    QString m_latestSuggestionReason;
    std::optional<QString> m_importMessage;
    bool m_isImporting = false;
    std::optional<ImportProgress> m_importProgress;
    int m_practiceIndex = 0;
    int m_practiceScore = 0;
    bool m_launchAtLogin = false;
    QSet<QString> m_favorites;
    QHash<QString, qint64> m_usageCounts;
    std::unique_ptr<MenuClickObserver> m_smartObserver;
    QHash<QString, PracticeStat> m_practiceStats;

    mutable FoldedTexts m_foldedLibrary[2];
    mutable FoldedTexts m_foldedCustom;
};
