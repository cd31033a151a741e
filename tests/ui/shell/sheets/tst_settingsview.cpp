/*
 * Drives the settings sheet with clicks, key presses and prepared dialog answers, then compares
 * what it shows with the model, the preferences and the fakes behind it. Most tests first build a
 * ShellFixture, which supplies the model, file dialogs, accessibility and login items, and then
 * either a bare SettingsView or a Presented one that has a window beneath it. The language is
 * shared through Localization, so init() puts English back before each data row and a test that
 * needs Czech switches afterwards. Some effects arrive in a later turn of the event loop, which is
 * why checks on alerts, notices and removed rows wait or process events first.
 */
#include "SheetTestSupport.h"
#include "ui/shell/ShellFixture.h"

#include "BuildConfig.h"
#include "model/ShortcutLibrary.h"
#include "platform/xdg/XdgLoginItems.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PlainButton.h"
#include "ui/common/SymbolView.h"
#include "ui/shell/AccessibilityNotice.h"
#include "ui/shell/sheets/GroupBox.h"
#include "ui/shell/sheets/LanguageControl.h"
#include "ui/shell/sheets/SettingsView.h"

#include <QCheckBox>
#include <QFile>
#include <QGlyphRun>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

// Makes the enum known to Qt's metatype system, through which addColumn and QFETCH carry the
// values of a data row. The macro belongs at global scope, hence its place ahead of the unnamed
// namespace.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// Category and description are fixed, so a test spells out just what its rows differ in: id,
// title, keys and, where it matters, apps.
Shortcut custom(const QString &id, const QString &title, const QStringList &keys,
                const QStringList &apps = {})
{
    return Shortcut(id, title, keys, Shortcut::Category::profi, apps, u"Mine."_s);
}

// Takes the expected wording from the library itself, so a test needn't copy it. An unknown id
// gives a null string, which a caller has to rule out before using the result as an expected
// value.
QString builtInTitle(const QString &id, AppLanguage language)
{
    for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
        if (shortcut.id() == id)
            return shortcut.title();
    }
    return QString();
}

// isVisibleTo() asks whether a group would show if the sheet did, so this works on a sheet that
// was never shown. A group hidden on purpose, such as the one for custom shortcuts when there are
// none, is left out.
QStringList groupTitles(SettingsView &sheet)
{
    QStringList titles;
    for (GroupBox *group : sheet.findChildren<GroupBox *>()) {
        if (group->isVisibleTo(&sheet))
            titles.append(group->titleLabel()->text());
    }
    return titles;
}

