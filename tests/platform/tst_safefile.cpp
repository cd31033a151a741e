// Whole data files read and written safely: special files in place of a data file, files larger
// than the limit, files replaced while they are read, and disks that fill up.
#include "FileTestSupport.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// Lets the expected error be a column of the test data.
Q_DECLARE_METATYPE(SafeFile::ReadError)
Q_DECLARE_METATYPE(FileTestSupport::SpecialFile)

using namespace FileTestSupport;
using namespace std::chrono_literals;

namespace {

// Larger than both versions in the replacement test (3000 and 2000 bytes), so a read there can't
// fail for its size.
constexpr qint64 kLimit = 4096;

// Everything in the directory but the file itself: what a failed write must not leave behind.
QStringList othersIn(const QString &directory, const QString &name)
{
    // Hidden entries are included because a leftover temporary file may have a name that starts
    // with a dot.
    QStringList entries = QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeAll(name);
    return entries;
}

}  // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    // A new directory for every test function and data row; emplace deletes the previous one with
    // its content.
    void init() { QVERIFY(m_dir.emplace().isValid()); }

    // Each comes back at once with its error: nothing blocks, nothing reads without end.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<SafeFile::ReadError>("error");
        QTest::newRow("missing") << "missing" << SafeFile::ReadError::missing;
        QTest::newRow("dangling symlink") << "dangling" << SafeFile::ReadError::missing;
        // The path goes on below a regular file, as in data.json/inside. Nothing can exist there,
        // so it counts as missing and not as a failure.
        QTest::newRow("below a file") << "below a file" << SafeFile::ReadError::missing;
        QTest::newRow("FIFO") << "fifo" << SafeFile::ReadError::notRegular;
        QTest::newRow("symlink to a FIFO") << "symlink to fifo" << SafeFile::ReadError::notRegular;
        QTest::newRow("symlink to /dev/zero") << "symlink to zero" << SafeFile::ReadError::notRegular;
        QTest::newRow("directory") << "directory" << SafeFile::ReadError::notRegular;
        QTest::newRow("one byte over the limit") << "large" << SafeFile::ReadError::tooLarge;
        // The size is set to 2^40 bytes without writing them. A reader that allocated by the
        // file's size, or read first and checked later, would be caught here.
        QTest::newRow("far over the limit, sparse") << "huge" << SafeFile::ReadError::tooLarge;
        // A loop is told apart from a dangling link: the name exists but can't be resolved, so the
        // error is failed, not missing.
        QTest::newRow("symlink loop") << "loop" << SafeFile::ReadError::failed;
    }

    void hostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(SafeFile::ReadError, error);
        const QString path = m_dir->filePath(QStringLiteral("data.json"));
        const QByteArray native = QFile::encodeName(path);
        // The "missing" row matches no branch, so nothing is created for it.
        if (kind == u"dangling") {
            QCOMPARE(::symlink("/nonexistent/kavrino", native.constData()), 0);
        } else if (kind == u"below a file") {
            writeAll(path, "x");
        } else if (kind == u"fifo") {
            QVERIFY(makeSpecialFile(path, SpecialFile::fifo));
        } else if (kind == u"symlink to fifo") {
            QVERIFY(makeSpecialFile(path, SpecialFile::symlinkToFifo));
        } else if (kind == u"symlink to zero") {
            QVERIFY(makeSpecialFile(path, SpecialFile::symlinkToDevZero));
        } else if (kind == u"directory") {
            QVERIFY(makeSpecialFile(path, SpecialFile::directory));
        } else if (kind == u"large" || kind == u"huge") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The large row is 4097 bytes, the smallest size that must be refused.
            QVERIFY(file.resize(kind == u"large" ? kLimit + 1 : qint64(1) << 40));
        } else if (kind == u"loop") {
            // The link points to its own path, so resolving it never ends at a file.
            QCOMPARE(::symlink(native.constData(), native.constData()), 0);
        }
        const QString readPath = kind == u"below a file" ? path + QStringLiteral("/inside") : path;

        // Starts as content, not as an error, so a read that never stored its result fails the
        // check for an error below.
        SafeFile::ReadResult result = QByteArray();
        // The time limit turns a blocked open or an endless read into a failed row.
        QVERIFY(finishesWithin(10s, [&] { result = SafeFile::readBounded(readPath, kLimit); }));
        QVERIFY(std::holds_alternative<SafeFile::ReadError>(result));
        QCOMPARE(std::get<SafeFile::ReadError>(result), error);
    }

    void readsUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        // An empty file is valid content of zero bytes, not an error.
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("small") << qint64(17);
        // The limit is inclusive: 4096 bytes are read, while 4097 give tooLarge in the test above.
        QTest::newRow("exactly the limit") << kLimit;
    }

    void readsUpToTheLimit()
    {
        QFETCH(qint64, size);
        const QString path = m_dir->filePath(QStringLiteral("data.json"));
        QByteArray content(size, '\0');
        // The letters repeat every 26 bytes, so a lost, doubled or misplaced block, such as one of
        // 512 bytes, shifts the pattern and shows in the comparison.
        for (qint64 i = 0; i < size; ++i)
            content[i] = char('a' + i % 26);
        writeAll(path, content);
        const SafeFile::ReadResult result = SafeFile::readBounded(path, kLimit);
        QVERIFY(std::holds_alternative<QByteArray>(result));
        QCOMPARE(std::get<QByteArray>(result), content);
    }

    void unreadableFileFails()
    {
        // The superuser bypasses the permission check, so the read would succeed and prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root reads files without read permission");
        const QString path = m_dir->filePath(QStringLiteral("data.json"));
        writeAll(path, "{}");
        // Leaves only write permission for the owner. The file exists and is regular, so the error
        // must be failed, not missing or notRegular.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        const SafeFile::ReadResult result = SafeFile::readBounded(path, kLimit);
        QCOMPARE(std::get<SafeFile::ReadError>(result), SafeFile::ReadError::failed);
    }

    // Another program replaces the file by renaming a new one over it, again and again: every
    // read gives one version whole, and none finds the file missing.
    void replacedWhileReadGivesOneVersionWhole()
    {
        const QString path = m_dir->filePath(QStringLiteral("data.json"));
        // The versions differ in both letter and length, so a mixture or a shortened read equals
        // neither.
        const QByteArray first(3000, 'a');
        const QByteArray second(2000, 'b');
        writeAll(path, first);
        writeAll(path + QStringLiteral(".a"), first);
        // Written by the test's thread and read by the replacer, hence atomic.
        std::atomic<bool> stop = false;
        std::thread replacer([&] {
            const QByteArray target = QFile::encodeName(path);
            // Even rounds install the second version and odd rounds the first, so each rename
            // really changes the content.
            for (int i = 0; !stop; ++i) {
                const QByteArray next = QFile::encodeName(path + QStringLiteral(".next"));
                // The next version is built beside the target, in the same file system, where
                // rename swaps it in as one step and the target's name never disappears.
                QFile file(path + QStringLiteral(".next"));
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(i % 2 ? first : second);
                    // Closing flushes the data before the rename. Otherwise the new file could
                    // take the target's name while still empty, and the reader would see a torn
                    // version that the replacer itself caused.
                    file.close();
                    ::rename(next.constData(), target.constData());
                }
            }
        });
        int missing = 0, torn = 0;
        for (int i = 0; i < 2000; ++i) {
            const SafeFile::ReadResult result = SafeFile::readBounded(path, kLimit);
            if (const auto *data = std::get_if<QByteArray>(&result)) {
                // The comparisons are evaluated first, so this adds 1 only if the data equals
                // neither version.
                torn += *data != first && *data != second;
            } else {
                missing += std::get<SafeFile::ReadError>(result) == SafeFile::ReadError::missing;
                // Any error also counts as torn, since no whole version came back; missing is
                // counted separately to tell the two apart.
                ++torn;
            }
        }
        // The thread is stopped and joined before the comparisons, because a failed QCOMPARE
        // returns from the function and destroying a thread that is still joinable ends the
        // program.
        stop = true;
        replacer.join();
        QCOMPARE(missing, 0);
        QCOMPARE(torn, 0);
    }

    // A write that can't be finished leaves the old file byte for byte and nothing beside it. A
    // file smaller than the write buffer reaches the disk only at the end, so the small rows fail
    // there; the large ones fail while writing.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        // Used only by the "limit" rows; the others carry 0 as a filler.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("size");
        QTest::newRow("file size limit 0") << "limit" << qint64(0) << 300;
        QTest::newRow("file size limit 64") << "limit" << qint64(64) << 300;
        // Half of the 300 bytes would fit, so a partly written file is possible and must neither
        // replace the old one nor stay behind.
        QTest::newRow("file size limit 150") << "limit" << qint64(150) << 300;
        // This limit and the next lie one byte on either side of 16384, and the 20000 bytes exceed
        // both.
        QTest::newRow("limit just under the buffer") << "limit" << qint64(16383) << 20000;
        QTest::newRow("limit just over the buffer") << "limit" << qint64(16385) << 20000;
        QTest::newRow("full tmpfs, small file") << "tmpfs" << qint64(0) << 300;
        QTest::newRow("full tmpfs, large file") << "tmpfs" << qint64(0) << 20000;
        QTest::newRow("directory gone") << "gone" << qint64(0) << 300;
        QTest::newRow("a directory in the way") << "directory" << qint64(0) << 300;
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(qint64, limit);
        QFETCH(int, size);
        // Declared at function level so the file system stays available until the last check; only
        // the tmpfs rows create one.
        std::optional<SmallTmpfs> disk;
        QString directory = m_dir->path();
        if (failure == u"tmpfs") {
            disk.emplace(64 * 1024);
            // Mounting may not be possible where the test runs; the row is then skipped with the
            // reason instead of failing.
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->why()));
            directory = disk->filePath(QStringLiteral("data"));
        }
        const QString path = directory + QStringLiteral("/data.json");
        const QByteArray old = "{\"old\":true}";
        writeAll(path, old);
        const QByteArray data(size, 'n');

        // Starts as true, so only a write that reports failure can pass the check below.
        bool written = true;
        if (failure == u"limit") {
            // Lives only in this branch. The limit has to be gone once the branch ends, because
            // the same write must succeed at the end of the test.
            FileSizeLimit fileSize{rlim_t(limit)};
            QVERIFY(fileSize.isDone());
            written = SafeFile::writeAtomically(path, data);
        } else if (failure == u"tmpfs") {
            // Filled only now, after the old file was written, since that needed room itself.
            QVERIFY(disk->fill());
            written = SafeFile::writeAtomically(path, data);
        } else if (failure == u"gone") {
            // The parent directory was never created. The write must not create it either: a
            // "gone" directory would appear among the leftovers below.
            written = SafeFile::writeAtomically(m_dir->filePath(QStringLiteral("gone/data.json")), data);
        } else {
            // The target name belongs to a directory, which a file can't replace. In this row the
            // old data.json is a bystander that must stay untouched.
            QVERIFY(makeSpecialFile(m_dir->filePath(QStringLiteral("dir.json")), SpecialFile::directory));
            written = SafeFile::writeAtomically(m_dir->filePath(QStringLiteral("dir.json")), data);
        }
        QVERIFY(!written);
        QCOMPARE(readAll(path), old);
        QStringList left = othersIn(directory, QStringLiteral("data.json"));
        left.removeAll(QStringLiteral("filler"));
        // The test made this directory itself, so it is no leftover of the write.
        left.removeAll(QStringLiteral("dir.json"));
        QCOMPARE(left, QStringList());

        // Once there is room again, the new content replaces the old.
        if (failure == u"tmpfs")
            QVERIFY(QFile::remove(disk->filePath(QStringLiteral("filler"))));
        // Only these two causes can be lifted. A successful second write shows that the failed
        // attempt left nothing that blocks a later one.
        if (failure == u"limit" || failure == u"tmpfs") {
            QVERIFY(SafeFile::writeAtomically(path, data));
            QCOMPARE(readAll(path), data);
        }
    }

    void permissions_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a readable file") << true;
    }

    void permissions()
    {
        QFETCH(bool, existing);
        const QString path = m_dir->filePath(QStringLiteral("data.json"));
        if (existing) {
            writeAll(path, "old");
            // The existing file starts as 0644, readable by everyone, so permissions carried over
            // from it would show in the final mode.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(SafeFile::writeAtomically(path, "new", ownerOnly));
        QCOMPARE(readAll(path), QByteArray("new"));
        struct stat info;
        // The mode is read from the system, and the mask 0777 drops the file type bits. What
        // remains must be exactly 0600, read and write for the owner, whether the file is new or
        // replaced.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

private:
    // Optional so that init() can build a new directory for each row.
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
