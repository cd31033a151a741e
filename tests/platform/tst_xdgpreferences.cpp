/*
 * Stores typed values in a JSON preferences file and checks that they come back with the same type
 * from a second store on the same path, which stands for a restart. Most of the tests follow that
 * pattern: set through one store, then read through it, through a fresh one and from the raw
 * bytes. Broken, oversized or special files must load as empty and be kept aside by the first
 * write. Failed writes must leave the disk and the values in memory as they were. The program also
 * serves as its own child process, so main() first looks for the two child modes.
 */
#include "FileTestSupport.h"
#include "platform/xdg/XdgPreferences.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// Lets the kind of special file be a column of the data table in hostileFiles().
Q_DECLARE_METATYPE(FileTestSupport::SpecialFile)

using namespace FileTestSupport;
using namespace std::chrono_literals;

namespace {

// The earlier values of the failure tests; `dataSize` bytes of data make the file that large.
void storeEarlierValues(XdgPreferences &store, int dataSize)
{
    // A failed QVERIFY returns only from this helper, so the caller has to ask currentTestFailed()
    // before it goes on.
    QVERIFY(store.setBool(QStringLiteral("learningMode"), true));
    QVERIFY(store.setObject(QStringLiteral("favorites"),
                            QStringList{QStringLiteral("copy"), QStringLiteral("undo")}));
    // In Base64 100 bytes take 136 characters and 16000 bytes take 21336, so the second file is
    // larger than a 16 KiB write buffer.
    QVERIFY(store.setObject(QStringLiteral("customShortcuts"), QByteArray(dataSize, 'c')));
}

// Takes the base interface, so the same checks serve the store that failed and one opened anew.
void expectEarlierValues(const Preferences &store, int dataSize)
{
    QVERIFY(store.boolForKey(QStringLiteral("learningMode")));
    QCOMPARE(store.stringArrayForKey(QStringLiteral("favorites")),
             (QStringList{QStringLiteral("copy"), QStringLiteral("undo")}));
    QCOMPARE(store.dataForKey(QStringLiteral("customShortcuts")), QByteArray(dataSize, 'c'));
    // The failed set tried to add this key, so finding it would mean the set was applied in part.
    QVERIFY(!store.object(QStringLiteral("smartSuggestions")).isValid());
}

// Hidden and system entries are listed too, so a leftover temporary file shows up even if its name
// starts with a dot.
QStringList entriesOf(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// No state is shared between the tests; each makes its own temporary directory and its own stores.
class TestXdgPreferences : public QObject
{
    Q_OBJECT

private slots:
    void typedValuesSurviveARestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("false stays a Boolean") << QVariant(false) << int(QMetaType::Bool);
        QTest::newRow("true") << QVariant(true) << int(QMetaType::Bool);
        QTest::newRow("integer") << QVariant(qint64(7)) << int(QMetaType::LongLong);
        // This value, 9223372036854775807, has no exact double; a detour through one would round
        // it up to 2^63 and fail the comparison.
        QTest::newRow("largest integer")
            << QVariant(std::numeric_limits<qint64>::max()) << int(QMetaType::LongLong);
        // Text that looks like a Boolean must not turn into one when it is read back.
        QTest::newRow("string false is a string")
            << QVariant(QStringLiteral("false")) << int(QMetaType::QString);
        QTest::newRow("Czech text") << QVariant(QStringLiteral("Přepnout „aplikaci“ ⌘"))
                                    << int(QMetaType::QString);
        // The length is given because the first byte is zero and would otherwise end the data at
        // once. The eight bytes are 0, 1, two brackets, a quote, i, d and a quote.
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01[{\"id\"", 8)) << int(QMetaType::QByteArray);
        // Empty data is a value of its own and must not come back as an absent key.
        QTest::newRow("empty data") << QVariant(QByteArray()) << int(QMetaType::QByteArray);
        QTest::newRow("string array")
            << QVariant(QVariantList{QStringLiteral("copy"), QStringLiteral("paste")})
            << int(QMetaType::QVariantList);
        // A count of zero has to be kept like any other.
        QTest::newRow("dictionary of integers")
            << QVariant(QVariantMap{{QStringLiteral("copy"), qint64(3)}, {QStringLiteral("undo"), qint64(0)}})
            << int(QMetaType::QVariantMap);
    }

    void typedValuesSurviveARestart()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QTemporaryDir dir;
        // The kavrino directory doesn't exist yet, so the first write has to create it.
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        {
            XdgPreferences store(path);
            QVERIFY(store.setObject(QStringLiteral("key"), value));
            QCOMPARE(store.object(QStringLiteral("key")), value);
        }
        XdgPreferences reopened(path);
        const QVariant back = reopened.object(QStringLiteral("key"));
        // The type is compared on its own because QVariant can find numbers of different types
        // equal, which would hide a changed type.
        QCOMPARE(back.typeId(), type);
        QCOMPARE(back, value);
    }

