// Naming a window's application from the desktop entries, and reading those entries.
#include "FileTestSupport.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(FileTestSupport::SpecialFile)

using namespace FileTestSupport;
using namespace std::chrono_literals;

class TestDesktopEntryIndex : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so files written for one row can't be
    // found by the next.
    void init()
    {
        // Replacing the optional's value first destroys the previous temporary directory, and that
        // deletes its whole tree. The two paths set below are only names: nothing exists under
        // them until a test writes there.
        QVERIFY(m_dir.emplace().isValid());
        m_home = m_dir->path() + QStringLiteral("/home");
        m_system = m_dir->path() + QStringLiteral("/system");
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[Desktop Entry]\nName=Text Editor\n") << "Name"
                               << "Text Editor";
        // Spaces next to the equals sign and at the end of the line aren't part of the value, so a
        // value that needs them has to escape them.
        QTest::newRow("spaces around =") << QByteArray("[Desktop Entry]\nName = Text Editor \n") << "Name"
                                         << "Text Editor";
        QTest::newRow("escapes") << QByteArray("[Desktop Entry]\nComment=\\sa\\tb\\nc\\\\d\\;e\n")
                                 << "Comment"
                                 << " a\tb\nc\\d\\;e";
        // The localized line comes first on purpose: a parser that dropped the [cs] suffix and
        // kept the first match would return "Editor".
        QTest::newRow("localized key is its own")
            << QByteArray("[Desktop Entry]\nName[cs]=Editor\nName=Editor EN\n") << "Name"
            << "Editor EN";
        // The commented-out Name stands inside the group, where taking it for a key would give
        // "No" or shift the result.
        QTest::newRow("comments and blank lines")
            << QByteArray("# about\n\n[Desktop Entry]\n# Name=No\nName=Yes\n") << "Name"
            << "Yes";
        // The entry still parses without a Name in its main group; asking for the absent key gives
        // an empty string, not the action's "New Window".
        QTest::newRow("other groups don't count")
            << QByteArray("[Desktop Action new]\nName=New Window\n[Desktop Entry]\nType=Application\n")
            << "Name"
            << "";
        QTest::newRow("UTF-8") << QByteArray("[Desktop Entry]\nName=Prohlížeč „web“\n") << "Name"
                               << QString::fromUtf8("Prohlížeč „web“");
    }

    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto entry = DesktopEntry::parse(contents);
        // A failed parse ends the row here, before the empty optional would be dereferenced.
        QVERIFY(entry);
        QCOMPARE(entry->value(key), value);
    }

    void escapeRoundTrips()
    {
        // Each special character here would be damaged if written raw: the leading space would be
        // trimmed, the line feed would end the value after "back", and the backslash would start
        // an escape.
        const QString value = QStringLiteral(" lead\\back\nline\ttab");
        const auto entry =
            DesktopEntry::parse("[Desktop Entry]\nKey=" + DesktopEntry::escape(value).toUtf8() + "\n");
        QVERIFY(entry);
        QCOMPARE(entry->value(QStringLiteral("Key")), value);
    }

    // Rows hold only the window's two names and the expected application. The entries they are
    // looked up in are the same for all rows and are written by the test function. An empty name
    // means that no application may be found.
    void nameForWindowClass_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        // Two entries compete: code.desktop has the instance as its file name, vendor-code.desktop
        // has the class as its StartupWMClass. The second must win.
        QTest::newRow("StartupWMClass is the class, over a file name") << "code"
                                                                       << "Code"
                                                                       << "Visual Editor";
        // No entry knows the class "Other", so the name can only come from the StartupWMClass that
        // equals the instance.
        QTest::newRow("StartupWMClass is the instance") << "navigator"
                                                        << "Other"
                                                        << "Web Browser";
        QTest::newRow("file name is the instance, any case") << "office-chrome"
                                                             << "Office-chrome"
                                                             << "Office Chrome";
        // A subdirectory becomes part of the entry's id with a dash: games/chess.desktop is found
        // as "games-chess".
        QTest::newRow("file name in a subdirectory") << "games-chess"
                                                     << "Chess"
                                                     << "Chess Board";
        QTest::newRow("home hides the system's entry") << "terminal"
                                                       << "Terminal"
                                                       << "My Terminal";
        // The entry in home carries Hidden=true. It must also mask the system entry of the same
        // file name, which would otherwise answer "Gone".
        QTest::newRow("hidden entry names nothing") << "gone"
                                                    << "Gone" << QString();
        QTest::newRow("no entry") << "nothing"
                                  << "Nothing" << QString();
    }

    void nameForWindowClass()
    {
        QFETCH(QString, instance);
        QFETCH(QString, className);
        QFETCH(QString, name);
        writeAll(m_system + "/applications/vendor-code.desktop",
                 "[Desktop Entry]\nName=Visual Editor\nStartupWMClass=Code\n");
        // A decoy: looking at file names before StartupWMClass would return this name for the
        // instance "code".
        writeAll(m_system + "/applications/code.desktop", "[Desktop Entry]\nName=Not This One\n");
        writeAll(m_system + "/applications/browser.desktop",
                 "[Desktop Entry]\nName=Web Browser\nStartupWMClass=navigator\n");
        writeAll(m_system + "/applications/office-chrome.desktop", "[Desktop Entry]\nName=Office Chrome\n");
        writeAll(m_system + "/applications/games/chess.desktop", "[Desktop Entry]\nName=Chess Board\n");
        writeAll(m_system + "/applications/terminal.desktop", "[Desktop Entry]\nName=System Terminal\n");
        writeAll(m_home + "/applications/terminal.desktop", "[Desktop Entry]\nName=My Terminal\n");
        writeAll(m_system + "/applications/gone.desktop", "[Desktop Entry]\nName=Gone\n");
        writeAll(m_home + "/applications/gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");

        // The order of the directories is their precedence. With home first, its terminal.desktop
        // and gone.desktop hide the system's files of the same names.
        DesktopEntryIndex index({m_home, m_system});
        const std::optional<QString> found = index.nameForWindowClass(instance, className);
        // No result is folded into an empty string, so it compares equal to the rows that expect
        // no name.
        QCOMPARE(found.value_or(QString()), name);
    }

    void newEntriesAreSeen()
    {
        // One index object serves all three lookups, and the 0 lets each see what changed on disk
        // just before it. The applications directory doesn't exist at the first lookup, and that
        // empty answer must not stick once the file appears, nor may the name outlive the file's
        // removal.
        DesktopEntryIndex index({m_home}, 0);
        QVERIFY(!index.nameForWindowClass(QStringLiteral("late"), QStringLiteral("Late")));
        writeAll(m_home + "/applications/late.desktop", "[Desktop Entry]\nName=Late Arrival\n");
        QCOMPARE(index.nameForWindowClass(QStringLiteral("late"), QStringLiteral("Late")),
                 std::optional<QString>(QStringLiteral("Late Arrival")));
        QFile::remove(m_home + "/applications/late.desktop");
        QVERIFY(!index.nameForWindowClass(QStringLiteral("late"), QStringLiteral("Late")));
    }

    // Whatever lies among the entries, the lookup neither blocks nor reads without end, and the
    // real entries beside it still name their applications.
    void hostileEntries_data()
    {
        QTest::addColumn<QString>("kind");
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("symlink to a FIFO") << "symlink to fifo";
        // /dev/zero never reports an end of file, so a plain read of everything would go on until
        // memory ran out.
        QTest::newRow("symlink to /dev/zero") << "symlink to zero";
        QTest::newRow("directory") << "directory";
        // The file is 29 bytes over DesktopEntry::kMaxFileSize and begins with a valid name.
        // Reading just the part that fits would therefore yield "Hostile", which the test rejects.
        QTest::newRow("larger than an entry can be") << "large";
    }

    void hostileEntries()
    {
        QFETCH(QString, kind);
        const QString hostile = m_home + "/applications/hostile.desktop";
        if (kind == u"fifo")
            QVERIFY(makeSpecialFile(hostile, SpecialFile::fifo));
        else if (kind == u"symlink to fifo")
            QVERIFY(makeSpecialFile(hostile, SpecialFile::symlinkToFifo));
        else if (kind == u"symlink to zero")
            QVERIFY(makeSpecialFile(hostile, SpecialFile::symlinkToDevZero));
        else if (kind == u"directory")
            QVERIFY(makeSpecialFile(hostile, SpecialFile::directory));
        else
            writeAll(hostile,
                     "[Desktop Entry]\nName=Hostile\n" + QByteArray(DesktopEntry::kMaxFileSize, '#'));
        // Written beside the hostile file, so one bad entry that stops the whole scan shows up as
        // a missing editor.
        writeAll(m_home + "/applications/editor.desktop", "[Desktop Entry]\nName=Text Editor\n");

        DesktopEntryIndex index({m_home});
        std::optional<QString> hostileName, editorName;
        // Both lookups run under one time limit, so a blocked open or an endless read fails the
        // row instead of hanging the test program.
        QVERIFY(finishesWithin(10s, [&] {
            hostileName = index.nameForWindowClass(QStringLiteral("hostile"), QStringLiteral("Hostile"));
            editorName = index.nameForWindowClass(QStringLiteral("editor"), QStringLiteral("Editor"));
        }));
        QCOMPARE(hostileName, std::nullopt);
        QCOMPARE(editorName, std::optional<QString>(QStringLiteral("Text Editor")));
    }

private:
    // Optional so that init() can replace it for each row.
    std::optional<QTemporaryDir> m_dir;
    QString m_home, m_system;
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestDesktopEntryIndex)
#include "tst_desktopentryindex.moc"
