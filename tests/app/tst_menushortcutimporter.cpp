/*
 * Imports menu shortcuts from a fake accessibility tree and checks the records that come out,
 * their order, and the error code when an import can't be done. An import test builds elements on
 * its own FakeAccessibility, hangs them under a menu bar registered for kAppPid, then runs the
 * importer through import(), or calls it directly when it needs another process id or a budget.
 * Two things are shared by the whole class: the fake preferences, installed once, and the
 * process-wide language, which init() puts back to English.
 */
#include "app/MenuShortcutImporter.h"
#include "model/Localization.h"
#include "model/ShortcutLimits.h"
#include "platform/FileTestSupport.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakePreferences.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

namespace {

using ElementRef = Accessibility::ElementRef;

// Must differ from the test process's own id: the importer refuses that one with `application`
// before it reads anything, so no tree would be walked.
constexpr qint32 kAppPid = 4242;

QString attribute(const char *name)
{
    return QString::fromLatin1(name);
}

// The parts of a shortcut that the order tests compare. Id, category, apps and detail are left to
// recordFields().
struct Record
{
    QString title;
    QStringList keys;
};

QList<Record> recordsOf(const QList<Shortcut> &shortcuts)
{
    QList<Record> records;
    for (const Shortcut &shortcut : shortcuts)
        records.append({shortcut.title(), shortcut.keys()});
    return records;
}

// Puts the whole result in one string, so a single comparison covers which records came, their
// keys and their order. A title "New" with the keys "⌃" and "N" gives "New ⌃ N", and " | " stands
// between records.
QString describe(const QList<Record> &records)
{
    QStringList lines;
    for (const Record &record : records)
        lines.append(record.title + u' ' + record.keys.join(u' '));
    return lines.join(QStringLiteral(" | "));
}

}  // namespace

class TestMenuShortcutImporter : public QObject
{
    Q_OBJECT

    FakePreferences m_preferences;

public:
    // The fake goes in here so that it is in place before init() first touches Localization. As a
    // member it stays alive for as long as the test functions run.
    TestMenuShortcutImporter() { Preferences::setStandard(&m_preferences); }

private:
    /// A menu bar with the given menus, as the application of kAppPid.
    ElementRef installMenuBar(FakeAccessibility &fake, const QList<ElementRef> &menus)
    {
        // The importer gets from the process id to the application element and from its menu bar
        // attribute to the bar. The bar is returned so that a test can hang it back into its own
        // tree and make a cycle.
        const ElementRef bar = fake.addContainer(menus);
        const ElementRef app = fake.addElement();
        fake.setAttribute(app, attribute(Accessibility::kMenuBarAttribute), bar);
        fake.setApplication(kAppPid, app);
        return bar;
    }

    /// A title of the menu bar holding one menu with these items.
    ElementRef menu(FakeAccessibility &fake, const QString &title, const QList<ElementRef> &items)
    {
        // The items sit two levels below the bar: the bar lists the title, the title lists the
        // popup, the popup lists the items. The fetch count in withinTheBudgetReadsWhole() depends
        // on these levels.
        const ElementRef popup = fake.addContainer(items);
        const ElementRef opener = fake.addMenuItem(title);
        fake.setChildren(opener, {popup});
        return opener;
    }

    // Runs with the default budget and lets MenuImportError through to the caller.
    QList<Shortcut> import(FakeAccessibility &fake, const QString &appName = QStringLiteral("Notes"))
    {
        return MenuShortcutImporter::importFromApplication(fake, kAppPid, appName);
    }

private slots:
    // Qt Test calls this before each test function and each data row. Tests that switch to Czech
    // don't switch back, so without it their language would leak into the next expected text.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // Our own process id is refused with `application` once access is granted. Getting
    // `permission` for it here shows that trust is checked before the process id.
    void notTrustedPromptsAndThrowsPermission_data()
    {
        QTest::addColumn<qint32>("pid");
        QTest::newRow("another process") << kAppPid;
        QTest::newRow("our own process") << qint32(QCoreApplication::applicationPid());
    }

