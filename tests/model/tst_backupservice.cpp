// The backup: the model's JSON and its merge, and the files written and read through the dialogs,
// with files that are no backup and writes that fail.
#include "model/BackupService.h"
#include "model/ShortcutLimits.h"
#include "platform/FileTestSupport.h"
#include "platform/fake/FakeFileDialogs.h"
#include "tst_appmodel_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs export and import against a fresh model, with fake file dialogs, a fake preferences store
// and a temporary directory in place of the real ones. Both operations ask the dialogs for a path,
// so a test sets that answer first, then checks the result, the file on disk, the model, its
// signals and the store's writes. Imports that have to fail go through expectFailedImport, which
// compares the state before and after. The language is shared by the whole process, so it is put
// back to English before each test.
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(BackupImportOutcome)

using FileTestSupport::finishesWithin;
using FileTestSupport::readAll;
using namespace std::chrono_literals;

namespace {

// The name the export proposes whatever the language; dialogs() checks that. The other tests use
// it as the name of their file in the temporary directory.
const QString kFileName = QStringLiteral("Kavrino-zaloha.json");

// A short write counts as a failure too, since write() returns the number of bytes it took. The
// destructor closes and flushes the file, so a caller can read it back at once.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Joins the text without escaping, so the arguments must already be fit for the inside of a JSON
// string. What is passed as extra follows the last member and has to bring its own leading comma.
// The default category is one that the parser accepts.
QByteArray recordJson(const char *id, const char *category = "Základy", const char *extra = "")
{
    return QByteArray("{\"id\":\"") + id + "\",\"title\":\"Title\",\"keys\":[\"⌃\",\"T\"],\"category\":\"" +
           category + "\",\"apps\":[],\"detail\":\"Detail.\"" + extra + "}";
}

}  // namespace

