/*
 * Checks the button that imports shortcuts from application menus, together with its two-item
 * menu. A ShellFixture supplies the model, a fake workspace and a fake menu reader, and ImportMenu
 * is built over the model. Tests change the model, workspace or language and compare the button's
 * text and enabled state, or trigger an item and follow the import through the model. Where the
 * fake reader is set to hold, an import stops at each read until the test answers it, which makes
 * the states in between observable.
 */
#include "ShellFixture.h"

#include "ui/shell/ImportMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// Gives "App 1" to "App 5" with the numbers 101 to 105, so each application is distinct and the
// progress total is five.
QList<RunningApplication> fiveApplications()
{
    QList<RunningApplication> applications;
    for (int i = 1; i <= 5; ++i)
        applications.append({u"App %1"_s.arg(i), 100 + i, true});
    return applications;
}

}  // namespace

class TestImportMenu : public QObject
{
    Q_OBJECT

private slots:
    // Installed once for the whole run; init() then sets English before each test and data row.
    void initTestCase() { ShellFixture::installLanguageStore(); }
    void init() { ShellFixture::setLanguage(AppLanguage::en); }

    // The button's text and state follow the model in the language of the moment.
    void label_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("expected");
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("idle, en") << en << false << 0 << 0 << u"Import from Menu"_s;
        QTest::newRow("idle, cs") << cs << false << 0 << 0 << u"Import z menu"_s;
        QTest::newRow("busy, en") << en << true << 0 << 0 << u"Importing…"_s;
        QTest::newRow("busy, cs") << cs << true << 0 << 0 << u"Importuji…"_s;
        QTest::newRow("3 of 5, en") << en << true << 3 << 5 << u"Importing… (3/5)"_s;
        QTest::newRow("3 of 5, cs") << cs << true << 3 << 5 << u"Importuji… (3/5)"_s;
        // Numbers this large show whether a locale's digit grouping creeps in: 10000 must not be
        // split by a separator.
        QTest::newRow("no grouping, cs") << cs << true << 1234 << 10000 << u"Importuji… (1234/10000)"_s;
    }
    void label()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, importing);
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, expected);
        ShellFixture::setLanguage(language);
        ShellFixture f;
        ImportMenu menu(*f.model);
        QVERIFY(!menu.icon().isNull());
        f.model->setImporting(importing);
        // A total of 0 in the data means that no progress is set at all, so the busy rows expect
        // the text without counts.
        if (total)
            f.model->setImportProgress(AppModel::ImportProgress{current, total});
        QCOMPARE(menu.label(), expected);
        QCOMPARE(menu.isEnabled(), !importing);
        // The static function must build the same text from the model's values alone, so button
        // and function cannot drift apart.
        QCOMPARE(ImportMenu::labelText(f.model->importProgress(), importing), expected);
        // The text is the single ellipsis character, never three dots.
        QVERIFY(!menu.label().contains(u"..."_s));

        // Clearing the progress and the busy flag has to bring back the idle text and enable the
        // button, whatever the row had set.
        f.model->setImportProgress(std::nullopt);
        f.model->setImporting(false);
        QCOMPARE(menu.label(), ImportMenu::labelText(std::nullopt, false));
        QVERIFY(menu.isEnabled());
    }

    void items_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("frontmost");
        QTest::addColumn<QString>("allApps");
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("Finder, en") << en << u"Finder"_s << u"Import from Active App “Finder”"_s
                                    << u"Import from All Running Apps"_s;
        QTest::newRow("Finder, cs") << cs << u"Finder"_s << u"Import z aktivní aplikace „Finder“"_s
                                    << u"Import ze všech spuštěných aplikací"_s;
        QTest::newRow("none yet, en")
            << en << QString() << u"Import from Active App “Mac”"_s << u"Import from All Running Apps"_s;
        QTest::newRow("ampersand, cs")
            << cs << u"Tom & Jerry <b>"_s << u"Import z aktivní aplikace „Tom & Jerry <b>“"_s
            << u"Import ze všech spuštěných aplikací"_s;
    }
    void items()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, app);
        QFETCH(QString, frontmost);
        QFETCH(QString, allApps);
        ShellFixture::setLanguage(language);
        ShellFixture f;
        // An empty name means that no application is activated, and the item then falls back to
        // "Mac". Otherwise the wait makes sure the model knows the name before the menu is built.
        if (!app.isEmpty()) {
            f.workspace.activate({app, 77, true});
            QTRY_COMPARE(f.model->activeApp(), app);
        }
        ImportMenu menu(*f.model);
        const QList<QAction *> actions = menu.menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0], menu.frontmostAction());
        QCOMPARE(actions[1], menu.allAppsAction());
        // An & of the name stays an ampersand instead of marking a mnemonic.
        QCOMPARE(actions[0]->text(), QString(frontmost).replace(u"&"_s, u"&&"_s));
        QCOMPARE(actions[1]->text(), allApps);
        // The title function works with the plain name: "Tom & Jerry <b>" keeps its single
        // ampersand here, and the doubling belongs only to the action's text. The markup
        // characters stay as they are.
        QCOMPARE(ImportMenu::frontmostItemTitle(app.isEmpty() ? u"Mac"_s : app), frontmost);
    }

    void frontmostItemFollowsTheActiveApplication()
    {
        ShellFixture f;
        f.workspace.activate({u"Finder"_s, 77, true});
        ImportMenu menu(*f.model);
        QTRY_COMPARE(menu.frontmostAction()->text(), u"Import from Active App “Finder”"_s);
        f.workspace.activate({u"Safari"_s, 78, true});
        QTRY_COMPARE(menu.frontmostAction()->text(), u"Import from Active App “Safari”"_s);
        ShellFixture::setLanguage(AppLanguage::cs);
        // No polling here: a language switch must reach the item at once, while a change of the
        // active application may arrive later.
        QCOMPARE(menu.frontmostAction()->text(), u"Import z aktivní aplikace „Safari“"_s);
    }

    // Choosing the item returns before the import starts; the menu is shut while it runs.
    void frontmostImport()
    {
        ShellFixture f;
        f.workspace.activate({u"Text Editor"_s, 77, true});
        // Keeps the read unanswered, so the busy state lasts until answerOne() is called and can
        // be inspected in between.
        f.menuImport.setHolding(true);
        // The result is filed under 77, the same number the active application was given above, so
        // the import of that application finds it.
        f.menuImport.setResult(
            77, QList<Shortcut>{Shortcut(u"menu-x"_s, u"Reverse Lines"_s, {u"⌃"_s, u"R"_s},
                                         Shortcut::Category::zaklady, {u"Text Editor"_s}, u"Imported."_s)});
        ImportMenu menu(*f.model);
        menu.frontmostAction()->trigger();
        // Checked without running the event loop: trigger() has returned, yet neither the busy
        // flag is set nor a read made.
        QVERIFY(!f.model->isImporting());
        QCOMPARE(f.menuImport.reads().size(), 0);

        QTRY_VERIFY(f.model->isImporting());
        QCOMPARE(menu.label(), u"Importing…"_s);
        QVERIFY(!menu.isEnabled());
        // Disabled, a click opens nothing. A menu opened by mistake would block: close it then.
        QTimer::singleShot(2000, menu.menu(), &QMenu::hide);
        QTest::mouseClick(&menu, Qt::LeftButton);
        QVERIFY(!menu.menu()->isVisible());

        QVERIFY(f.menuImport.answerOne());
        QTRY_VERIFY(!f.model->isImporting());
        QCOMPARE(menu.label(), u"Import from Menu"_s);
        QVERIFY(menu.isEnabled());
        // The one shortcut set as the result has to end up among the model's custom shortcuts.
        QCOMPARE(f.model->customShortcuts().size(), 1);
    }

    void allAppsImportShowsProgressAndFollowsTheLanguage()
    {
        ShellFixture f;
        f.workspace.setRunning(fiveApplications());
        f.menuImport.setHolding(true);
        ImportMenu menu(*f.model);
        menu.allAppsAction()->trigger();
        // The count names the application being read, not those finished: it shows 1 of 5 before
        // any answer, and 3 of 5 after two.
        QTRY_COMPARE(menu.label(), u"Importing… (1/5)"_s);
        QVERIFY(!menu.isEnabled());
        QVERIFY(f.menuImport.answerOne());
        // The next read begins only after the previous answer has been handled, so the test waits
        // until one is pending before it answers again.
        QTRY_COMPARE(f.menuImport.waitingReads(), 1);
        QVERIFY(f.menuImport.answerOne());
        QTRY_COMPARE(menu.label(), u"Importing… (3/5)"_s);

        // Switching the language in the middle of an import must change the wording but keep the
        // count, and must do so both ways.
        ShellFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(menu.label(), u"Importuji… (3/5)"_s);
        ShellFixture::setLanguage(AppLanguage::en);
        QCOMPARE(menu.label(), u"Importing… (3/5)"_s);

        // Two reads are already answered, so this handles the third to the fifth. Only after the
        // last one may the button return to idle.
        for (int answered = 3; answered <= 5; ++answered) {
            QTRY_COMPARE(f.menuImport.waitingReads(), 1);
            QVERIFY(f.menuImport.answerOne());
        }
        QTRY_VERIFY(!f.model->isImporting());
        QCOMPARE(menu.label(), u"Import from Menu"_s);
        QVERIFY(menu.isEnabled());
    }

    // Without access the import ends before it starts: the button never leaves its idle state.
    void allAppsImportWithoutAccess()
    {
        ShellFixture f;
        f.workspace.setRunning(fiveApplications());
        f.menuImport.setTrusted(false);
        ImportMenu menu(*f.model);
        // The spies record every change, so a busy state that came and went between two checks
        // would still be counted.
        QSignalSpy busy(f.model.get(), &AppModel::isImportingChanged);
        QSignalSpy progress(f.model.get(), &AppModel::importProgressChanged);
        menu.allAppsAction()->trigger();
        QTRY_VERIFY(f.model->importMessage().has_value());
        QCOMPARE(*f.model->importMessage(),
                 MenuImportService::failureDescription(MenuImportService::Failure::permission));
        // Access is asked for exactly once, not once for each of the five applications, and no
        // menu is read afterwards.
        QCOMPARE(f.menuImport.prompts(), 1);
        QCOMPARE(busy.count(), 0);
        QCOMPARE(progress.count(), 0);
        QCOMPARE(menu.label(), u"Import from Menu"_s);
        QVERIFY(menu.isEnabled());
        QCOMPARE(f.menuImport.reads().size(), 0);
    }

    void languageSwitchWhileIdle()
    {
        ShellFixture f;
        ImportMenu menu(*f.model);
        // The two idle texts differ in length, so a size hint that stayed the same after the
        // switch would mean a stale width kept from the English text.
        const int englishWidth = menu.sizeHint().width();
        ShellFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(menu.label(), u"Import z menu"_s);
        QCOMPARE(menu.allAppsAction()->text(), u"Import ze všech spuštěných aplikací"_s);
        QVERIFY(menu.sizeHint().width() != englishWidth);
    }
};

QTEST_MAIN(TestImportMenu)
#include "tst_importmenu.moc"