// A check box answers clicks on its box and text only, not on the empty rest of its row.
void clickBox(QCheckBox *box)
{
    // Six pixels from the left edge at half height hits the box itself: a check box 20 pixels high
    // is clicked at (6, 10). The default position, the centre of the widget, may lie in the empty
    // part of the row.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Replaces whatever the file held. A short write counts as failure, and the file is closed on
// return, so the code under test can read it straight away.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

// QTest runs the private slots as tests, except for initTestCase(), init() and those ending in
// _data, which feed the test of the same name. Each test builds its own fixture, so the language
// is the state that needs resetting in between.
class TestSettingsView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), so the store is in place before any language is set.
    void initTestCase() { ShellFixture::installLanguageStore(); }
    // Runs before each data row too, not just each test function, so a row that ended in Czech
    // doesn't colour the next one.
    void init() { ShellFixture::setLanguage(AppLanguage::en); }

    // The order of the list matters to texts(): the first entry is also the window title, and the
    // last five are the group titles from top to bottom. With 15 entries, mid(15 - 5) starts at
    // "Language". A new text that is neither belongs in between, where its position is free.
    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << AppLanguage::en
                                 << QStringList{
                                        u"Settings"_s,
                                        u"Done"_s,
                                        u"Launch Kavrino at login"_s,
                                        u"Smart suggestions from menu items you use"_s,
                                        u"Learning mode – show a tip on first mouse use"_s,
                                        u"Smart suggestions and holding ⌃⌥ for a quick shortcut peek need "
                                        u"Accessibility permission. Document content is never read and no "
                                        u"data leaves your Mac. Restart the app after allowing it for the "
                                        u"change to take effect."_s,
                                        u"Allow in Accessibility…"_s,
                                        u"Automatic sync between Macs isn't available yet. You can move "
                                        u"your custom shortcuts and favorites manually via a file."_s,
                                        u"Export Backup…"_s,
                                        u"Import Backup…"_s,
                                        u"Language"_s,
                                        u"Behavior"_s,
                                        u"Privacy & Permissions"_s,
                                        u"Backup & Transfer"_s,
                                        u"Custom Shortcuts"_s};
        QTest::newRow("Czech") << AppLanguage::cs
                               << QStringList{
                                      u"Nastavení"_s,
                                      u"Hotovo"_s,
                                      u"Spouštět Kavrino po přihlášení"_s,
                                      u"Chytré návrhy podle použitých položek menu"_s,
                                      u"Učební režim – zobrazovat tip už při prvním použití myší"_s,
                                      u"Chytré návrhy a podržení ⌃⌥ pro rychlý přehled zkratek potřebují "
                                      u"oprávnění Zpřístupnění. Obsah dokumentů se nečte a žádná data "
                                      u"neopouštějí Mac. Po povolení appku restartuj, ať se projeví."_s,
                                      u"Povolit ve Zpřístupnění…"_s,
                                      u"Automatická synchronizace mezi Macy zatím není k dispozici. "
                                      u"Vlastní zkratky a oblíbené si můžeš přenést ručně přes soubor."_s,
                                      u"Exportovat zálohu…"_s,
                                      u"Importovat zálohu…"_s,
                                      u"Jazyk"_s,
                                      u"Chování"_s,
                                      u"Soukromí a oprávnění"_s,
                                      u"Záloha a přenos"_s,
                                      u"Vlastní zkratky"_s};
    }
    // Every text in both languages, and a language chosen on the sheet relabels it at once.
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, texts);
        // One custom shortcut is needed for its group to be visible; without it groupTitles()
        // would return four titles instead of five.
        ShellFixture f({custom(u"custom-1"_s, u"Mine"_s, {u"⌃"_s, u"⌥"_s, u"M"_s})});
        SettingsView sheet(*f.model, f.fileDialogs, f.accessibility);
        // In the English row this clicks the segment that is already checked, which has to stay
        // checked. In the Czech row it relabels a sheet that was built in English.
        QAbstractButton *segment = sheet.languageControl()->segment(language);
        QTest::mouseClick(segment, Qt::LeftButton);
        QCOMPARE(Localization::shared().language(), language);
        QVERIFY(segment->isChecked());

        // Labels and buttons are pooled because the expected texts are spread over both. Extra
        // texts on the sheet, such as the shortcut's title or the version line, don't fail the
        // test.
        QStringList shown;
        for (QLabel *label : sheet.findChildren<QLabel *>())
            shown.append(label->text());
        for (QAbstractButton *button : sheet.findChildren<QAbstractButton *>())
            shown.append(button->text());
        for (const QString &text : texts)
            QVERIFY2(shown.contains(text), qPrintable(text));
        QCOMPARE(sheet.windowTitle(), texts.first());
        QCOMPARE(groupTitles(sheet), texts.mid(texts.size() - 5));
        // The segments read the same in both languages.
        QCOMPARE(sheet.languageControl()->segment(AppLanguage::cs)->text(), u"🇨🇿 Čeština"_s);
        QCOMPARE(sheet.languageControl()->segment(AppLanguage::en)->text(), u"🇬🇧 English"_s);
        // A QLabel guesses by default whether its text is markup. Fixed plain text keeps a
        // shortcut title such as "<b>Bold</b>" readable as typed.
        for (QLabel *label : sheet.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // Each flag is one glyph of the colour emoji font, and the name's letters are real glyphs.
    void flagsRender_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("cs") << AppLanguage::cs;
        QTest::newRow("en") << AppLanguage::en;
    }
    // Lays the segment's text out in the segment's own font and reads back the glyphs, because a
    // missing glyph or an unjoined flag can't be seen in the string. The two regional indicators
    // have to be shaped into one glyph: a count of 2 would mean two separate letters, and 0 that
    // another font drew them.
    void flagsRender()
    {
        QFETCH(AppLanguage, language);
        // A private store and Localization leave the shared language alone. Each object is handed
        // the one before it, so the order of declaration also makes them go away in the right
        // order.
        FakePreferences store;
        Localization localization(store, {u"en"_s});
        LanguageControl control(localization);
        QAbstractButton *segment = control.segment(language);
        // The part before the first space, so "🇬🇧 English" gives just the flag.
        const QString flag = segment->text().section(u' ', 0, 0);
        QTextLayout layout(segment->text(), segment->font());
        layout.beginLayout();
        // The line gets no width, so it takes in the whole text when the layout ends, and the runs
        // below cover flag, space and name alike.
        layout.createLine();
        layout.endLayout();
        int flagGlyphs = 0;
        // Font fallback splits the text into runs, one font to each, so the flag and the letters
        // can come from different fonts and the font is looked up run by run.
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Glyph 0 is the slot a font uses for characters it doesn't have.
            for (quint32 index : run.glyphIndexes())
                QVERIFY2(index != 0, qPrintable(u"missing in "_s + run.rawFont().familyName()));
            if (run.rawFont().familyName() == u"Noto Color Emoji")
                flagGlyphs += int(run.glyphIndexes().size());
        }
        QCOMPARE(flag.size(), 4);  // two regional indicators, each a surrogate pair
        QCOMPARE(flagGlyphs, 1);
    }

    // Checks both directions on a private Localization: a click changes the language and stores
    // its code, and a change made in code moves the check mark without a click.
    void languageControlFollowsTheLanguage()
    {
        FakePreferences store;
        Localization localization(store, {u"en"_s});
        LanguageControl control(localization);
        QVERIFY(control.segment(AppLanguage::en)->isChecked());
        QTest::mouseClick(control.segment(AppLanguage::cs), Qt::LeftButton);
        QCOMPARE(localization.language(), AppLanguage::cs);
        QCOMPARE(store.object(QString::fromLatin1(Localization::kLanguageKey)).toString(), u"cs"_s);
        QVERIFY(!control.segment(AppLanguage::en)->isChecked());
        localization.setLanguage(AppLanguage::en);
        QVERIFY(control.segment(AppLanguage::en)->isChecked());
        QVERIFY(!control.segment(AppLanguage::cs)->isChecked());
    }

    void fixedSizeShowsEverything_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("en") << AppLanguage::en;
        QTest::newRow("cs") << AppLanguage::cs;
    }
    // Fills the sheet with wide content before looking for clipped text: a row whose ⌘C clashes
    // with the built-in copy shortcut, a row with five key caps and a visible status line, each in
    // both languages at the same fixed size.
    void fixedSizeShowsEverything()
    {
        QFETCH(AppLanguage, language);
        ShellFixture::setLanguage(language);
        ShellFixture f({custom(u"custom-1"_s, u"Copy it again"_s, {u"⌘"_s, u"C"_s}),
                        custom(u"custom-2"_s, u"Mine"_s, {u"⌃"_s, u"⌥"_s, u"⇧"_s, u"⌘"_s, u"Space"_s})});
        // Nothing can be read from this path, so the import below ends in an error message. That
        // brings up the status line, which would otherwise stay hidden and escape the check for
        // clipping.
        f.fileDialogs.setAnswer(u"/nonexistent/backup.json"_s);
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        QVERIFY(QTest::qWaitForWindowExposed(p.sheet));
        QCOMPARE(p.sheet->size(), QSize(540, 480));
        p.sheet->importButton()->click();
        QVERIFY(p.sheet->backupStatus()->isVisible());
        // Gives the layout a chance to make room for the line that has just appeared before the
        // texts are measured.
        QCoreApplication::processEvents();
        const QStringList clipped = clippedTexts(*p.sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"\n")));
        // The page scrolls; its width is the sheet's less the scroll bar.
        QVERIFY(p.sheet->scrollArea()->widget()->height() > 480);
    }

    // The sheet is modal to its window alone, centred over it; Done, Return and Escape close it.
    void presentedOverItsWindow_data()
    {
        // Both enums travel as plain int. Key 0 stands for no key at all and makes the test click
        // Done instead.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Done") << 0 << int(QDialog::Accepted);
    }
    void presentedOverItsWindow()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        ShellFixture f;
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        QVERIFY(QTest::qWaitForWindowExposed(p.sheet));
        QCOMPARE(p.sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(QApplication::activeModalWidget(), p.sheet);
        // Allows the centres to be up to 40 pixels apart, horizontal and vertical distance added
        // up: an offset of (-10, 25) counts as 35 and passes, while (30, 20) counts as 50 and
        // fails.
        const QPoint offset = p.sheet->geometry().center() - p.window.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 40, qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
        // Has to exist before the key or click that closes the sheet. The signal's one argument is
        // the dialog's result, read back below as an int.
        QSignalSpy finished(p.sheet, &QDialog::finished);
        // Return means Done also after the focus passed over it to another button.
        p.sheet->doneButton()->setFocus();
        p.sheet->exportButton()->setFocus();
        if (key)
            QTest::keyClick(p.sheet, Qt::Key(key));
        else
            QTest::mouseClick(p.sheet->doneButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
        QVERIFY(!p.sheet->isVisible());
        // The focus sat on the export button when the key arrived. No save request means that
        // Return didn't press that button on its way to closing the sheet.
        QCOMPARE(f.fileDialogs.saveRequests().size(), 0);
    }

    // A failed change shows the system's text; the box shows the model's unchanged value again.
    void failedLoginItemChange_data()
    {
        // The first column is the state before the click, so false makes the click register and
        // true makes it unregister. The second is the text the failing backend gives, which may be
        // null.
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("error");
        QTest::newRow("register") << false << u"Couldn't write “kavrino.desktop”: Not a directory"_s;
        QTest::newRow("unregister") << true << u"Permission denied"_s;
        QTest::newRow("markup stays text") << false << u"<b>bold</b> & <i>more</i>"_s;
        QTest::newRow("no text") << false << QString();
    }
    // Follows one failure from the click to the alert and back: the backend is called once, the
    // box returns to the model's value, and closing the alert clears the error while the sheet
    // stays open. A second failure then has to go through the same path, which shows that nothing
    // of the first is left over.
    void failedLoginItemChange()
    {
        QFETCH(bool, registered);
        QFETCH(QString, error);
        ShellFixture f;
        f.fakeLoginItems.setStatus(registered ? LoginItems::Status::enabled
                                              : LoginItems::Status::notRegistered);
        f.fakeLoginItems.setFailure(error);
        // The fixture had already made its model when the status was set, so a new one is built
        // that starts from it. This has to come before the sheet, which is given a reference to
        // the model and would be left with a destroyed one if the model were replaced later.
        f.model = std::make_unique<AppModel>(AppModel::Services{
            f.preferences, f.workspace, f.fakeLoginItems, {}, f.clock, f.random, &f.menuImport});
        QCOMPARE(f.model->launchAtLogin(), registered);
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        QCheckBox *toggle = p.sheet->launchAtLoginToggle();
        QCOMPARE(toggle->isChecked(), registered);

        clickBox(toggle);
        // One call in total, whichever direction the row takes: 1 + 0 when registering, 0 + 1 when
        // unregistering. A second call would mean that putting the box back had itself counted as
        // a change by the user.
        QCOMPARE(f.fakeLoginItems.registerCalls() + f.fakeLoginItems.unregisterCalls(), 1);
        QCOMPARE(f.model->launchAtLogin(), registered);
        QCOMPARE(toggle->isChecked(), registered);
        // The optional tells a failure without text from no failure: in the "no text" row it holds
        // an empty string, and after the alert is closed it holds nothing.
        QCOMPARE(p.sheet->errorMessage(), std::optional<QString>(error));
        QMessageBox *alert = p.sheet->alert();
        QVERIFY(alert);
        // The alert exists right after the click but may become visible in a later turn, so this
        // waits for it.
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->text(), u"Couldn't change the setting"_s);
        // An empty text from the system would leave the alert without a reason, so a general one
        // takes its place.
        QCOMPARE(alert->informativeText(), error.isEmpty() ? u"Unknown error"_s : error);
        for (QLabel *label : alert->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        const QList<QAbstractButton *> buttons = alert->buttons();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), u"OK"_s);

        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        // From here on the sheet is asked for its alert again; the pointer taken earlier may no
        // longer be valid once the alert has closed.
        QTRY_VERIFY(!p.sheet->alert());
        QVERIFY(!p.sheet->errorMessage());
        QCoreApplication::processEvents();
        // The closed box may still be a child of the sheet while it waits to be deleted, so both
        // gone and hidden are accepted.
        QVERIFY(p.sheet->findChildren<QMessageBox *>().isEmpty() ||
                !p.sheet->findChildren<QMessageBox *>().first()->isVisible());
        QCOMPARE(toggle->isChecked(), registered);
        QVERIFY(p.sheet->isVisible());

        // The next failure opens it again; Escape closes it as OK does.
        clickBox(toggle);
        QVERIFY(p.sheet->alert());
        QTRY_VERIFY(p.sheet->alert()->isVisible());
        // A message box with one button treats Escape as that button. The key goes to the alert,
        // and the sheet beneath, which closes on Escape too, has to stay open.
        QTest::keyClick(p.sheet->alert(), Qt::Key_Escape);
        QTRY_VERIFY(!p.sheet->alert());
        QVERIFY(!p.sheet->errorMessage());
        QVERIFY(p.sheet->isVisible());
    }

    // Without a text from the system both lines of the alert are the app's own, so one failure
    // covers both translations.
    void failedLoginItemChangeInCzech()
    {
        ShellFixture::setLanguage(AppLanguage::cs);
        ShellFixture f;
        f.fakeLoginItems.setFailure(QString());
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        clickBox(p.sheet->launchAtLoginToggle());
        QVERIFY(p.sheet->alert());
        QCOMPARE(p.sheet->alert()->text(), u"Nastavení se nepodařilo změnit"_s);
        QCOMPARE(p.sheet->alert()->informativeText(), u"Neznámá chyba"_s);
        QCOMPARE(p.sheet->alert()->buttons().first()->text(), u"OK"_s);
    }

    // The autostart entry can't be written where a file stands in the way of its directory.
    void failedLoginItemChangeOnTheRealBackend()
    {
        // Takes the place of the user's configuration directory, so the test doesn't touch real
        // autostart entries.
        QTemporaryDir config;
        QVERIFY(writeFile(config.filePath(u"autostart"_s), "in the way"));
        XdgLoginItems loginItems(u"/usr/bin/kavrino"_s, config.path());
        // The wording comes partly from the operating system, so it isn't spelled out here. A
        // throwaway backend with the same arguments runs into the same obstacle first, and its
        // text is what the alert has to show.
        QString expected;
        try {
            XdgLoginItems(u"/usr/bin/kavrino"_s, config.path()).registerItem();
        } catch (const PlatformError &error) {
            expected = error.text();
        }
        // Stays empty if the attempt above didn't throw, in which case the rest of the test would
        // prove nothing.
        QVERIFY(!expected.isEmpty());

        // Runs the model on this backend instead of the fake. It is declared before the fixture
        // and so outlives it.
        ShellFixture f({}, &loginItems);
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        clickBox(p.sheet->launchAtLoginToggle());
        QVERIFY(!p.sheet->launchAtLoginToggle()->isChecked());
        QVERIFY(!f.model->launchAtLogin());
        QVERIFY(p.sheet->alert());
        QCOMPARE(p.sheet->alert()->informativeText(), expected);
        QTest::mouseClick(p.sheet->alert()->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!p.sheet->alert());

        // With the way clear the same box registers the entry.
        QVERIFY(QFile::remove(config.filePath(u"autostart"_s)));
        clickBox(p.sheet->launchAtLoginToggle());
        QVERIFY(!p.sheet->alert());
        QVERIFY(f.model->launchAtLogin());
        QVERIFY(p.sheet->launchAtLoginToggle()->isChecked());
        QVERIFY(QFile::exists(loginItems.entryPath()));
    }

    // A registration that waits for approval is not on yet, and the box says so.
    void loginItemAwaitingApproval()
    {
        ShellFixture f;
        f.fakeLoginItems.setStatusAfterRegister(LoginItems::Status::requiresApproval);
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        clickBox(p.sheet->launchAtLoginToggle());
        // Shows that the click reached the backend, so the box below is off because of the pending
        // approval and not because of a missed click. There was no error either, hence no alert.
        QCOMPARE(f.fakeLoginItems.registerCalls(), 1);
        QVERIFY(!p.sheet->launchAtLoginToggle()->isChecked());
        QVERIFY(!p.sheet->alert());
    }

    void behaviourToggles()
    {
        ShellFixture f;
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        // With nothing stored, suggestions start on and learning mode off, so the two clicks below
        // test switching off as well as switching on.
        QVERIFY(p.sheet->smartSuggestionsToggle()->isChecked());
        QVERIFY(!p.sheet->learningModeToggle()->isChecked());
        clickBox(p.sheet->smartSuggestionsToggle());
        clickBox(p.sheet->learningModeToggle());
        QVERIFY(!f.model->smartSuggestionsEnabled());
        QVERIFY(f.model->learningModeEnabled());
        // A false that was written differs from a value that is absent, which would come back as
        // an invalid QVariant. This shows that switching off is stored too.
        QCOMPARE(f.preferences.object(QString::fromLatin1(AppModel::kSmartSuggestionsKey)), QVariant(false));
        QCOMPARE(f.preferences.object(QString::fromLatin1(AppModel::kLearningModeKey)), QVariant(true));
        // Changed elsewhere, the boxes follow.
        f.model->setLearningMode(false);
        QVERIFY(!p.sheet->learningModeToggle()->isChecked());
    }

    // The button asks the accessibility layer for its prompt, whose notice appears; the sheet
    // itself reports nothing.
    void accessibilityPrompt_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("not trusted") << false;
        QTest::newRow("trusted") << true;
    }
    // Runs the click with and without permission. The prompt is asked for just in the second case,
    // and in neither may the sheet's own labels change.
    void accessibilityPrompt()
    {
        QFETCH(bool, trusted);
        ShellFixture f;
        f.accessibility.setTrusted(trusted);
        // Created before the click, so that it is there to react when the prompt is requested.
        AccessibilityNotice notice(f.accessibility);
        QSignalSpy asked(&f.accessibility, &Accessibility::trustPromptRequested);
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        // Hidden labels are recorded as empty strings instead of being skipped. The positions stay
        // comparable that way, and a label that merely appears or disappears shows up as a
        // difference.
        const QStringList before = [&] {
            QStringList texts;
            for (QLabel *label : p.sheet->findChildren<QLabel *>())
                texts.append(label->isVisibleTo(p.sheet) ? label->text() : QString());
            return texts;
        }();
        QTest::mouseClick(p.sheet->accessibilityButton(), Qt::LeftButton);
        QCOMPARE(asked.count(), trusted ? 0 : 1);
        // Without permission the notice is waited for. With it there is nothing to wait for, so
        // the events processed next give an unwanted notice the chance to appear before its
        // absence is checked.
        if (!trusted)
            QTRY_VERIFY(notice.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(notice.isVisible(), !trusted);
        // The button leads to the prompt and doesn't switch anything on by itself.
        QCOMPARE(f.accessibility.enableCount(), 0);
        QStringList after;
        for (QLabel *label : p.sheet->findChildren<QLabel *>())
            after.append(label->isVisibleTo(p.sheet) ? label->text() : QString());
        QCOMPARE(after, before);
    }

    // The "file" column names a situation, not a path; backup() turns it into a dialog answer and,
    // where needed, a file on disk. "write" and "missing" both answer with a path where nothing
    // exists yet, which suits a save and makes an import fail.
    void backup_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // A null string means that no status line is expected; backup() compares it as
        // std::nullopt.
        const QString none;
        QTest::newRow("saved") << "export"
                               << "write" << u"Backup saved."_s;
        QTest::newRow("save cancelled") << "export"
                                        << "cancel" << none;
        QTest::newRow("save failed") << "export"
                                     << "unwritable" << none;
        QTest::newRow("imported") << "import"
                                  << "backup" << u"Backup imported."_s;
        QTest::newRow("not a backup") << "import"
                                      << "not a backup" << u"Couldn't read the file."_s;
        QTest::newRow("missing file") << "import"
                                      << "missing" << u"Couldn't read the file."_s;
        QTest::newRow("open cancelled") << "import"
                                        << "cancel" << none;
    }
    // Each action replaces the status line; a cancelled or failed save hides the line shown before.
    void backup()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        ShellFixture f;
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        // A line from before, which every outcome replaces.
        f.fileDialogs.setAnswer(dir.filePath(u"earlier.json"_s));
        p.sheet->exportButton()->click();
        QCOMPARE(p.sheet->backupMessage(), std::optional<QString>(u"Backup saved."_s));

        const QString path = dir.filePath(u"chosen.json"_s);
        // No answer plays the user cancelling. The unwritable path lies in directories that don't
        // exist, and opening a file for writing doesn't create them.
        if (file == u"cancel")
            f.fileDialogs.setAnswer(std::nullopt);
        else if (file == u"unwritable")
            f.fileDialogs.setAnswer(dir.filePath(u"no/such/dir/chosen.json"_s));
        else
            f.fileDialogs.setAnswer(path);
        // Made with the model's own format: one shortcut plus its id as a favorite, so the import
        // below has something to bring in.
        if (file == u"backup")
            QVERIFY(writeFile(
                path,
                AppModel::Backup{{custom(u"custom-b"_s, u"From backup"_s, {u"⌃"_s, u"B"_s})}, {u"custom-b"_s}}
                    .toJson()));
        // Well-formed JSON that holds nothing but a list of favorites, so the refusal comes from
        // its content and not from a syntax error.
        if (file == u"not a backup")
            QVERIFY(writeFile(path, "{\"favorites\": []}"));

        (button == u"export" ? p.sheet->exportButton() : p.sheet->importButton())->click();
        QCOMPARE(p.sheet->backupMessage(),
                 expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));
        QCOMPARE(p.sheet->backupStatus()->isVisibleTo(p.sheet), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(p.sheet->backupStatus()->text(), expected);
        if (file == u"write")
            QVERIFY(QFile::exists(path));
        // Only the row with a real backup brings in a shortcut. After a refused, missing or
        // cancelled file the model is as empty as before, and exporting doesn't change it.
        QCOMPARE(f.model->customShortcuts().size(), file == u"backup" ? 1 : 0);
        if (file == u"backup")
            QCOMPARE(p.sheet->customRows().size(), 1);
    }

    // The status line records what an action reported at the time, so it isn't translated along
    // with the rest of the sheet. The next action writes its message in the language then in use.
    void backupMessageKeepsItsLanguage()
    {
        QTemporaryDir dir;
        ShellFixture f;
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        f.fileDialogs.setAnswer(dir.filePath(u"backup.json"_s));
        p.sheet->exportButton()->click();
        QTest::mouseClick(p.sheet->languageControl()->segment(AppLanguage::cs), Qt::LeftButton);
        QCOMPARE(p.sheet->doneButton()->text(), u"Hotovo"_s);
        QCOMPARE(p.sheet->backupStatus()->text(), u"Backup saved."_s);
        // The dialog still answers with the path just exported to, so this reads that backup back
        // in.
        p.sheet->importButton()->click();
        QCOMPARE(p.sheet->backupStatus()->text(), u"Záloha načtena."_s);
        f.fileDialogs.setAnswer(dir.filePath(u"missing.json"_s));
        p.sheet->importButton()->click();
        QCOMPARE(p.sheet->backupStatus()->text(), u"Soubor se nepodařilo načíst."_s);
        // Saves to the path whose import has just failed because nothing was there; a save creates
        // the file.
        p.sheet->exportButton()->click();
        QCOMPARE(p.sheet->backupStatus()->text(), u"Záloha uložena."_s);
    }

    // The group is there only while there are custom shortcuts; a row's delete acts at once.
    void customShortcutRows()
    {
        ShellFixture f;
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        QVERIFY(!p.sheet->customShortcutsGroup()->isVisibleTo(p.sheet));
        QVERIFY(p.sheet->customRows().isEmpty());

        const Shortcut first = custom(u"custom-1"_s, u"<b>Bold</b> & Co"_s, {u"⌃"_s, u"⌥"_s, u"1"_s});
        const Shortcut second =
            custom(u"menu-Text Editor-Wrap-⌃W"_s, u"Wrap"_s, {u"⌃"_s, u"⌥"_s, u"W"_s}, {u"Text Editor"_s});
        // Added through the model while the sheet is open, so the group and its rows have to
        // follow the model's changes.
        f.model->addCustom(first);
        f.model->addCustom(second);
        // Makes the first shortcut a favorite, so that the deletion below can be seen to remove it
        // from the favorites as well.
        f.model->toggleFavorite(first);
        QVERIFY(p.sheet->customShortcutsGroup()->isVisibleTo(p.sheet));
        QCOMPARE(p.sheet->customRows().size(), 2);
        // A copy, because the click on its delete button changes the list it comes from. Later
        // checks fetch the rows afresh.
        const SettingsView::CustomRow row = p.sheet->customRows().first();
        QCOMPARE(row.shortcut, first);
        QCOMPARE(row.title->text(), u"<b>Bold</b> & Co"_s);
        QCOMPARE(row.title->textFormat(), Qt::PlainText);
        QCOMPARE(row.keys->keys(), first.keys());
        QVERIFY(row.keys->isCompact());
        QVERIFY(!row.conflictMark);

        QTest::mouseClick(row.deleteButton, Qt::LeftButton);
        QCOMPARE(f.model->customShortcuts(), QList<Shortcut>{second});
        QVERIFY(!f.model->favorites().contains(first.id()));
        QCOMPARE(p.sheet->customRows().size(), 1);
        QCOMPARE(p.sheet->customRows().first().shortcut, second);

        QTest::mouseClick(p.sheet->customRows().first().deleteButton, Qt::LeftButton);
        QVERIFY(f.model->customShortcuts().isEmpty());
        QVERIFY(!p.sheet->customShortcutsGroup()->isVisibleTo(p.sheet));
        // The old rows go in a later turn, safely after their buttons' clicks.
        QTRY_COMPARE(p.sheet->customShortcutsGroup()->panel()->findChildren<PlainButton *>().size(), 0);
    }

    void conflictMarks_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("en") << AppLanguage::en;
        QTest::newRow("cs") << AppLanguage::cs;
    }
    // A row with a system-wide built-in's keys names it; twins name each other; a row alone never
    // conflicts with itself.
    void conflictMarks()
    {
        QFETCH(AppLanguage, language);
        // The key order differs on purpose: ⌃⌥⇧J and ⇧⌥⌃J are the same combination, as are C⌘ and
        // the built-in's keys. The first row's app doesn't spare it either, since the built-in
        // applies everywhere. The last row's keys occur once and get no mark.
        ShellFixture f({custom(u"custom-copy"_s, u"My copy"_s, {u"C"_s, u"⌘"_s}, {u"Finder"_s}),
                        custom(u"custom-a"_s, u"Twin <a>"_s, {u"⌃"_s, u"⌥"_s, u"⇧"_s, u"J"_s}),
                        custom(u"custom-b"_s, u"Twin <b>"_s, {u"⇧"_s, u"⌥"_s, u"⌃"_s, u"J"_s}),
                        custom(u"custom-alone"_s, u"Alone"_s, {u"⌃"_s, u"⌥"_s, u"⇧"_s, u"Q"_s})});
        Presented<SettingsView> p(*f.model, f.fileDialogs, f.accessibility);
        // Changed after the sheet was built in English, so the marks' help has to be renewed along
        // with the labels.
        ShellFixture::setLanguage(language);
        const QList<SettingsView::CustomRow> &rows = p.sheet->customRows();
        QCOMPARE(rows.size(), 4);
        // Gives an empty string for a row without a mark, so a missing mark fails as a readable
        // comparison instead of a crash.
        const auto help = [&rows](int index) {
            return rows[index].conflictMark ? rows[index].conflictMark->toolTip() : QString();
        };
        const QString copy = builtInTitle(u"copy"_s, language);
        QVERIFY(!copy.isEmpty());
        // Tool tips guess whether they hold markup. The expected text is therefore converted as
        // plain text, which escapes it: "Twin <b>" becomes "Twin &lt;b&gt;".
        const auto asText = [](const QString &help) {
            return Qt::convertFromPlainText(help, Qt::WhiteSpaceNormal);
        };
        QCOMPARE(help(0), asText(SettingsView::conflictHelp(copy)));
        QCOMPARE(help(1), asText(SettingsView::conflictHelp(u"Twin <b>"_s)));
        QCOMPARE(help(2), asText(SettingsView::conflictHelp(u"Twin <a>"_s)));
        QVERIFY(!rows[3].conflictMark);
        // The title goes into the help as text, markup and all.
        QVERIFY2(help(1).contains(u"Twin &lt;b&gt;"_s), qPrintable(help(1)));
        QCOMPARE(SettingsView::conflictHelp(copy),
                 language == AppLanguage::en ? u"Conflicts with “Copy”."_s : u"Koliduje s „Kopírovat“."_s);

        // Deleting one twin clears the other's mark.
        QTest::mouseClick(rows[2].deleteButton, Qt::LeftButton);
        // What remains is the copy, "Twin <a>" and the lone row, in that order, so index 1 is the
        // twin that stayed.
        QCOMPARE(p.sheet->customRows().size(), 3);
        QVERIFY(!p.sheet->customRows()[1].conflictMark);
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "1.0"
                              << "7" << u"Kavrino 1.0 (7)"_s;
        QTest::newRow("no build number") << "1.0"
                                         << "" << u"Kavrino 1.0 (?)"_s;
        QTest::newRow("neither") << ""
                                 << "" << u"Kavrino ? (?)"_s;
    }
    // Each part that is empty is replaced by a question mark on its own, so version "1.0" without
    // a build number ends in "1.0 (?)". The function is static and needs no sheet.
    void versionLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, expected);
        QCOMPARE(SettingsView::versionLabel(version, build), expected);
    }

    // The line of this build: the project's version, and its build number when one is set.
    void versionLineOfThisBuild()
    {
        ShellFixture f;
        SettingsView sheet(*f.model, f.fileDialogs, f.accessibility);
        const QString version = QStringLiteral(KAVRINO_VERSION);
        // Requires three numbers, so 1.2.3 matches and 1.0 doesn't. The build number has no such
        // check, since it may be empty.
        QVERIFY(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+$"_s).match(version).hasMatch());
        QCOMPARE(sheet.versionLine()->text(),
                 SettingsView::versionLabel(version, QStringLiteral(KAVRINO_BUILD_NUMBER)));
        // The comparison before it uses versionLabel() for the expected value; this one pins the
        // text itself, up to the opening bracket.
        QVERIFY(sheet.versionLine()->text().startsWith(u"Kavrino "_s + version + u" ("_s));
    }
};

// The macro supplies main() with an application object that widgets need. The moc output is
// included after it because a class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