    void typedReadsGiveNoneForOtherTypes()
    {
        QTemporaryDir dir;
        XdgPreferences store(dir.filePath(QStringLiteral("p.json")));
        store.setObject(QStringLiteral("text"), QStringLiteral("true"));
        // One element that isn't a string makes the whole array unreadable as strings; the strings
        // in it are not picked out.
        store.setObject(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), qint64(1)});
        store.setBool(QStringLiteral("flag"), true);
        QVERIFY(!store.boolForKey(QStringLiteral("text")));
        QVERIFY(!store.boolForKey(QStringLiteral("absent")));
        QVERIFY(store.boolForKey(QStringLiteral("flag")));
        QVERIFY(!store.stringForKey(QStringLiteral("flag")));
        QCOMPARE(store.stringForKey(QStringLiteral("text")), QStringLiteral("true"));
        QVERIFY(!store.stringArrayForKey(QStringLiteral("mixed")));
        QVERIFY(!store.dictionaryForKey(QStringLiteral("mixed")));
        QVERIFY(!store.dataForKey(QStringLiteral("text")));
        // A Boolean isn't read as the integer 0 or 1 either.
        QVERIFY(!store.integerForKey(QStringLiteral("flag")));
        QVERIFY(!store.object(QStringLiteral("absent")).isValid());
    }

    void settingNoneRemovesTheKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        XdgPreferences store(path);
        store.setObject(QStringLiteral("Kavrino.dismissedUpdateVersion"), QStringLiteral("2.0"));
        // An invalid QVariant is the request to remove the key, and counts as a successful write.
        QVERIFY(store.setObject(QStringLiteral("Kavrino.dismissedUpdateVersion"), QVariant()));
        QVERIFY(!store.stringForKey(QStringLiteral("Kavrino.dismissedUpdateVersion")));
        // A second store reads the file anew, which shows that the removal reached the disk and
        // not just the first store's memory.
        QVERIFY(!XdgPreferences(path).object(QStringLiteral("Kavrino.dismissedUpdateVersion")).isValid());
    }

    // A file that does not parse loads as empty, is not touched at load, and is kept beside the
    // new file when the first write replaces it.
    void unreadableFileIsKeptBeforeTheFirstWrite_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("this is not json");
        QTest::newRow("truncated") << QByteArray(
            "{\"format\":1,\"values\":{\"favorites\":{\"array\":[{\"str");
        // This row and the next are valid JSON of the wrong shape, and are treated like a file
        // that doesn't parse at all.
        QTest::newRow("array at top") << QByteArray("[1,2,3]");
        QTest::newRow("values not an object") << QByteArray("{\"format\":1,\"values\":[]}");
        QTest::newRow("empty file") << QByteArray();
    }

    void unreadableFileIsKeptBeforeTheFirstWrite()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        writeAll(path, content);
        XdgPreferences store(path);
        QVERIFY(!store.object(QStringLiteral("favorites")).isValid());
        // Loading alone must leave the user's file as it is, so a program that only reads never
        // moves it.
        QCOMPARE(readAll(path), content);
        QVERIFY(!QFile::exists(store.unreadableCopyPath()));

        QVERIFY(store.setBool(QStringLiteral("learningMode"), true));
        // The copy has to hold the original bytes, since it is the only place they are left once
        // the new file is written.
        QCOMPARE(readAll(store.unreadableCopyPath()), content);
        QVERIFY(XdgPreferences(path).boolForKey(QStringLiteral("learningMode")));
    }

    // Where the file parses, a bad value is absent on its own, the rest loads, and the bad entry
    // is written back unchanged until its own key is set.
    void badValuesLoadAsAbsentKeyByKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        // Each value is an object whose single member names its type, as in {"bool":true}. The bad
        // entries have a wrong inner type, invalid Base64, a bad nested integer, or no such object
        // at all.
        writeAll(path,
                 "{\"format\":1,\"values\":{"
                 "            \"learningMode\":{\"bool\":true},"
                 "            \"smartSuggestions\":{\"bool\":\"yes\"},"
                 "            \"customShortcuts\":{\"data\":\"###\"},"
                 "            \"usageCounts\":{\"dictionary\":{\"copy\":{\"int\":\"x\"}}},"
                 "            \"favorites\":{\"array\":[{\"string\":\"copy\"}]},"
                 "            \"odd\":7}}");
        XdgPreferences store(path);
        QVERIFY(store.boolForKey(QStringLiteral("learningMode")));
        QVERIFY(!store.object(QStringLiteral("smartSuggestions")).isValid());
        QVERIFY(!store.object(QStringLiteral("customShortcuts")).isValid());
        // One bad count makes the whole dictionary absent.
        QVERIFY(!store.object(QStringLiteral("usageCounts")).isValid());
        QVERIFY(!store.object(QStringLiteral("odd")).isValid());
        QCOMPARE(store.stringArrayForKey(QStringLiteral("favorites")), QStringList{QStringLiteral("copy")});

        // Setting an unrelated key rewrites the whole file, so the bad entries have to be carried
        // through that write.
        QVERIFY(store.setBool(QStringLiteral("learningMode"), false));
        const QByteArray rewritten = readAll(path);
        QVERIFY(rewritten.contains("\"yes\""));
        QVERIFY(rewritten.contains("###"));
        // The file parsed as a whole, so there was no reason to put it aside.
        QVERIFY(!QFile::exists(store.unreadableCopyPath()));
    }

    void unwritableDirectoryFailsAndKeepsTheOldFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only directories");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        XdgPreferences store(path);
        QVERIFY(store.setBool(QStringLiteral("learningMode"), true));
        const QByteArray before = readAll(path);
        // The file itself stays writable, but no file can be created or renamed in a directory
        // without write permission.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The result is held until the permissions are back, because a failing check returns at
        // once and would leave a directory that can't be cleared.
        const bool written = store.setBool(QStringLiteral("learningMode"), false);
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!written);
        // Later reads of this run see what a restart would load.
        QVERIFY(store.boolForKey(QStringLiteral("learningMode")));
        QCOMPARE(readAll(path), before);
    }

    void unwritableLocationFailsAndKeepsTheOldFile()
    {
        // Works as root too: the path's directory is a file, so nothing can be created there.
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("blocker")), "x");
        XdgPreferences store(dir.filePath(QStringLiteral("blocker/p.json")));
        QVERIFY(!store.setBool(QStringLiteral("learningMode"), true));
        // The refused value must not linger in memory, where this run would see it but a restart
        // would not.
        QVERIFY(!store.object(QStringLiteral("learningMode")).isValid());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("blocker"))), QByteArray("x"));
    }

    // A set that can't reach the disk returns false and changes nothing: the file stays byte for
    // byte, this run still reads the earlier values, and so does a restart. Small files reach
    // the disk only when the write buffer is flushed; the large rows fail while writing.
    void failedWriteKeepsEveryEarlierValue_data()
    {
        QTest::addColumn<QString>("failure");
        // In bytes. The tmpfs rows don't use it; there the size of the file system is the limit.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("dataSize");
        QTest::newRow("file size limit 0") << "limit" << qint64(0) << 100;
        QTest::newRow("file size limit 64") << "limit" << qint64(64) << 100;
        QTest::newRow("file size limit 150") << "limit" << qint64(150) << 100;
        // Both buffer rows use a file of more than 21336 bytes, so it passes either limit, one
        // byte below or one byte above 16384.
        QTest::newRow("limit just under the buffer") << "limit" << qint64(16383) << 16000;
        QTest::newRow("limit just over the buffer") << "limit" << qint64(16385) << 16000;
        QTest::newRow("full 64 KiB tmpfs") << "tmpfs" << qint64(0) << 100;
        QTest::newRow("full 64 KiB tmpfs, large file") << "tmpfs" << qint64(0) << 16000;
    }

    void failedWriteKeepsEveryEarlierValue()
    {
        QFETCH(QString, failure);
        QFETCH(qint64, limit);
        QFETCH(int, dataSize);
        QTemporaryDir dir;
        // Declared before the store, so it is destroyed after it and the file system outlasts its
        // user.
        std::optional<SmallTmpfs> disk;
        QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        if (failure == u"tmpfs") {
            disk.emplace(64 * 1024);
            // Mounting may not be possible in the place where the test runs; that says nothing
            // about the store, so the row is skipped.
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->why()));
            path = disk->filePath(QStringLiteral("kavrino/preferences.json"));
        }
        XdgPreferences store(path);
        storeEarlierValues(store, dataSize);
        // Without the earlier values in place, the comparisons below would prove nothing.
        if (QTest::currentTestFailed())
            return;
        // Both snapshots are taken after the successful writes and before the failure is set up.
        const QByteArray before = readAll(path);
        const QStringList entries = entriesOf(QFileInfo(path).absolutePath());

        // Starts as true, so the check for failure can't pass unless the store itself reports one.
        bool written = true;
        if (failure == u"limit") {
            // The limit object lives only in this block, so it is gone before the checks that
            // follow.
            FileSizeLimit fileSize{rlim_t(limit)};
            QVERIFY(fileSize.isDone());
            // One set changes a key, adds one and removes one, so applying any part of it shows up
            // in expectEarlierValues().
            written = store.setObjects({{QStringLiteral("smartSuggestions"), false},
                                        {QStringLiteral("learningMode"), false},
                                        {QStringLiteral("favorites"), QVariant()}});
        } else {
            // The disk is filled only now, since the earlier values needed room on it.
            QVERIFY(disk->fill());
            written = store.setObjects({{QStringLiteral("smartSuggestions"), false},
                                        {QStringLiteral("learningMode"), false},
                                        {QStringLiteral("favorites"), QVariant()}});
        }
        QVERIFY(!written);
        QCOMPARE(readAll(path), before);
        // The names must match exactly, so a half-written temporary file left in the directory is
        // a failure too.
        QCOMPARE(entriesOf(QFileInfo(path).absolutePath()), entries);
        expectEarlierValues(store, dataSize);
        // The first call asks the store that failed, this one a store that loads the file again.
        expectEarlierValues(XdgPreferences(path), dataSize);
    }

    // Whatever is at the path instead of a preferences file, the start neither blocks nor reads
    // without end: the store comes up empty, and the first write keeps the thing aside, as it
    // is, before writing a new file. Nothing else in the directory is touched.
    void hostileFiles_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::newRow("FIFO") << SpecialFile::fifo;
        QTest::newRow("symlink to a FIFO") << SpecialFile::symlinkToFifo;
        QTest::newRow("symlink to /dev/zero") << SpecialFile::symlinkToDevZero;
        QTest::newRow("directory") << SpecialFile::directory;
    }

    void hostileFiles()
    {
        QFETCH(SpecialFile, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(makeSpecialFile(path, kind));
        // A neighbour in the same directory, there to show that keeping the odd file aside moves
        // nothing else.
        writeAll(dir.filePath(QStringLiteral("other.json")), "mine");
        struct stat before;
        // lstat() describes a link itself and not what it points to, which is what has to be kept.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

        std::unique_ptr<XdgPreferences> store;
        // The constructor does the reading, so it is the part that gets the time limit; the
        // pointer lets the store outlive the lambda.
        QVERIFY(finishesWithin(10s, [&] { store = std::make_unique<XdgPreferences>(path); }));
        QVERIFY(!store->object(QStringLiteral("learningMode")).isValid());

        QVERIFY(store->setBool(QStringLiteral("learningMode"), true));
        struct stat kept;
        QCOMPARE(::lstat(QFile::encodeName(store->unreadableCopyPath()).constData(), &kept), 0);
        // The same inode number shows that the thing was renamed and not copied. Copying would
        // mean reading it, which never ends for /dev/zero.
        QCOMPARE(kept.st_ino, before.st_ino);
        QCOMPARE(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("other.json"))), QByteArray("mine"));
        QVERIFY(XdgPreferences(path).boolForKey(QStringLiteral("learningMode")));
    }

    void fileOverTheReadLimitIsKeptAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"format\":1,\"values\":{\"learningMode\":{\"bool\":true}}}");
            // Grows the file to one byte over the limit, with zero bytes after the JSON text.
            QVERIFY(file.resize(XdgPreferences::kMaxFileSize + 1));
        }
        XdgPreferences store(path);
        QVERIFY(!store.object(QStringLiteral("learningMode")).isValid());
        QVERIFY(store.setBool(QStringLiteral("smartSuggestions"), false));
        // The copy has the full size, so the file was kept whole and not cut at the limit.
        QCOMPARE(QFileInfo(store.unreadableCopyPath()).size(), XdgPreferences::kMaxFileSize + 1);
    }

    // Another program replaces the file by renaming a new one over it, again and again: every
    // start finds the user's values and none takes the file for missing.
    void replacedWhileLoadingStillLoads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            // The store writes the file once, and the replacer thread then puts the same bytes
            // back again and again.
            XdgPreferences store(path);
            QVERIFY(store.setObject(QStringLiteral("favorites"), QStringList{QStringLiteral("copy")}));
        }
        const QByteArray content = readAll(path);
        // Read by the replacer and set by the test's thread, hence atomic.
        std::atomic<bool> stop = false;
        std::thread replacer([&] {
            const QByteArray next = QFile::encodeName(path + QStringLiteral(".next"));
            const QByteArray target = QFile::encodeName(path);
            while (!stop) {
                QFile file(path + QStringLiteral(".next"));
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(content);
                    // The file is complete and closed before the rename. As rename() swaps the
                    // name in one step, the path leads to a whole file at every moment, either the
                    // old or the new one.
                    file.close();
                    ::rename(next.constData(), target.constData());
                }
            }
        });
        // Losses are counted instead of checked in the loop: a failing check would return while
        // the thread is still running, and destroying a joinable thread ends the program.
        int lost = 0;
        for (int i = 0; i < 2000; ++i) {
            XdgPreferences store(path);
            // Adds one when the array is absent and nothing when it was found.
            lost += !store.stringArrayForKey(QStringLiteral("favorites"));
        }
        stop = true;
        // The thread uses local variables of this function, so it has to end before the checks,
        // any of which may return.
        replacer.join();
        QCOMPARE(lost, 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("preferences.json.unreadable"))));
    }

    // The file is compact; a set that would make it larger than the store ever reads back is
    // refused, and a set of several values stores all or none.
    void writesStayReadable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        XdgPreferences store(path);
        QVERIFY(store.setObject(QStringLiteral("favorites"), QStringList{QStringLiteral("copy")}));
        QVERIFY(!readAll(path).contains('\n'));
        QVERIFY(!readAll(path).contains("  "));
        const QByteArray before = readAll(path);

        // Base64 makes data a third larger.
        const QByteArray huge(XdgPreferences::kMaxWrittenSize / 4 * 3 + 1, 'h');
        // Base64 turns each three bytes, or part of them, into four characters, so the extra byte
        // starts a new group. With a limit of 400 this would be 301 bytes and 404 characters, too
        // large even without the rest of the file.
        QVERIFY(!store.setObject(QStringLiteral("customShortcuts"), huge));
        QVERIFY(!store.object(QStringLiteral("customShortcuts")).isValid());
        QCOMPARE(readAll(path), before);

        // A date is not a type the store can write, so the valid Boolean next to it must be
        // refused along with it.
        QVERIFY(!store.setObjects({{QStringLiteral("learningMode"), true},
                                   {QStringLiteral("odd"), QVariant::fromValue(QDate(2024, 1, 1))}}));
        QVERIFY(!store.object(QStringLiteral("learningMode")).isValid());
        // A value and a removal in one set, both of which have to arrive together.
        QVERIFY(store.setObjects(
            {{QStringLiteral("learningMode"), true}, {QStringLiteral("favorites"), QVariant()}}));
        XdgPreferences reopened(path);
        QVERIFY(reopened.boolForKey(QStringLiteral("learningMode")));
        QVERIFY(!reopened.object(QStringLiteral("favorites")).isValid());
    }

    // Another process reads what this one wrote, with its type.
    void roundTripAcrossTwoProcesses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        QProcess writer;
        // Starts this same executable again; main() sees the mode argument and runs childMain()
        // instead of the tests.
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write"), path});
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
        // The reader starts only after the writer has ended, so all it can know comes from the
        // file.
        QProcess reader;
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
        QVERIFY(reader.waitForFinished(30000));
        // The three bytes are the two braces and the newline, and the two strings are copy and
        // undo.
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("bool:false int:42 data:3 strings:2"));
    }
};

