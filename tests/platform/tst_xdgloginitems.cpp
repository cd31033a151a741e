/*
 * Registers, queries and removes a login item that is a desktop entry file in the autostart
 * directory of a configuration home. Each test row gets a fresh temporary directory as that home,
 * so the file system is the only state the calls share. Entries are either written by
 * registerItem() and read back through DesktopEntry, or planted by hand and judged by status().
 * Obstacles such as pipes, directories and missing permissions check that calls neither hang nor
 * change the status when they fail, and that errors carry the system's own text.
 */
#include "FileTestSupport.h"
#include "platform/PlatformError.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/XdgLoginItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <cerrno>
#include <cstring>

// Lets the enum values travel through the columns of the data tables.
Q_DECLARE_METATYPE(LoginItems::Status)
Q_DECLARE_METATYPE(FileTestSupport::SpecialFile)

using namespace FileTestSupport;
using namespace std::chrono_literals;

namespace {

// The expected text comes from strerror() at run time, so the comparison doesn't depend on the
// language of the messages.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

class TestXdgLoginItems : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each of its data rows. emplace() destroys the previous
    // directory first, so no entry carries over from one row to the next.
    void init() { QVERIFY(m_dir.emplace().isValid()); }

    void registerWritesAStartableEntry_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path") << "/usr/bin/kavrino"
                                    << "/usr/bin/kavrino";
        QTest::newRow("space is quoted") << "/opt/My Apps/kavrino"
                                         << "\"/opt/My Apps/kavrino\"";
        // A percent sign starts a field code in Exec, so a literal one is doubled: 100% becomes
        // 100%%. It needs no quotes.
        QTest::newRow("percent is no field code") << "/opt/100%/kavrino"
                                                  << "/opt/100%%/kavrino";
        // The space forces quotes, and inside them the dollar sign and the double quotes each get
        // a backslash. Without the C++ escaping the value reads "/opt/a\$b \"c\"/k", outer quotes
        // included.
        QTest::newRow("specials inside quotes") << "/opt/a$b \"c\"/k"
                                                << "\"/opt/a\\$b \\\"c\\\"/k\"";
        // A backslash alone is enough to need quotes, and is doubled within them: /opt/a\b/k
        // becomes "/opt/a\\b/k".
        QTest::newRow("backslash") << "/opt/a\\b/k"
                                   << "\"/opt/a\\\\b/k\"";
    }

    void registerWritesAStartableEntry()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        XdgLoginItems items(executable, m_dir->path());
        QCOMPARE(items.entryPath(), m_dir->path() + "/autostart/kavrino.desktop");
        // The autostart directory doesn't exist yet; that counts as not registered, and
        // registerItem() has to create it.
        QCOMPARE(items.status(), LoginItems::Status::notRegistered);
        items.registerItem();
        QCOMPARE(items.status(), LoginItems::Status::enabled);
        const auto entry = DesktopEntry::read(items.entryPath());
        QVERIFY(entry);
        QCOMPARE(entry->value("Type"), "Application");
        QCOMPARE(entry->value("Name"), "Kavrino");
        // As read back after the string unescaping, before the Exec quoting is undone.
        QCOMPARE(entry->value("Exec"), exec);
        QVERIFY(!entry->contains("Hidden"));
    }

    void status_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<LoginItems::Status>("status");
        QTest::newRow("entry") << QByteArray("[Desktop Entry]\nType=Application\nExec=kavrino\n")
                               << LoginItems::Status::enabled;
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nHidden=true\n")
                                << LoginItems::Status::notRegistered;
        // Neither Type nor Exec is present, so the status doesn't depend on them.
        QTest::newRow("not hidden") << QByteArray("[Desktop Entry]\nHidden=false\n")
                                    << LoginItems::Status::enabled;
        // Hidden counts only in the main group; the same key under an action must not switch the
        // entry off.
        QTest::newRow("hidden in another group")
            << QByteArray("[Desktop Entry]\nExec=kavrino\n[Desktop Action x]\nHidden=true\n")
            << LoginItems::Status::enabled;
        QTest::newRow("no entry group") << QByteArray("garbage\n") << LoginItems::Status::notRegistered;
        QTest::newRow("GNOME autostart off")
            << QByteArray("[Desktop Entry]\nExec=kavrino\nX-GNOME-Autostart-enabled=false\n")
            << LoginItems::Status::notRegistered;
        QTest::newRow("GNOME autostart on")
            << QByteArray("[Desktop Entry]\nExec=kavrino\nX-GNOME-Autostart-enabled=true\n")
            << LoginItems::Status::enabled;
    }

    void status()
    {
        QFETCH(QByteArray, contents);
        QFETCH(LoginItems::Status, status);
        XdgLoginItems items("/usr/bin/kavrino", m_dir->path());
        writeAll(items.entryPath(), contents);
        QCOMPARE(items.status(), status);
    }

    // Whatever stands in place of the entry, the status is read without blocking and says it
    // is not registered; registering replaces a pipe or a link (never what a link points to).
    void hostileEntries_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::newRow("FIFO") << SpecialFile::fifo;
        QTest::newRow("symlink to a FIFO") << SpecialFile::symlinkToFifo;
        QTest::newRow("symlink to /dev/zero") << SpecialFile::symlinkToDevZero;
        QTest::newRow("directory") << SpecialFile::directory;
    }

    void hostileEntries()
    {
        QFETCH(SpecialFile, kind);
        XdgLoginItems items("/usr/bin/kavrino", m_dir->path());
        QVERIFY(makeSpecialFile(items.entryPath(), kind));
        // Starts as the wrong answer, so the comparison fails if the call never sets it.
        LoginItems::Status status = LoginItems::Status::enabled;
        // Opening a pipe that has no writer blocks, and /dev/zero has no end, so a plain read
        // would never return. The time limit turns such a hang into a failure.
        QVERIFY(finishesWithin(10s, [&] { status = items.status(); }));
        QCOMPARE(status, LoginItems::Status::notRegistered);
        // A directory can't be replaced by a file; the error this gives is checked in
        // failuresCarryTheSystemsText().
        if (kind == SpecialFile::directory)
            return;
        items.registerItem();
        QCOMPARE(items.status(), LoginItems::Status::enabled);
        // The link was replaced, but the pipe it led to, which sits beside the entry, must have
        // survived.
        if (kind == SpecialFile::symlinkToFifo)
            QVERIFY(QFileInfo(items.entryPath() + ".fifo").exists());
    }

    void registerOverAHiddenEntryEnablesIt()
    {
        XdgLoginItems items("/usr/bin/kavrino", m_dir->path());
        // The old Exec value differs from the new one, so the check below shows that the contents
        // were replaced and not just unhidden.
        writeAll(items.entryPath(), "[Desktop Entry]\nHidden=true\nExec=old\n");
        items.registerItem();
        QCOMPARE(items.status(), LoginItems::Status::enabled);
        QCOMPARE(DesktopEntry::read(items.entryPath())->value("Exec"), "/usr/bin/kavrino");
        // Nothing is left behind beside it.
        QCOMPARE(QDir(m_dir->path() + "/autostart").entryList(QDir::Files), QStringList{"kavrino.desktop"});
    }

    void unregisterRemovesTheEntry()
    {
        XdgLoginItems items("/usr/bin/kavrino", m_dir->path());
        items.registerItem();
        items.unregisterItem();
        QVERIFY(!QFile::exists(items.entryPath()));
        QCOMPARE(items.status(), LoginItems::Status::notRegistered);
        // Already gone: nothing to do, no error.
        items.unregisterItem();
    }

    void failuresCarryTheSystemsText_data()
    {
        // Written as kind, colon, path below the temporary directory. For "dir" the path ends in
        // an extra x, which makes kavrino.desktop itself a directory that isn't empty.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("registering");
        QTest::addColumn<int>("error");
        QTest::newRow("autostart is a file") << "file:autostart" << true << ENOTDIR;
        QTest::newRow("entry is a directory, register")
            << "dir:autostart/kavrino.desktop/x" << true << EISDIR;
        QTest::newRow("entry is a directory, unregister")
            << "dir:autostart/kavrino.desktop/x" << false << EISDIR;
        QTest::newRow("read-only directory, register") << "readonly:autostart" << true << EACCES;
        QTest::newRow("read-only directory, unregister") << "readonly:autostart" << false << EACCES;
    }

    void failuresCarryTheSystemsText()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, registering);
        QFETCH(int, error);
        XdgLoginItems items("/usr/bin/kavrino", m_dir->path());
        // "dir:autostart/kavrino.desktop/x" gives the kind "dir" and the path
        // autostart/kavrino.desktop/x below the temporary directory.
        const QString kind = obstacle.section(u':', 0, 0);
        const QString path = m_dir->path() + u'/' + obstacle.section(u':', 1);
        if (kind == "file") {
            writeAll(path, "x");
        } else if (kind == "dir") {
            QVERIFY(QDir().mkpath(path));
        } else {
            if (geteuid() == 0)
                QSKIP("permissions don't bind root");
            // The entry has to be written while the directory still allows it. Afterwards it can
            // be read but neither replaced nor removed, since both need write permission on the
            // directory.
            writeAll(path + "/kavrino.desktop", "[Desktop Entry]\nExec=kavrino\n");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Enabled in the read-only rows and not registered in the others; a failed call must leave
        // either as it was.
        const LoginItems::Status before = items.status();
        // Stays empty if nothing is thrown, which then fails the comparison with the system's
        // text.
        QString text;
        try {
            if (registering)
                items.registerItem();
            else
                items.unregisterItem();
        } catch (const PlatformError &e) {
            text = e.text();
        }
        // Restored before the comparisons, because a failing one returns at once and the temporary
        // directory could then not be cleared.
        if (kind == "readonly")
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(text, systemText(error));
        QCOMPARE(items.status(), before);
    }

    void relativeConfigHomeIsIgnored()
    {
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        qputenv("XDG_CONFIG_HOME", "relative/config");
        // Without a second argument the configuration home comes from the environment. The path is
        // taken while the changed variables are in force, and compared only after they are
        // restored, since a failed comparison returns.
        const QString path = XdgLoginItems("/usr/bin/kavrino").entryPath();
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(path, m_dir->path() + "/.config/autostart/kavrino.desktop");
    }

private:
    // Optional so that init() can build a new directory for each row in place.
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestXdgLoginItems)
#include "tst_xdgloginitems.moc"
