// The user's data when the store can't be written or fills up: every operation leaves the model
// showing what a restart loads, imports stop at what the store keeps and say so, and the largest
// backup the merge accepts loads again after a restart.
#include "model/ShortcutLibrary.h"
#include "model/ShortcutLimits.h"
#include "model/fake/FakeMenuImportService.h"
#include "platform/FileTestSupport.h"
#include "platform/xdg/XdgPreferences.h"
#include "tst_appmodel_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(AppLanguage)

using namespace FileTestSupport;

namespace {

constexpr qint32 kNotesPid = 100;

// What a restart would show of the user's data.
struct Snapshot
{
    QList<Shortcut> customShortcuts;
    QSet<QString> favorites;
    QHash<QString, qint64> usageCounts;
    QHash<QString, PracticeStat> practiceStats;

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

Snapshot snapshotOf(const AppModel &model)
{
    return {model.customShortcuts(), model.favorites(), model.usageCounts(), model.practiceStats()};
}

// A model started afresh over what the store holds now.
Snapshot restartOver(const FakePreferences &store)
{
    ModelHarness restarted;
    for (auto it = store.values().cbegin(); it != store.values().cend(); ++it)
        restarted.store.seedRaw(it.key(), it.value());
    return snapshotOf(restarted.make());
}

Shortcut menuRecord(const QString &title, const QString &key)
{
    const QStringList keys{QStringLiteral("⌃"), key};
    return Shortcut(QStringLiteral("menu-Notes-") + title + u'-' + keys.join(QString()), title, keys,
                    Shortcut::Category::zaklady, {QStringLiteral("Notes")},
                    QStringLiteral("Imported from Notes's menu."));
}

QByteArray backupOf(const QList<Shortcut> &shortcuts, const QStringList &favorites)
{
    return AppModel::Backup{shortcuts, favorites}.toJson();
}

// Custom shortcuts whose stored JSON is exactly `bytes` long (at least a few hundred).
QList<Shortcut> customShortcutsOfSize(qsizetype bytes)
{
    // Details a little under the limit, so that the last two can take up what is left.
    constexpr qsizetype kDetail = ShortcutLimits::kDetailLength - 100;
    const auto make = [](int index, qsizetype detailLength) {
        return Shortcut(QStringLiteral("custom-%1").arg(index, 6, 10, QChar(u'0')), QStringLiteral("Filler"),
                        {QStringLiteral("⌃"), QStringLiteral("F")}, Shortcut::Category::profi, {},
                        QString(detailLength, u'd'));
    };
    // A compact array: its elements, a comma between each two, the brackets.
    const qsizetype empty = Shortcut::arrayToJson({make(0, 0)}).size() - 2;
    const qsizetype full = empty + kDetail;
    QList<Shortcut> list;
    qsizetype size = 2;
    while (bytes - size > 2 * (full + 1)) {
        size += full + (list.isEmpty() ? 0 : 1);
        list.append(make(int(list.size()), kDetail));
    }
    const qsizetype rest = bytes - size - (list.isEmpty() ? 0 : 1) - 1 - 2 * empty;
    list.append(make(int(list.size()), rest / 2));
    list.append(make(int(list.size()), rest - rest / 2));
    return list;
}

// Favorite ids whose JSON array is a little under `bytes`.
QStringList favoritesOfSize(qsizetype bytes)
{
    QStringList favorites;
    // "favorite-000000" and its quotes and comma.
    for (qsizetype size = 2; size + 18 <= bytes; size += 18)
        favorites.append(QStringLiteral("favorite-%1").arg(favorites.size(), 6, 10, QChar(u'0')));
    return favorites;
}

}  // namespace

class TestAppModelStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLanguageStore(); }

    void init()
    {
        Localization::shared().setLanguage(AppLanguage::en);
        m_reader = std::make_unique<FakeMenuImportService>();
        m_harness = std::make_unique<ModelHarness>();
        m_harness->menuImport = m_reader.get();
        m_harness->workspace.setFrontmost(RunningApplication{QStringLiteral("Notes"), kNotesPid, true});
        m_harness->workspace.setRunning({RunningApplication{QStringLiteral("Notes"), kNotesPid, true}});
        m_reader->setResult(kNotesPid,
                            QList<Shortcut>{menuRecord("Frobnicate", "F"), menuRecord("Twiddle", "T")});

        FakePreferences &store = m_harness->store;
        const Shortcut mine = customShortcut(QStringLiteral("custom-1"), QStringLiteral("Mine"), {"⌃", "M"});
        store.seed(AppModel::kCustomShortcutsKey, Shortcut::arrayToJson({mine}));
        store.seed(AppModel::kFavoritesKey, QStringList{QStringLiteral("copy"), QStringLiteral("custom-1")});
        store.seed(AppModel::kUsageCountsKey, QVariantMap{{QStringLiteral("copy"), 1}});
        store.seed(AppModel::kPracticeStatsKey,
                   PracticeStat::dictionaryToJson({{QStringLiteral("copy"), {2, 1}}}));
    }

    // Whatever the operation, with a store that refuses every write the model shows what it
    // showed before, which is what a restart loads; the operations that answer say false and
    // the imports say the shortcuts were not saved.
    void failingStoreChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("toggle a favorite") << "favorite";
        QTest::newRow("add a custom shortcut") << "add";
        QTest::newRow("delete a custom shortcut") << "delete";
        QTest::newRow("record a practice result") << "practice";
        QTest::newRow("count a menu command") << "menu action";
        QTest::newRow("merge a backup") << "backup";
        QTest::newRow("import the active app") << "import frontmost";
        QTest::newRow("import all apps") << "import all";
    }

    void failingStoreChangesNothing()
    {
        QFETCH(QString, operation);
        AppModel &model = m_harness->make();
        const Snapshot before = snapshotOf(model);
        QCOMPARE(before.customShortcuts.size(), 1);
        QSignalSpy custom(&model, &AppModel::customShortcutsChanged);
        QSignalSpy favorites(&model, &AppModel::favoritesChanged);
        QSignalSpy counts(&model, &AppModel::usageCountsChanged);
        QSignalSpy stats(&model, &AppModel::practiceStatsChanged);
        m_harness->store.setFailWrites(true);

        const Shortcut mine = model.customShortcuts().first();
        if (operation == u"favorite") {
            QVERIFY(!model.toggleFavorite(ShortcutLibrary::all(AppLanguage::en).first()));
        } else if (operation == u"add") {
            QVERIFY(!model.addCustom(customShortcut("custom-2", "Another", {"⌃", "A"})));
        } else if (operation == u"delete") {
            QVERIFY(!model.deleteCustom(mine));
        } else if (operation == u"practice") {
            QVERIFY(!model.recordPracticeResult(QStringLiteral("copy"), false));
        } else if (operation == u"menu action") {
            m_harness->menuAction(QStringLiteral("Copy"));
        } else if (operation == u"backup") {
            QVERIFY(!model.importBackup(
                backupOf({customShortcut("custom-2", "Another", {"⌃", "A"})}, {QStringLiteral("paste")})));
        } else {
            if (operation == u"import frontmost")
                model.importFrontmostMenu();
            else
                model.importAllRunningApps();
            QTRY_VERIFY(!model.isImporting());
            QCOMPARE(model.importMessage(),
                     QStringLiteral("The imported shortcuts couldn't be saved, so none were added."));
        }

        QCOMPARE(snapshotOf(model), before);
        QCOMPARE(restartOver(m_harness->store), before);
        QCOMPARE(custom.count() + favorites.count() + counts.count() + stats.count(), 0);
        // The store was asked, and refused.
        QVERIFY(m_harness->store.writeCount() > 0);

        // Once the store takes writes again, the same operation goes through.
        if (operation == u"add") {
            m_harness->store.setFailWrites(false);
            QVERIFY(model.addCustom(customShortcut("custom-2", "Another", {"⌃", "A"})));
            QCOMPARE(restartOver(m_harness->store), snapshotOf(model));
        }
    }

    void failedImportTextInCzech()
    {
        Localization::shared().setLanguage(AppLanguage::cs);
        AppModel &model = m_harness->make();
        m_harness->store.setFailWrites(true);
        model.importFrontmostMenu();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(),
                 QStringLiteral("Importované zkratky se nepodařilo uložit, nic nebylo přidáno."));
    }

    // A record beyond the limits is never stored: the store's reader would reject the whole list.
    void recordBeyondTheLimitsIsRefused()
    {
        AppModel &model = m_harness->make();
        const int writes = m_harness->store.writeCount();
        QVERIFY(!model.addCustom(
            customShortcut("custom-2", QString(ShortcutLimits::kTitleLength + 1, u't'), {"⌃", "A"})));
        QVERIFY(!model.addCustom(customShortcut("custom-3", "Marks", {"⌃", "A"},
                                                {QStringLiteral("a") + QString(40, QChar(0x301))})));
        QCOMPARE(m_harness->store.writeCount(), writes);
        QCOMPARE(model.customShortcuts().size(), 1);
    }

    // An import takes as many new records as the store keeps, in order, and says how many more
    // there were; when none fit, it says the custom shortcuts are full. Nothing over the budget
    // is ever stored.
    void importsStopAtTheBudget_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("roomForOne");
        QTest::addColumn<bool>("allApps");
        QTest::addColumn<QString>("message");
        QTest::newRow("active app, one fits") << AppLanguage::en << true << false
                                              << "Imported 1 shortcuts from Notes. 2 more didn't fit: the "
                                                 "custom shortcuts are full.";
        QTest::newRow("active app, one fits, Czech")
            << AppLanguage::cs << true << false
            << "Importováno 1 zkratek z aplikace Notes. Dalších 2 se nevešlo, vlastní zkratky jsou plné.";
        QTest::newRow("active app, none fits")
            << AppLanguage::en << false << false
            << "The custom shortcuts are full: none of the 3 new shortcuts fit.";
        QTest::newRow("active app, none fits, Czech")
            << AppLanguage::cs << false << false
            << "Vlastní zkratky jsou plné, žádná z 3 nových zkratek se nevešla.";
        // Only the application whose record fits counts among the apps.
        QTest::newRow("all apps, one fits")
            << AppLanguage::en << true << true
            << "Imported 1 shortcuts from 1 apps. 2 more didn't fit: the custom "
               "shortcuts are full.";
    }

    void importsStopAtTheBudget()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, roomForOne);
        QFETCH(bool, allApps);
        QFETCH(QString, message);
        Localization::shared().setLanguage(language);
        const QList<Shortcut> read{menuRecord("Frobnicate", "F"), menuRecord("Twiddle", "T")};
        const Shortcut other =
            Shortcut(QStringLiteral("menu-Draw-Scribble-⌃S"), QStringLiteral("Scribble"),
                     {QStringLiteral("⌃"), QStringLiteral("S")}, Shortcut::Category::zaklady,
                     {QStringLiteral("Draw")}, QStringLiteral("Imported from Draw's menu."));
        const qsizetype one = QJsonDocument(read.first().toJson()).toJson(QJsonDocument::Compact).size() + 1;
        const QList<Shortcut> filler =
            customShortcutsOfSize(AppModel::kMaxCustomShortcutsBytes - (roomForOne ? one : one - 1));
        m_harness->store.seed(AppModel::kCustomShortcutsKey, Shortcut::arrayToJson(filler));
        m_reader->setResult(kNotesPid, read);
        m_reader->setResult(200, QList<Shortcut>{other});
        m_harness->workspace.setRunning({RunningApplication{QStringLiteral("Notes"), kNotesPid, true},
                                         RunningApplication{QStringLiteral("Draw"), 200, true}});
        if (!allApps) {
            QList<Shortcut> three = read;
            three.append(menuRecord("Fiddle", "G"));
            m_reader->setResult(kNotesPid, three);
        }
        AppModel &model = m_harness->make();
        QCOMPARE(model.customShortcuts().size(), filler.size());

        if (allApps)
            model.importAllRunningApps();
        else
            model.importFrontmostMenu();
        QTRY_VERIFY(!model.isImporting());
        QCOMPARE(model.importMessage(), message);
        QCOMPARE(model.customShortcuts().size(), filler.size() + (roomForOne ? 1 : 0));
        if (roomForOne)
            QCOMPARE(model.customShortcuts().last(), read.first());
        const auto stored = m_harness->store.dataForKey(AppModel::kCustomShortcutsKey);
        QVERIFY(stored->size() <= AppModel::kMaxCustomShortcutsBytes);
        QCOMPARE(restartOver(m_harness->store), snapshotOf(model));
    }

    // A merge that would take the custom shortcuts or the favorites past what the store keeps is
    // refused whole; one that reaches the budget exactly is taken.
    void backupBeyondTheBudgetIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("merged");
        QTest::newRow("custom shortcuts at the budget") << "custom" << true;
        QTest::newRow("custom shortcuts one byte over") << "custom over" << false;
        QTest::newRow("favorites over the budget") << "favorites over" << false;
    }

    void backupBeyondTheBudgetIsRefused()
    {
        QFETCH(QString, what);
        QFETCH(bool, merged);
        m_harness->store.seed(AppModel::kCustomShortcutsKey, QByteArray("[]"));
        AppModel &model = m_harness->make();
        const Snapshot before = snapshotOf(model);
        QByteArray backup;
        if (what == u"favorites over") {
            QStringList favorites;
            for (int i = 0; favorites.size() * 12 < AppModel::kMaxFavoritesBytes; ++i)
                favorites.append(QStringLiteral("fav-%1").arg(i, 6, 10, QChar(u'0')));
            backup = backupOf({}, favorites);
        } else {
            backup = backupOf(
                customShortcutsOfSize(AppModel::kMaxCustomShortcutsBytes + (what == u"custom" ? 0 : 1)), {});
        }
        QCOMPARE(model.importBackup(backup), merged);
        if (!merged) {
            QCOMPARE(snapshotOf(model), before);
        } else {
            QCOMPARE(m_harness->store.dataForKey(AppModel::kCustomShortcutsKey)->size(),
                     AppModel::kMaxCustomShortcutsBytes);
        }
        QCOMPARE(restartOver(m_harness->store), snapshotOf(model));
    }

    // On the real store: the largest backup the merge takes comes back whole after a restart,
    // and the store still takes a setting afterwards.
    void largestBackupLoadsAfterARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        const QList<Shortcut> shortcuts = customShortcutsOfSize(AppModel::kMaxCustomShortcutsBytes);
        // Room left for the four default favorites, which the merge unites with these.
        const QStringList favorites = favoritesOfSize(AppModel::kMaxFavoritesBytes - 100);
        {
            XdgPreferences store(path);
            AppModel model(services(store));
            QVERIFY(model.importBackup(backupOf(shortcuts, favorites)));
            model.setLearningMode(true);
        }
        QVERIFY(QFileInfo(path).size() < XdgPreferences::kMaxWrittenSize);
        XdgPreferences store(path);
        AppModel restarted(services(store));
        QCOMPARE(restarted.customShortcuts(), shortcuts);
        const QSet<QString> defaults{"copy", "paste", "spotlight", "shot-area"};
        QCOMPARE(restarted.favorites(), QSet<QString>(favorites.cbegin(), favorites.cend()) + defaults);
        QVERIFY(restarted.learningModeEnabled());
    }

    // On the real store with a disk that is full: the merge says false, the model keeps its 2,000
    // custom shortcuts, and a restart finds the same 2,000.
    void backupOnAFullDiskChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        QList<Shortcut> shortcuts;
        for (int i = 0; i < 2000; ++i)
            shortcuts.append(
                customShortcut(QStringLiteral("custom-%1").arg(i), QStringLiteral("Mine"), {"⌃", "M"}));
        XdgPreferences store(path);
        AppModel model(services(store));
        QVERIFY(model.importBackup(backupOf(shortcuts, {})));
        const QByteArray file = readAll(path);
        {
            FileSizeLimit full{rlim_t(file.size())};
            QVERIFY(full.isDone());
            QVERIFY(!model.importBackup(
                backupOf({customShortcut("custom-new", "New", {"⌃", "N"})}, {QStringLiteral("custom-new")})));
        }
        QCOMPARE(model.customShortcuts().size(), 2000);
        QVERIFY(!model.favorites().contains(QStringLiteral("custom-new")));
        QCOMPARE(readAll(path), file);
        XdgPreferences reopened(path);
        QCOMPARE(AppModel(services(reopened)).customShortcuts(), shortcuts);
    }

private:
    AppModel::Services services(Preferences &store)
    {
        return AppModel::Services{store,  m_harness->workspace, m_harness->loginItems,
                                  {},     m_harness->clock,     m_harness->random,
                                  nullptr};
    }

    std::unique_ptr<FakeMenuImportService> m_reader;
    std::unique_ptr<ModelHarness> m_harness;
};

QTEST_GUILESS_MAIN(TestAppModelStore)
#include "tst_appmodel_store.moc"