// QtTest runs each slot once per row of the _data function with the same name, and calls init()
// before each of those runs.
class TestBackupService : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), which already uses the shared Localization.
    void initTestCase() { installLanguageStore(); }

    void init()
    {
        Localization::shared().setLanguage(AppLanguage::en);
        // Replacing the harness destroys the previous one, so neither the model nor the stored
        // values carry over from the row before.
        m_harness = std::make_unique<ModelHarness>();
        QVERIFY(m_dir.isValid());
        // The QTemporaryDir lives as long as the test object, so files of the previous row are
        // cleared by hand. removeRecursively() deletes the directory itself as well, which is why
        // it is made again at the same path.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    // The file holds both members: the custom shortcuts in their order and the favorites; merged
    // back, it adds nothing and keeps the favorites, and both keys are stored.
    void exportThenImportAddsNothing_data()
    {
        QTest::addColumn<bool>("withCustom");
        QTest::newRow("custom shortcuts") << true;
        QTest::newRow("no custom shortcuts") << false;
    }

    void exportThenImportAddsNothing()
    {
        QFETCH(bool, withCustom);

        AppModel &model = m_harness->make();
        // The ids run b, a on purpose: an export sorted by id would put custom-b second, and the
        // check of the record at index 1 would fail.
        const QList<Shortcut> custom{customShortcut("custom-b", "Second", {"⌃", "B"}),
                                     customShortcut("custom-a", "<b>First</b>", {"⌃", "A"}, {"Notes"})};
        if (withCustom) {
            for (const Shortcut &shortcut : custom)
                model.addCustom(shortcut);
        }
        // Taken from the model itself, so the test doesn't depend on which favorites a new model
        // starts with.
        const QSet<QString> favorites = model.favorites();
        FakeFileDialogs dialogs;
        // One answer serves both dialogs: the export writes this path and the import further down
        // reads it again.
        const QString path = m_dir.filePath(kFileName);
        dialogs.setAnswer(path);

        QVERIFY(BackupService::exportBackup(model, dialogs));
        const QJsonObject file = QJsonDocument::fromJson(readAll(path)).object();
        // QJsonObject returns its keys sorted, so this checks which members exist and not their
        // order in the file.
        QCOMPARE(file.keys(), (QStringList{"customShortcuts", "favorites"}));
        QCOMPARE(file.value("customShortcuts").toArray().size(), withCustom ? 2 : 0);
        if (withCustom)
            QCOMPARE(Shortcut::fromJson(file.value("customShortcuts").toArray().at(1)),
                     std::optional(custom.at(1)));
        // Favorites are a set and may be written in any order, so both sides are compared as sets.
        QStringList stored;
        for (const QJsonValue &id : file.value("favorites").toArray())
            stored.append(id.toString());
        QCOMPARE(QSet<QString>(stored.cbegin(), stored.cend()), favorites);

        const QList<Shortcut> before = model.customShortcuts();
        const int writes = m_harness->store.writeCount();
        QCOMPARE(BackupService::importFile(model, dialogs), BackupImportOutcome::merged);
        QCOMPARE(model.customShortcuts(), before);
        QCOMPARE(model.favorites(), favorites);
        // addCustom has written to the store as well. Skipping the first writes entries leaves the
        // import's own: one write for each key, the custom shortcuts first.
        QCOMPARE(m_harness->store.writtenKeys().mid(writes), (QStringList{"customShortcuts", "favorites"}));
    }

    void dialogs_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("saveTitle");
        QTest::addColumn<QString>("openTitle");
        QTest::newRow("English") << AppLanguage::en << "Save Backup"
                                 << "Choose Backup";
        QTest::newRow("Czech") << AppLanguage::cs << "Uložit zálohu"
                               << "Vybrat zálohu";
    }

    void dialogs()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, saveTitle);
        QFETCH(QString, openTitle);

        Localization::shared().setLanguage(language);
        AppModel &model = m_harness->make();
        FakeFileDialogs dialogs;
        // No answer is set, so both dialogs count as dismissed. The requests are recorded all the
        // same, and they are what this test looks at.
        BackupService::exportBackup(model, dialogs);
        BackupService::importFile(model, dialogs);
        QCOMPARE(dialogs.saveRequests().size(), 1);
        QCOMPARE(dialogs.saveRequests().first().title, saveTitle);
        QCOMPARE(dialogs.saveRequests().first().proposedName, kFileName);
        QCOMPARE(dialogs.saveRequests().first().type.nameFilter, QStringLiteral("JSON (*.json)"));
        QCOMPARE(dialogs.saveRequests().first().type.suffix, QStringLiteral("json"));
        QCOMPARE(dialogs.openRequests().size(), 1);
        QCOMPARE(dialogs.openRequests().first().title, openTitle);
        QCOMPARE(dialogs.openRequests().first().type.nameFilter, QStringLiteral("JSON (*.json)"));
    }

    // With no answer set, the fake behaves like a dialog the user has closed. The export returns
    // false for that just as for a failed write, whereas the import tells the two apart as
    // cancelled and failed.
    void dismissedDialogs()
    {
        AppModel &model = m_harness->make();
        FakeFileDialogs dialogs;
        QSignalSpy changes(&model, &AppModel::resultsChanged);
        QVERIFY(!BackupService::exportBackup(model, dialogs));
        QCOMPARE(BackupService::importFile(model, dialogs), BackupImportOutcome::cancelled);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_harness->store.writeCount(), 0);
        QVERIFY(QDir(m_dir.path()).isEmpty());
    }

    // Only new ids come in, all of those in file order; nothing is overwritten or deleted, and
    // the favorites are united with the file's.
    void mergeAddsOnly()
    {
        // Has to come before make(), since the model takes its favorites from the store when it is
        // created.
        m_harness->store.seed("favorites", QVariantList{"copy", "custom-old"});
        AppModel &model = m_harness->make();
        const Shortcut old = customShortcut("custom-old", "Mine", {"⌃", "M"});
        model.addCustom(old);
        // Ids are compared with the model as it was before the import, not with earlier records of
        // the same file. So custom-old is skipped although its title differs, while both
        // custom-new records come in: 1 + 2 = 3 shortcuts. A favorite needs no matching record in
        // the file, so "nowhere" joins as well.
        const QByteArray file = "{\"favorites\":[\"paste\",\"nowhere\",\"copy\"],\"customShortcuts\":[" +
                                recordJson("custom-new") + "," + recordJson("custom-old") + "," +
                                recordJson("custom-new") + "]}";
        // The spies start after addCustom, so they count the import's signals alone.
        QSignalSpy custom(&model, &AppModel::customShortcutsChanged);
        QSignalSpy favorites(&model, &AppModel::favoritesChanged);

        // Calls the model's merge directly, without dialogs or a file.
        QVERIFY(model.importBackup(file));
        QCOMPARE(idsOf(model.customShortcuts()), (QStringList{"custom-old", "custom-new", "custom-new"}));
        QCOMPARE(model.customShortcuts().first(), old);
        QCOMPARE(model.favorites(), (QSet<QString>{"copy", "custom-old", "paste", "nowhere"}));
        // Two records were added, but the merge is announced once as a whole and not per record.
        QCOMPARE(custom.count(), 1);
        QCOMPARE(favorites.count(), 1);
        // The favorites come from a set, so the order of the stored list isn't fixed and it is
        // sorted before comparing.
        QCOMPARE(sorted(*m_harness->store.stringArrayForKey("favorites")),
                 (QStringList{"copy", "custom-old", "nowhere", "paste"}));
        QCOMPARE(idsOf(*Shortcut::arrayFromJson(*m_harness->store.dataForKey("customShortcuts"))),
                 idsOf(model.customShortcuts()));
    }

    // Titles with markup or control characters are data like any other and come back unchanged.
    void unusualTitlesAreKept()
    {
        AppModel &model = m_harness->make();
        // QStringLiteral takes its length from the literal, so the closing U+0000 belongs to the
        // title. Any step that went through a zero-terminated string would lose it and fail the
        // comparison.
        const QString title =
            QStringLiteral("<img src=x onerror=alert(1)> &amp; \u0007\u001b[31m\u202e\u0000");
        QJsonObject record = customShortcut("custom-x", title, {"⌃", "X"}).toJson();
        const QByteArray file =
            QJsonDocument(QJsonObject{{"customShortcuts", QJsonArray{record}}, {"favorites", QJsonArray{}}})
                .toJson();
        FakeFileDialogs dialogs;
        dialogs.setAnswer(m_dir.filePath(kFileName));
        QVERIFY(writeFile(m_dir.filePath(kFileName), file));
        QCOMPARE(BackupService::importFile(model, dialogs), BackupImportOutcome::merged);
        QCOMPARE(model.customShortcuts().size(), 1);
        QCOMPARE(model.customShortcuts().first().title(), title);

        // And they survive the way out as well.
        QVERIFY(BackupService::exportBackup(model, dialogs));
        // The file is parsed directly, because importing it into the same model would skip the
        // record: its id is already there.
        QCOMPARE(
            AppModel::Backup::fromJson(readAll(m_dir.filePath(kFileName)))->customShortcuts.first().title(),
            title);
    }

    // A file that is no backup, or can't be read as one, fails and changes nothing: no signal,
    // no write to the store.
    void rejectedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");

        const QByteArray good = recordJson("custom-1");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("customShortcuts: []");
        // Cut off after a complete record, so a parser that kept what it had read so far would be
        // caught.
        QTest::newRow("cut off") << QByteArray("{\"customShortcuts\":[" + good);
        QTest::newRow("an array") << QByteArray("[" + good + "]");
        QTest::newRow("null") << QByteArray("null");
        // The member that is present is well formed in this row and the next. A missing member
        // must not pass for an empty list.
        QTest::newRow("no favorites") << QByteArray("{\"customShortcuts\":[" + good + "]}");
        QTest::newRow("no custom shortcuts") << QByteArray("{\"favorites\":[\"copy\"]}");
        QTest::newRow("custom shortcuts not an array")
            << QByteArray("{\"customShortcuts\":" + good + ",\"favorites\":[]}");
        QTest::newRow("favorites not an array")
            << QByteArray("{\"customShortcuts\":[],\"favorites\":\"copy\"}");
        // The valid id ahead of the number doesn't save the file; one bad entry refuses all of it.
        QTest::newRow("a favorite that is a number")
            << QByteArray("{\"customShortcuts\":[],\"favorites\":[\"copy\",7]}");
        QTest::newRow("favorites null") << QByteArray("{\"customShortcuts\":[],\"favorites\":null}");
        // The first record is valid, so this row shows that the good part of a file isn't imported
        // on its own.
        QTest::newRow("a record without detail") << QByteArray(
            "{\"customShortcuts\":[" + good +
            ",{\"id\":\"custom-2\",\"title\":\"T\",\"keys\":[],\"category\":\"Text\",\"apps\":[]}],"
            "\"favorites\":[]}");
        QTest::newRow("keys not an array") << QByteArray(
            "{\"customShortcuts\":[{\"id\":\"custom-2\",\"title\":\"T\",\"keys\":\"⌃T\","
            "\"category\":\"Text\",\"apps\":[],\"detail\":\"D\"}],\"favorites\":[]}");
        QTest::newRow("a title that is a number") << QByteArray(
            "{\"customShortcuts\":[{\"id\":\"custom-2\",\"title\":5,\"keys\":[],"
            "\"category\":\"Text\",\"apps\":[],\"detail\":\"D\"}],\"favorites\":[]}");
        // "Basics" is the English display name of the category stored as "Základy"; display names
        // aren't accepted in a file.
        QTest::newRow("a category that is none of the seven") << QByteArray(
            "{\"customShortcuts\":[" + good + "," + recordJson("custom-2", "Basics") + "],\"favorites\":[]}");
        QTest::newRow("a record that is a string")
            << QByteArray("{\"customShortcuts\":[\"custom-2\"],\"favorites\":[]}");
    }

    void rejectedFiles()
    {
        QFETCH(QByteArray, content);
        // In the empty row write() returns 0, which equals the size, so writeFile still reports
        // success.
        QVERIFY(writeFile(m_dir.filePath(kFileName), content));
        expectFailedImport(m_dir.filePath(kFileName));
    }

    // A path the dialog gives that is no readable regular file, or a file far larger than any
    // backup, fails without being read.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a device") << "device";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("larger than the limit") << "large";
    }

    void unreadableFiles()
    {
        QFETCH(QString, kind);
        // The kind "missing" has no branch below: init() has emptied the directory, so nothing
        // exists at this path.
        QString path = m_dir.filePath(kFileName);
        if (kind == "directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "device") {
            // Reading this device never reaches an end, and its reported size says nothing about
            // that, so a size check alone would not stop the import.
            path = QStringLiteral("/dev/zero");
        } else if (kind == "pipe") {
            // Nobody ever writes to it: reading it would wait for ever.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "large") {
            // A valid backup followed by blanks, one byte over the limit; sparse, so cheap.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"customShortcuts\":[" + recordJson("custom-1") + "],\"favorites\":[\"undo\"]}");
            // The content would be accepted at a smaller size, so the one byte over the limit is
            // the reason for the failure. largestAcceptedFile() covers the other side of the
            // boundary.
            QVERIFY(file.resize(BackupService::kMaxFileSize + 1));
        }
        expectFailedImport(path);
    }

    // Files made to cost: ids that the store would blow up, fields that would take minutes to
    // normalise, more than the store keeps. Each is refused whole, soon, and nothing changes.
    void hostileBackups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("16 MiB of favorite ids") << "favorites";
        QTest::newRow("titles of 80,000 combining marks") << "marks";
        QTest::newRow("a favorite id of combining marks") << "favorite marks";
        QTest::newRow("the longest records, marks in runs of 30, filling 16 MiB") << "longest";
    }

    void hostileBackups()
    {
        QFETCH(QString, kind);
        QByteArray content;
        // Alternates a mark below the letter (U+0316) with one above (U+0301). Normalising has to
        // sort the marks of a run by combining class, so four marks 0316 0301 0316 0301 become
        // 0316 0316 0301 0301. The longer the run, the more there is to move.
        const auto marks = [](qsizetype count) {
            QString run = QStringLiteral("a");
            for (qsizetype i = 0; i < count; ++i)
                run.append(QChar(i % 2 ? 0x0301 : 0x0316));
            return run;
        };
        QJsonArray shortcuts, favorites;
        // The loops test the size before they append, so they overshoot by one entry, and the
        // closing brackets come on top. The reserve of 1024 bytes keeps the file within the limit.
        const qsizetype limit = BackupService::kMaxFileSize - 1024;
        if (kind == u"favorites") {
            // The ids x0, x1, x2 and so on are short and all different, so uniting them with the
            // model's favorites would not shrink their number.
            content = "{\"customShortcuts\":[],\"favorites\":[\"x0\"";
            for (int i = 1; content.size() < limit; ++i)
                content += ",\"x" + QByteArray::number(i) + '"';
            content += "]}";
        } else if (kind == u"marks") {
            QJsonObject record = customShortcut("custom-m", "", {"⌃", "M"}).toJson();
            // Put into the JSON object afterwards instead of being passed to customShortcut, so
            // the test builds no Shortcut from this title outside the timed import.
            record.insert("title", marks(80000));
            // A mark takes two bytes in UTF-8, so 60 titles of 80,000 marks come to about 9.6
            // million bytes, which stays within the file limit.
            for (int i = 0; i < 60; ++i)
                shortcuts.append(record);
        } else if (kind == u"favorite marks") {
            // Favorite ids stand outside the shortcut records, so they need a check of their own
            // against long runs of marks.
            favorites.append(marks(80000));
        } else {
            QString detail = (marks(30) + u' ').repeated(ShortcutLimits::kDetailLength / 32);
            detail = detail.left(ShortcutLimits::kDetailLength);
            // A letter, 30 marks and a blank are 32 units, so the repeats end at or below
            // kTitleLength. The blank keeps each run at 30 marks, the longest that a field may
            // hold, so no title breaks a limit by itself.
            const QString title = (marks(30) + u' ').repeated(ShortcutLimits::kTitleLength / 32);
            // Counts the compact JSON of each record plus one byte for its comma. Stopping 10,000
            // bytes early leaves room for the record that crosses the mark. The ids come from the
            // array's size, so they are all different.
            for (qsizetype size = 0; size < limit - 10000;) {
                shortcuts.append(customShortcut(QStringLiteral("custom-%1").arg(shortcuts.size()), title,
                                                {"⌃", "L"}, {title.left(ShortcutLimits::kAppNameLength)})
                                     .toJson());
                size += QJsonDocument(shortcuts.last().toObject()).toJson(QJsonDocument::Compact).size() + 1;
            }
        }
        // The branch for favorites has written its text directly; the other kinds have filled the
        // arrays and are serialised here.
        if (content.isEmpty())
            content = QJsonDocument(QJsonObject{{"customShortcuts", shortcuts}, {"favorites", favorites}})
                          .toJson(QJsonDocument::Compact);
        // A file over the limit would be refused for its size, and the case it was made for would
        // never be reached.
        QVERIFY(content.size() <= BackupService::kMaxFileSize);
        QVERIFY(writeFile(m_dir.filePath(kFileName), content));
        expectFailedImport(m_dir.filePath(kFileName));
    }

    void largestAcceptedFile()
    {
        // Exactly at the limit is still read.
        const QString path = m_dir.filePath(kFileName);
        QByteArray content =
            "{\"customShortcuts\":[" + recordJson("custom-1") + "],\"favorites\":[\"undo\"]}";
        // Blanks after the closing brace are legal in JSON, so the padding changes the size and
        // not the content.
        content.append(QByteArray(BackupService::kMaxFileSize - content.size(), ' '));
        QVERIFY(writeFile(path, content));
        AppModel &model = m_harness->make();
        FakeFileDialogs dialogs;
        dialogs.setAnswer(path);
        QCOMPARE(BackupService::importFile(model, dialogs), BackupImportOutcome::merged);
        QCOMPARE(idsOf(model.customShortcuts()), QStringList{"custom-1"});
    }

    // The new backup replaces the old one whole or not at all: when it can't be written, the old
    // file stays as it was, no partial file is left behind, and the export says it failed.
    void failedExportKeepsTheOldBackup_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("directory turns unwritable") << "directory";
        QTest::newRow("disk full") << "full";
        QTest::newRow("directory gone") << "gone";
    }

    void failedExportKeepsTheOldBackup()
    {
        QFETCH(QString, failure);

        const QString directory = m_dir.filePath("backups");
        QVERIFY(QDir().mkpath(directory));
        const QString path = directory + u'/' + kFileName;
        const QByteArray old = "{\"customShortcuts\":[],\"favorites\":[\"undo\"]}";
        QVERIFY(writeFile(path, old));

        AppModel &model = m_harness->make();
        // Twenty records make the new backup much longer than the old one, so the size limit used
        // for the full disk stops it part of the way through.
        for (int i = 0; i < 20; ++i)
            model.addCustom(
                customShortcut(QStringLiteral("custom-%1").arg(i), "Something longer", {"⌃", "S"}));
        FakeFileDialogs dialogs;
        // For "gone" the answer lies in a directory that was never made. The old backup stays in
        // backups, where the checks below look for it.
        dialogs.setAnswer(failure == "gone" ? m_dir.filePath("gone/") + kFileName : path);

        // Starts as true so that a branch that didn't set it would fail the check below.
        bool exported = true;
        if (failure == "directory") {
            // The guard is confined to this branch, since the second export at the end needs the
            // directory to be writable again.
            FileTestSupport::UnwritableDirectory unwritable(directory);
            // Permissions don't bind every user, root for one. The export would then succeed and
            // the case would prove nothing, so it is skipped.
            if (!unwritable.isDone())
                QSKIP("this file system can't make a directory unwritable for this user");
            exported = BackupService::exportBackup(model, dialogs);
        } else if (failure == "full") {
            // The old backup is 43 bytes long, so no file may grow past 86 bytes while the guard
            // exists.
            FileTestSupport::FileSizeLimit limit(rlim_t(old.size()) * 2);
            QVERIFY(limit.isDone());
            exported = BackupService::exportBackup(model, dialogs);
        } else {
            exported = BackupService::exportBackup(model, dialogs);
        }
        QVERIFY(!exported);
        QCOMPARE(readAll(path), old);
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // show up.
        QCOMPARE(QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{kFileName});

        // Once it can be written, the new backup replaces the old one.
        if (failure != "gone") {
            // The same model and path as before, with the obstacle removed. "gone" is left out
            // because its directory still doesn't exist.
            QVERIFY(BackupService::exportBackup(model, dialogs));
            QCOMPARE(AppModel::Backup::fromJson(readAll(path))->customShortcuts.size(), 20);
        }
    }