    void notTrustedPromptsAndThrowsPermission()
    {
        QFETCH(qint32, pid);
        FakeAccessibility fake;
        // A menu that could be imported, so that for kAppPid the missing trust is the only reason
        // to fail.
        installMenuBar(fake, {menu(fake, QStringLiteral("File"), {fake.addMenuItem("Save", "s", 0)})});
        fake.setTrusted(false);
        QSignalSpy prompts(&fake, &Accessibility::trustPromptRequested);

        try {
            MenuShortcutImporter::importFromApplication(fake, pid, QStringLiteral("Notes"));
            QFAIL("no error thrown");
        } catch (const MenuImportError &error) {
            QCOMPARE(error.code(), MenuImportError::permission);
        }
        // The user is asked once, and the import stops there: no application element is made and
        // no attribute is read.
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(fake.createApplicationCount(), 0);
        QCOMPARE(fake.readCount(), 0);
    }

    void ownProcessThrowsApplicationWithoutReading()
    {
        FakeAccessibility fake;
        // An application element is registered for our own id, so the refusal can't come from the
        // fake not knowing the process.
        fake.setApplication(qint32(QCoreApplication::applicationPid()), fake.addElement());
        QSignalSpy prompts(&fake, &Accessibility::trustPromptRequested);
        try {
            MenuShortcutImporter::importFromApplication(fake, qint32(QCoreApplication::applicationPid()),
                                                        QStringLiteral("Kavrino"));
            QFAIL("no error thrown");
        } catch (const MenuImportError &error) {
            QCOMPARE(error.code(), MenuImportError::application);
        }
        QCOMPARE(fake.createApplicationCount(), 0);
        QCOMPARE(fake.readCount(), 0);
        QCOMPARE(prompts.count(), 0);
    }

