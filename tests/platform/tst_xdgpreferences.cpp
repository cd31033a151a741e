#include "FileTestSupport.h"
#include "platform/xdg/XdgPreferences.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using FileTestSupport::writeAll;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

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
        QTest::newRow("largest integer")
            << QVariant(std::numeric_limits<qint64>::max()) << int(QMetaType::LongLong);
        QTest::newRow("string false is a string")
            << QVariant(QStringLiteral("false")) << int(QMetaType::QString);
        QTest::newRow("Czech text") << QVariant(QStringLiteral("Přepnout „aplikaci“ ⌘"))
                                    << int(QMetaType::QString);
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01[{\"id\"", 8)) << int(QMetaType::QByteArray);
        QTest::newRow("empty data") << QVariant(QByteArray()) << int(QMetaType::QByteArray);
        QTest::newRow("string array")
            << QVariant(QVariantList{QStringLiteral("copy"), QStringLiteral("paste")})
            << int(QMetaType::QVariantList);
        QTest::newRow("dictionary of integers")
            << QVariant(QVariantMap{{QStringLiteral("copy"), qint64(3)}, {QStringLiteral("undo"), qint64(0)}})
            << int(QMetaType::QVariantMap);
    }

    void typedValuesSurviveARestart()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        {
            XdgPreferences store(path);
            QVERIFY(store.setObject(QStringLiteral("key"), value));
            QCOMPARE(store.object(QStringLiteral("key")), value);
        }
        XdgPreferences reopened(path);
        const QVariant back = reopened.object(QStringLiteral("key"));
        QCOMPARE(back.typeId(), type);
        QCOMPARE(back, value);
    }

    void typedReadsGiveNoneForOtherTypes()
    {
        QTemporaryDir dir;
        XdgPreferences store(dir.filePath(QStringLiteral("p.json")));
        store.setObject(QStringLiteral("text"), QStringLiteral("true"));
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
        QVERIFY(!store.integerForKey(QStringLiteral("flag")));
        QVERIFY(!store.object(QStringLiteral("absent")).isValid());
    }

    void settingNoneRemovesTheKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        XdgPreferences store(path);
        store.setObject(QStringLiteral("Kavrino.dismissedUpdateVersion"), QStringLiteral("2.0"));
        QVERIFY(store.setObject(QStringLiteral("Kavrino.dismissedUpdateVersion"), QVariant()));
        QVERIFY(!store.stringForKey(QStringLiteral("Kavrino.dismissedUpdateVersion")));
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
        QCOMPARE(readAll(path), content);
        QVERIFY(!QFile::exists(store.unreadableCopyPath()));

        QVERIFY(store.setBool(QStringLiteral("learningMode"), true));
        QCOMPARE(readAll(store.unreadableCopyPath()), content);
        QVERIFY(XdgPreferences(path).boolForKey(QStringLiteral("learningMode")));
    }

    // Where the file parses, a bad value is absent on its own, the rest loads, and the bad entry
    // is written back unchanged until its own key is set.
    void badValuesLoadAsAbsentKeyByKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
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
        QVERIFY(!store.object(QStringLiteral("usageCounts")).isValid());
        QVERIFY(!store.object(QStringLiteral("odd")).isValid());
        QCOMPARE(store.stringArrayForKey(QStringLiteral("favorites")), QStringList{QStringLiteral("copy")});

        QVERIFY(store.setBool(QStringLiteral("learningMode"), false));
        const QByteArray rewritten = readAll(path);
        QVERIFY(rewritten.contains("\"yes\""));
        QVERIFY(rewritten.contains("###"));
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
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool written = store.setBool(QStringLiteral("learningMode"), false);
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!written);
        // The value is still seen by later reads of this run.
        QVERIFY(!store.boolForKey(QStringLiteral("learningMode")));
        QCOMPARE(readAll(path), before);
    }

    void unwritableLocationFailsAndKeepsTheOldFile()
    {
        // Works as root too: the path's directory is a file, so nothing can be created there.
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("blocker")), "x");
        XdgPreferences store(dir.filePath(QStringLiteral("blocker/p.json")));
        QVERIFY(!store.setBool(QStringLiteral("learningMode"), true));
        QVERIFY(store.boolForKey(QStringLiteral("learningMode")));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("blocker"))), QByteArray("x"));
    }

    // Another process reads what this one wrote, with its type.
    void roundTripAcrossTwoProcesses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write"), path});
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
        QProcess reader;
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("bool:false int:42 data:3 strings:2"));
    }
};

// The child halves of roundTripAcrossTwoProcesses.
static int childMain(const QString &mode, const QString &path)
{
    XdgPreferences store(path);
    if (mode == u"--write") {
        bool ok = store.setBool(QStringLiteral("smartSuggestions"), false);
        ok &= store.setObject(QStringLiteral("learningStreak"), 42);
        ok &= store.setObject(QStringLiteral("practiceStats"), QByteArray("{}\n"));
        ok &= store.setObject(QStringLiteral("favorites"),
                              QStringList{QStringLiteral("copy"), QStringLiteral("undo")});
        return ok ? 0 : 1;
    }
    const QVariant flag = store.object(QStringLiteral("smartSuggestions"));
    printf("%s:%s int:%lld data:%lld strings:%lld\n", flag.typeName(), flag.toBool() ? "true" : "false",
           store.integerForKey(QStringLiteral("learningStreak")).value_or(-1),
           static_cast<long long>(store.dataForKey(QStringLiteral("practiceStats")).value_or("").size()),
           static_cast<long long>(
               store.stringArrayForKey(QStringLiteral("favorites")).value_or(QStringList()).size()));
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && (qstrcmp(argv[1], "--write") == 0 || qstrcmp(argv[1], "--read") == 0)) {
        QCoreApplication app(argc, argv);
        return childMain(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestXdgPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xdgpreferences.moc"