private:
    // Imports the path into a model that already has a favorite and a custom shortcut, so a loss
    // would show as well as an addition. A failed check returns from this helper and not from the
    // test that called it, so callers make it their last statement.
    void expectFailedImport(const QString &path)
    {
        m_harness->store.seed("favorites", QVariantList{"copy"});
        AppModel &model = m_harness->make();
        model.addCustom(customShortcut("custom-1", "Mine", {"⌃", "M"}));
        const QList<Shortcut> custom = model.customShortcuts();
        const QSet<QString> favorites = model.favorites();
        // Taken after addCustom, which writes to the store itself. The spies are created at this
        // point for the same reason.
        const int writes = m_harness->store.writeCount();
        QSignalSpy customChanges(&model, &AppModel::customShortcutsChanged);
        QSignalSpy favoriteChanges(&model, &AppModel::favoritesChanged);
        QSignalSpy results(&model, &AppModel::resultsChanged);
        FakeFileDialogs dialogs;
        dialogs.setAnswer(path);

        // Nothing blocks, reads without end or takes long normalising.
        BackupImportOutcome outcome = BackupImportOutcome::merged;
        // A minute is a ceiling for work that never ends, not a measure of speed. The outcome
        // starts as merged, so an import that assigned nothing could not pass for a failed one.
        QVERIFY(finishesWithin(60s, [&] { outcome = BackupService::importFile(model, dialogs); }));
        QCOMPARE(outcome, BackupImportOutcome::failed);
        QCOMPARE(model.customShortcuts(), custom);
        QCOMPARE(model.favorites(), favorites);
        // Counts can't be negative, so a sum of 0 means that none of the three signals was
        // emitted.
        QCOMPARE(customChanges.count() + favoriteChanges.count() + results.count(), 0);
        QCOMPARE(m_harness->store.writeCount(), writes);
    }

    // One directory for the whole run, deleted by its destructor; init() empties it in between.
    QTemporaryDir m_dir;
    // Owns the store that make() builds the model on, which is why tests seed the store before
    // they call make().
    std::unique_ptr<ModelHarness> m_harness;
};

// No GUI application is needed, since the dialogs are fakes. The moc file has to be included after
// the class because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backupservice.moc"