    // Ways for the menu bar to be missing or of the wrong type. They end in the same error code,
    // so a caller can't tell them apart.
    void withoutMenuBarThrowsMenu_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no such application") << 0;
        QTest::newRow("menu bar read fails") << 1;
        QTest::newRow("menu bar has no value") << 2;
        QTest::newRow("menu bar is a string") << 3;
        QTest::newRow("menu bar is an array") << 4;
        QTest::newRow("menu bar element is gone") << 5;
    }

    void withoutMenuBarThrowsMenu()
    {
        QFETCH(int, kind);
        FakeAccessibility fake;
        const ElementRef app = fake.addElement();
        const QString menuBar = attribute(Accessibility::kMenuBarAttribute);
        switch (kind) {
            case 1:
                fake.setAttributeError(app, menuBar, Accessibility::Error::cannotComplete);
                break;
            case 2:
                fake.setAttribute(app, menuBar, std::monostate());
                break;
            case 3:
                fake.setAttribute(app, menuBar, QStringLiteral("menu bar"));
                break;
            case 4:
                fake.setAttribute(app, menuBar, QList<ElementRef>{fake.addElement()});
                break;
            case 5:
                // The shared pointer to the other fake is a temporary that is let go at the end of
                // this statement, so the attribute is left holding an element from a tree that is
                // no longer there.
                fake.setAttribute(app, menuBar, std::make_shared<FakeAccessibility>()->addElement());
                break;
        }
        // Kind 0 has no case above: its application is never registered, and the lookup by process
        // id finds nothing.
        if (kind != 0)
            fake.setApplication(kAppPid, app);

        try {
            import(fake);
            QFAIL("no error thrown");
        } catch (const MenuImportError &error) {
            QCOMPARE(error.code(), MenuImportError::menu);
        }
    }

    // The modifiers are a bit mask: 1 is Shift, 2 Option, 4 Control, and 8 means without Command.
    // So 7 = 4 + 2 + 1 gives ⌃⌥⇧ and, as 8 is not set, ⌘ too, while 13 = 8 + 4 + 1 gives ⌃⇧ alone.
    // The keys come in the fixed order ⌃⌥⇧⌘ and then the character. A missing or mistyped value
    // counts as 0, which is Command alone.
    void keysFromModifiers_data()
    {
        QTest::addColumn<Accessibility::Value>("modifiers");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("0") << Accessibility::Value(qint64(0)) << QStringList{"⌘", "S"};
        QTest::newRow("8") << Accessibility::Value(qint64(8)) << QStringList{"S"};
        QTest::newRow("12") << Accessibility::Value(qint64(12)) << QStringList{"⌃", "S"};
        QTest::newRow("7") << Accessibility::Value(qint64(7)) << QStringList{"⌃", "⌥", "⇧", "⌘", "S"};
        QTest::newRow("13") << Accessibility::Value(qint64(13)) << QStringList{"⌃", "⇧", "S"};
        QTest::newRow("none") << Accessibility::Value() << QStringList{"⌘", "S"};
        QTest::newRow("a string") << Accessibility::Value(QStringLiteral("4")) << QStringList{"⌘", "S"};
    }

    void keysFromModifiers()
    {
        QFETCH(Accessibility::Value, modifiers);
        QFETCH(QStringList, keys);
        FakeAccessibility fake;
        const ElementRef save = fake.addMenuItem("Save", "s");
        // The "none" row skips the call, so the item stays as addMenuItem made it without a
        // modifiers argument.
        if (!std::holds_alternative<std::monostate>(modifiers))
            fake.setAttribute(save, attribute(Accessibility::kMenuItemCmdModifiersAttribute), modifiers);
        installMenuBar(fake, {menu(fake, QStringLiteral("File"), {save})});

        const QList<Shortcut> result = import(fake);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().keys(), keys);
    }

    // Only the detail text follows the language; the other fields are checked against the same
    // values in both rows.
    void recordFields_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("detail");
        QTest::newRow("English") << AppLanguage::en << QStringLiteral("Imported from Notes's menu.");
        QTest::newRow("Czech") << AppLanguage::cs << QStringLiteral("Importováno z menu aplikace Notes.");
    }

    void recordFields()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, detail);
        Localization::shared().setLanguage(language);
        FakeAccessibility fake;
        installMenuBar(fake, {menu(fake, QStringLiteral("File"), {fake.addMenuItem(" Save ", "s", 0)})});

        const QList<Shortcut> result = import(fake);
        QCOMPARE(result.size(), 1);
        const Shortcut &save = result.first();
        // The id is built from the application name, the title and the joined keys. The title goes
        // in untrimmed, so the spaces around " Save " appear in the id just as they do in the
        // title.
        QCOMPARE(save.id(), QStringLiteral("menu-Notes- Save -⌘S"));
        QCOMPARE(save.title(), QStringLiteral(" Save "));
        QCOMPARE(save.keys(), (QStringList{"⌘", "S"}));
        QCOMPARE(save.category(), Shortcut::Category::zaklady);
        QCOMPARE(save.apps(), QStringList{"Notes"});
        QCOMPARE(save.detail(), detail);
    }

    // Without locale rules, and one character to one character: a character whose upper case
    // would be two ("ß" to "SS") stays as it is.
    void upperCasesWithoutLocale_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("key");
        QTest::newRow("i, also in a Turkish locale") << "i"
                                                     << "I";
        QTest::newRow("í") << "í"
                           << "Í";
        QTest::newRow("ß stays") << "ß"
                                 << "ß";
        QTest::newRow("ŉ stays") << "ŉ"
                                 << "ŉ";
        QTest::newRow("ﬁ ligature stays") << "ﬁ"
                                          << "ﬁ";
        QTest::newRow("ǆ to its own capital") << "ǆ"
                                              << "Ǆ";
        // Deseret letters take two UTF-16 units each, so upper-casing unit by unit would leave
        // this one unchanged.
        QTest::newRow("beyond the BMP")
            << QString::fromUcs4(U"\U00010428") << QString::fromUcs4(U"\U00010400");
        QTest::newRow("digit") << "4"
                               << "4";
    }

    void upperCasesWithoutLocale()
    {
        QFETCH(QString, character);
        QFETCH(QString, key);
        // Turkish rules turn "i" into "İ", so a conversion that used the default locale would fail
        // the first row.
        QLocale::setDefault(QLocale(QLocale::Turkish));
        FakeAccessibility fake;
        // Modifiers of 8 mean no Command and nothing else, which leaves the character as the only
        // key.
        installMenuBar(fake,
                       {menu(fake, QStringLiteral("Soubor"), {fake.addMenuItem("Item", character, 8)})});
        const QList<Shortcut> result = import(fake);
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the Turkish locale to the tests that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().keys(), QStringList{key});
    }

    // An item whose record the store would refuse is left out, and costs nothing to leave out;
    // the items around it still come in.
    void itemsBeyondTheLimitsAreLeftOut()
    {
        FakeAccessibility fake;
        // One letter under 80,000 combining marks, alternating between below and above the letter.
        // It looks like one character but has 80,001 UTF-16 units, and normalizing it means
        // reordering the marks, which can be very slow.
        QString marks = QStringLiteral("a");
        for (int i = 0; i < 80000; ++i)
            marks.append(QChar(i % 2 ? 0x0301 : 0x0316));
        // The title limit is tried on both sides: one unit over it is dropped, exactly at it is
        // kept. Modifiers of 12 (8 + 4) give Control without Command.
        installMenuBar(
            fake, {menu(fake, "File",
                        {fake.addMenuItem("Before", "b", 12),
                         fake.addMenuItem(QString(ShortcutLimits::kTitleLength + 1, u't'), "t", 12),
                         fake.addMenuItem(QString(ShortcutLimits::kTitleLength, u'l'), "l", 12),
                         fake.addMenuItem(marks, "m", 12),
                         fake.addMenuItem("Long Key", QString(ShortcutLimits::kKeyTokenLength + 1, u'k'), 12),
                         fake.addMenuItem("After", "a", 12)})});
        QList<Shortcut> result;
        // Thirty seconds is a generous bound, there to catch costly work on the long title before
        // it is thrown out, not to measure speed.
        QVERIFY(FileTestSupport::finishesWithin(30s, [&] { result = import(fake); }));
        // Three of the six remain: the title one over the limit, the pile of marks and the
        // overlong key are gone, and the order of the others is kept.
        QCOMPARE(result.size(), 3);
        QCOMPARE(result[0].title(), QStringLiteral("Before"));
        QCOMPARE(result[1].title().size(), ShortcutLimits::kTitleLength);
        QCOMPARE(result[2].title(), QStringLiteral("After"));
        // Nor does an application whose name no record could carry give any.
        QVERIFY(import(fake, QString(ShortcutLimits::kAppNameLength + 1, u'n')).isEmpty());
    }

    // Past its budget of fetches, of text or of time, an application's read ends with `menu`.
    void budgetEndsTheRead_data()
    {
        // The first two rows run on the default budget; only the slow one sets a bound of its own.
        QTest::addColumn<QString>("kind");
        QTest::newRow("dense graph: every node lists them all") << "dense";
        QTest::newRow("titles of 1 MB") << "long titles";
        QTest::newRow("an application that answers slowly") << "slow";
    }

    void budgetEndsTheRead()
    {
        QFETCH(QString, kind);
        FakeAccessibility fake;
        MenuReadBudget budget;
        QList<ElementRef> nodes;
        if (kind == u"dense") {
            // 1,500 nodes that list one another make 2,250,000 child references. Visiting a node
            // only once is not enough here, because fetching the lists is itself the cost.
            for (int i = 0; i < 1500; ++i)
                nodes.append(fake.addMenuItem(QStringLiteral("Item %1").arg(i), "a", 12));
            for (const ElementRef &node : nodes)
                fake.setChildren(node, nodes);
            installMenuBar(fake, nodes);
        } else if (kind == u"long titles") {
            // Two hundred titles of a million characters come to 200 million, while the number of
            // elements stays small.
            const QString title(1000000, u't');
            for (int i = 0; i < 200; ++i)
                nodes.append(fake.addMenuItem(title, "a", 12));
            installMenuBar(fake, {menu(fake, "File", nodes)});
        } else {
            for (int i = 0; i < 2000; ++i)
                nodes.append(fake.addMenuItem(QStringLiteral("Item %1").arg(i), "a", 12));
            installMenuBar(fake, {menu(fake, "File", nodes)});
            // The hook runs on a read and sleeps for at least a millisecond. With 2,000 titles to
            // read that is two seconds or more, well past the 300 ms deadline.
            fake.setReadHook([](const QString &) { QThread::msleep(1); });
            budget.deadline = std::chrono::milliseconds(300);
        }

        // Stays empty when the import returns normally, so the comparison below tells "no error"
        // from "the wrong error".
        std::optional<MenuImportError::Code> error;
        QVERIFY(FileTestSupport::finishesWithin(60s, [&] {
            try {
                MenuShortcutImporter::importFromApplication(fake, kAppPid, QStringLiteral("Notes"), budget);
            } catch (const MenuImportError &e) {
                error = e.code();
            }
        }));
        QCOMPARE(error, std::optional(MenuImportError::menu));
        // The budget counts the children handed out, 1,500 with each list, so the walk has to stop
        // before it has made even one read per node.
        if (kind == u"dense")
            QVERIFY(fake.readCount() < 1000);
    }

    // Within the budget nothing changes: a menu just under each bound reads whole.
    void withinTheBudgetReadsWhole()
    {
        FakeAccessibility fake;
        QList<ElementRef> items;
        for (int i = 0; i < 10; ++i)
            items.append(fake.addMenuItem(QStringLiteral("Item %1").arg(i), "a", 12));
        installMenuBar(fake, {menu(fake, "File", items)});
        MenuReadBudget budget;
        // The bar, its title and the popup each hand out their children: 1 + 1 + 10.
        budget.fetches = 12;
        QCOMPARE(MenuShortcutImporter::importFromApplication(fake, kAppPid, QStringLiteral("Notes"), budget)
                     .size(),
                 10);
        // With 11, the popup's ten children bring the count to 12, one too many. The import then
        // throws and does not return the part it has read.
        budget.fetches = 11;
        QVERIFY_THROWS_EXCEPTION(MenuImportError, MenuShortcutImporter::importFromApplication(
                                                      fake, kAppPid, QStringLiteral("Notes"), budget));
    }

    // Siblings are taken in menu order and an item follows whatever is below it: "Clear" from the
    // submenu comes before "Recent", and "File" after its last item. "Print Preview" has no
    // command character and gives no record.
    void walksChildrenBeforeParents()
    {
        FakeAccessibility fake;
        const ElementRef clear = fake.addMenuItem("Clear", "k", 12);
        const ElementRef recent = fake.addMenuItem("Recent", "r", 12);
        fake.setChildren(recent, {fake.addContainer({clear})});
        const ElementRef file = menu(fake, "File",
                                     {fake.addMenuItem("New", "n", 12), recent,
                                      fake.addMenuItem("Print Preview"), fake.addMenuItem("Quit", "q", 12)});
        // A title with a command character of its own comes after its menu's items.
        fake.setAttribute(file, attribute(Accessibility::kMenuItemCmdCharAttribute), QStringLiteral("f"));
        // 10 is 8 + 2: no Command, with Option, hence "⌥ F".
        fake.setAttribute(file, attribute(Accessibility::kMenuItemCmdModifiersAttribute), qint64(10));
        const ElementRef edit = menu(fake, "Edit", {fake.addMenuItem("Copy", "c", 12)});
        installMenuBar(fake, {file, edit});

        QCOMPARE(describe(recordsOf(import(fake))),
                 QStringLiteral("New ⌃ N | Clear ⌃ K | Recent ⌃ R | Quit ⌃ Q | File ⌥ F | Copy ⌃ C"));
    }

    // Records are not merged by content. These are two separate elements, so both come in, even
    // though the records are equal and share an id. One element reached twice is another matter,
    // see cyclicTreeEnds().
    void sameItemInTwoMenusGivesTwoRecords()
    {
        FakeAccessibility fake;
        installMenuBar(fake, {menu(fake, "File", {fake.addMenuItem("Close", "w", 12)}),
                              menu(fake, "Window", {fake.addMenuItem("Close", "w", 12)})});
        const QList<Shortcut> result = import(fake);
        QCOMPARE(result.size(), 2);
        QCOMPARE(result[0], result[1]);
        QCOMPARE(result[0].id(), QStringLiteral("menu-Notes-Close-⌃W"));
    }

    // A record needs a title and a command character that are both non-empty strings. An item that
    // lacks one, has a number there or fails to read is passed over without an error, and the walk
    // goes on to its neighbours.
    void skipsItemsWithoutTitleOrCharacter()
    {
        FakeAccessibility fake;
        const ElementRef numberTitle = fake.addMenuItem("x", "n", 12);
        fake.setAttribute(numberTitle, attribute(Accessibility::kTitleAttribute), qint64(7));
        const ElementRef numberChar = fake.addMenuItem("Number", "x", 12);
        fake.setAttribute(numberChar, attribute(Accessibility::kMenuItemCmdCharAttribute), qint64(5));
        const ElementRef noTitle = fake.addElement();
        fake.setAttribute(noTitle, attribute(Accessibility::kMenuItemCmdCharAttribute), QStringLiteral("t"));
        const ElementRef failingTitle = fake.addMenuItem("Failing", "f", 12);
        fake.setAttributeError(failingTitle, attribute(Accessibility::kTitleAttribute),
                               Accessibility::Error::cannotComplete);
        // A children list that can't be read ends that branch, not the item itself.
        const ElementRef unreadable = fake.addMenuItem("Unreadable", "u", 12);
        fake.setAttributeError(unreadable, attribute(Accessibility::kChildrenAttribute),
                               Accessibility::Error::cannotComplete);
        const ElementRef mistyped = fake.addMenuItem("Mistyped", "m", 12);
        fake.setAttribute(mistyped, attribute(Accessibility::kChildrenAttribute), QStringLiteral("children"));
        installMenuBar(fake, {menu(fake, "File",
                                   {fake.addMenuItem("", "e", 12), fake.addMenuItem("Empty", "", 12),
                                    fake.addMenuItem("No Character"), numberTitle, numberChar, noTitle,
                                    failingTitle, unreadable, mistyped})});

        QCOMPARE(describe(recordsOf(import(fake))), QStringLiteral("Unreadable ⌃ U | Mistyped ⌃ M"));
    }

    // A menu bar that was read but holds no shortcuts gives an empty list. The `menu` error is not
    // thrown for it here, unlike for a bar that can't be read.
    void menusWithoutShortcutsGiveAnEmptyList()
    {
        FakeAccessibility fake;
        installMenuBar(fake,
                       {menu(fake, "File", {fake.addMenuItem("Print Preview")}), menu(fake, "Help", {})});
        QVERIFY(import(fake).isEmpty());
    }

    // The detail text is made while its item is read, not once for the whole import, so a switch
    // of language halfway shows in the later records.
    void detailTakesTheLanguageOfEachItem()
    {
        FakeAccessibility fake;
        installMenuBar(fake, {menu(fake, "File",
                                   {fake.addMenuItem("New", "n", 12), fake.addMenuItem("Open", "o", 12)})});
        int titleReads = 0;
        // Counting title reads works because a menu's own title is read after its items: "New" is
        // the first read and "Open" the second, where the language changes.
        fake.setReadHook([&titleReads](const QString &name) {
            if (name == attribute(Accessibility::kTitleAttribute) && ++titleReads == 2)
                Localization::shared().setLanguage(AppLanguage::cs);
        });
        const QList<Shortcut> result = import(fake);
        QCOMPARE(result.size(), 2);
        QCOMPARE(result[0].detail(), QStringLiteral("Imported from Notes's menu."));
        QCOMPARE(result[1].detail(), QStringLiteral("Importováno z menu aplikace Notes."));
    }

    void cyclicTreeEnds()
    {
        FakeAccessibility fake;
        const ElementRef save = fake.addMenuItem("Save", "s", 12);
        // Created empty because it must exist before it can be listed among its own children.
        const ElementRef popup = fake.addContainer({});
        const ElementRef file = fake.addMenuItem("File");
        fake.setChildren(file, {popup});
        const ElementRef bar = installMenuBar(fake, {file});
        // The popup holds the item, itself, its own title and the whole bar again.
        fake.setChildren(popup, {save, popup, file, bar, save});

        // "Save" is listed twice in the popup and reached again through the bar, yet gives one
        // record: an element is visited once per import.
        QCOMPARE(describe(recordsOf(import(fake))), QStringLiteral("Save ⌃ S"));
    }

    // Forty nodes with 40 children each, plus the bar's 40, make 1,640 references, which fits the
    // default budget. Without a memory of visited elements, the number of paths through such a
    // graph would explode.
    void denseCyclicGraphEnds()
    {
        FakeAccessibility fake;
        QList<ElementRef> nodes;
        for (int i = 0; i < 40; ++i)
            nodes.append(fake.addMenuItem(QStringLiteral("Item %1").arg(i), "a", 12));
        for (const ElementRef &node : nodes)
            fake.setChildren(node, nodes);
        installMenuBar(fake, nodes);
        QCOMPARE(import(fake).size(), 40);
    }

    // The walk has a depth limit. "Deep" lies under 5,000 containers and is cut off without an
    // error, and the next branch is still read.
    void endlessChainEnds()
    {
        FakeAccessibility fake;
        ElementRef deepest = fake.addMenuItem("Deep", "d", 12);
        const ElementRef shallow = fake.addMenuItem("Shallow", "s", 12);
        for (int i = 0; i < 5000; ++i)
            deepest = fake.addContainer({deepest});
        installMenuBar(fake, {deepest, shallow});
        QCOMPARE(describe(recordsOf(import(fake))), QStringLiteral("Shallow ⌃ S"));
    }

    void errorTexts_data()
    {
        QTest::addColumn<MenuImportError::Code>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("czech");
        QTest::newRow("permission") << MenuImportError::permission
                                    << "To import, allow Kavrino Accessibility access in System Settings."
                                    << "Pro import povolte Kavrino Zpřístupnění v Nastavení systému.";
        QTest::newRow("application")
            << MenuImportError::application
            << "Couldn't read the active app. Switch to it and try importing again."
            << "Aktivní aplikaci se nepodařilo načíst. Přepněte do ní a zkuste import znovu.";
        QTest::newRow("menu") << MenuImportError::menu
                              << "The active app's menu is unavailable or contains no shortcuts."
                              << "Menu aktivní aplikace není dostupné nebo neobsahuje zkratky.";
    }

    // errorDescription() follows the language at the time of the call, so the same error object
    // turns Czech after the switch. what() stays English.
    void errorTexts()
    {
        QFETCH(MenuImportError::Code, code);
        QFETCH(QString, english);
        QFETCH(QString, czech);
        const MenuImportError error(code);
        QCOMPARE(error.errorDescription(), english);
        QCOMPARE(QString::fromUtf8(error.what()), english);
        Localization::shared().setLanguage(AppLanguage::cs);
        QCOMPARE(error.errorDescription(), czech);
        QCOMPARE(QString::fromUtf8(error.what()), english);
    }

    // Equality and hashing go by the code alone. The set is given four codes, `menu` twice, and
    // keeps three.
    void errorsCompareByCase()
    {
        QCOMPARE(MenuImportError(MenuImportError::menu), MenuImportError(MenuImportError::menu));
        QVERIFY(!(MenuImportError(MenuImportError::menu) == MenuImportError(MenuImportError::permission)));
        QSet<MenuImportError> set{MenuImportError::permission, MenuImportError::application,
                                  MenuImportError::menu, MenuImportError::menu};
        QCOMPARE(set.size(), 3);
    }
};

// Nothing here needs a window, so a QCoreApplication is enough. The moc output is included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMenuShortcutImporter)
#include "tst_menushortcutimporter.moc"