// The child halves of roundTripAcrossTwoProcesses.
static int childMain(const QString &mode, const QString &path)
{
    XdgPreferences store(path);
    if (mode == u"--write") {
        // Combining with &= has no short circuit, so each set is tried even after one has failed,
        // and the exit code tells whether all of them succeeded.
        bool ok = store.setBool(QStringLiteral("smartSuggestions"), false);
        ok &= store.setObject(QStringLiteral("learningStreak"), 42);
        ok &= store.setObject(QStringLiteral("practiceStats"), QByteArray("{}\n"));
        ok &= store.setObject(QStringLiteral("favorites"),
                              QStringList{QStringLiteral("copy"), QStringLiteral("undo")});
        return ok ? 0 : 1;
    }
    const QVariant flag = store.object(QStringLiteral("smartSuggestions"));
    // Prints the type name along with the value, so a Boolean that came back as a string would
    // show. The fallbacks -1 and 0 differ from what was written, so a missing value changes the
    // line.
    printf("%s:%s int:%lld data:%lld strings:%lld\n", flag.typeName(), flag.toBool() ? "true" : "false",
           store.integerForKey(QStringLiteral("learningStreak")).value_or(-1),
           static_cast<long long>(store.dataForKey(QStringLiteral("practiceStats")).value_or("").size()),
           static_cast<long long>(
               store.stringArrayForKey(QStringLiteral("favorites")).value_or(QStringList()).size()));
    return 0;
}

// Written by hand because the executable has two roles. The child modes are picked out before
// qExec() sees the arguments, as Qt Test would reject options it doesn't know.
int main(int argc, char **argv)
{
    if (argc == 3 && (qstrcmp(argv[1], "--write") == 0 || qstrcmp(argv[1], "--read") == 0)) {
        QCoreApplication app(argc, argv);
        return childMain(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    }
    // Needed before the tests run, since roundTripAcrossTwoProcesses() asks the application for
    // its own file path.
    QCoreApplication app(argc, argv);
    TestXdgPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xdgpreferences.moc"
