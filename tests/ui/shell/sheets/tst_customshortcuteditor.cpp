#include "SheetTestSupport.h"
#include "ui/shell/ShellFixture.h"

#include "model/ShortcutLimits.h"
#include "ui/common/KeyCaps.h"
#include "ui/shell/sheets/CustomShortcutEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// QTest::addColumn and QFETCH pass table cells by meta type, so the enum needs one to be a column
// of its own.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// The step separator is also a token in the parsed list, so it serves both in expected results and
// for joining steps into typed input.
const QString kArrow = u"→"_s;

// Replaces the text of all four fields; an app or detail left out clears its field. The category
// stays as it was. setText() emits textChanged but not textEdited, so the preview, the warning and
// the Add button have to follow the former.
void type(CustomShortcutEditor &editor, const QString &title, const QString &keys, const QString &app = {},
          const QString &detail = {})
{
    editor.titleField()->setText(title);
    editor.keysField()->setText(keys);
    editor.appField()->setText(app);
    editor.detailField()->setText(detail);
}

}  // namespace

// A slot with a _data twin runs once per row, and init() runs before each of these runs. No test
// relies on shortcuts saved by another one.
class TestCustomShortcutEditor : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before the first init(), since setting the language may write to the standard
    // store.
    void initTestCase() { ShellFixture::installLanguageStore(); }
    // Several tests switch the language and leave it so. Without the reset, the English texts
    // expected elsewhere would depend on the order of the tests.
    void init() { ShellFixture::setLanguage(AppLanguage::en); }

    // The grammar in examples: a plus parts the keys of a step, an arrow parts the steps, blanks
    // around a key go, and empty pieces vanish. An arrow survives only between two steps that both
    // have keys.
    void parsedKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("blanks around") << u"  ⌥ + ⌘ + K  "_s << QStringList{u"⌥"_s, u"⌘"_s, u"K"_s};
        QTest::newRow("two steps") << u"⌘+K → ⌘+C"_s << QStringList{u"⌘"_s, u"K"_s, kArrow, u"⌘"_s, u"C"_s};
        QTest::newRow("doubled plus") << u"⌘++K"_s << QStringList{u"⌘"_s, u"K"_s};
        QTest::newRow("arrows at both ends") << u"→⌘+K→"_s << QStringList{u"⌘"_s, u"K"_s};
        // The middle step holds no key, so it disappears together with one of its arrows: three
        // typed steps become two, giving five tokens instead of two arrows in a row.
        QTest::newRow("separator-only step")
            << u"⌘+K → + → ⌘+C"_s << QStringList{u"⌘"_s, u"K"_s, kArrow, u"⌘"_s, u"C"_s};
        // Two adjacent arrows enclose an empty step, which is dropped the same way.
        QTest::newRow("arrows in a row")
            << u"⌘+K →→ ⌘+C"_s << QStringList{u"⌘"_s, u"K"_s, kArrow, u"⌘"_s, u"C"_s};
        QTest::newRow("lone plus") << u"+"_s << QStringList{};
        QTest::newRow("lone arrow") << kArrow << QStringList{};
        QTest::newRow("blanks only") << u" \t "_s << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        // Key names are neither upper-cased nor turned into symbols.
        QTest::newRow("kept as typed") << u"cmd+k"_s << QStringList{u"cmd"_s, u"k"_s};
        // Blanks are cut only at the ends of a key, so "Page Up" stays one token, and the
        // modifiers are not sorted.
        QTest::newRow("inner space and order kept")
            << u"⌘ + ⌃ + Page Up"_s << QStringList{u"⌘"_s, u"⌃"_s, u"Page Up"_s};
        // Line breaks count as blanks around a key, although a title made of one counts as filled
        // in canAdd.
        QTest::newRow("line breaks trimmed") << u"\n⌃+\nA\n"_s << QStringList{u"⌃"_s, u"A"_s};
    }
    void parsedKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, tokens);
        // The parser is static, so it is checked first without a sheet; the widget then has to
        // agree with it.
        QCOMPARE(CustomShortcutEditor::parsedKeys(typed), tokens);

        // The preview shows the same tokens, and only while there are any.
        ShellFixture f;
        CustomShortcutEditor editor(*f.model);
        // isVisible() is false for the children of a hidden window, so without this the rows that
        // have tokens would fail on the preview.
        editor.show();
        editor.keysField()->setText(typed);
        QCOMPARE(editor.keyPreview()->keys(), tokens);
        QCOMPARE(editor.keyPreview()->isVisible(), !tokens.isEmpty());
    }

    // Each row departs from a valid form in one respect, so that a wrong result points to one
    // rule. The length limits are inclusive: exactly the limit passes, one character more fails.
    void canAdd_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("enabled");
        const QString keys = u"⌘+K"_s;
        QTest::newRow("title and keys") << u"Mine"_s << keys << ""
                                        << "" << true;
        QTest::newRow("no title") << "" << keys << ""
                                  << "" << false;
        QTest::newRow("spaces only") << u"   "_s << keys << ""
                                     << "" << false;
        // Other kinds of white space leave a title blank too, not just the plain space.
        QTest::newRow("tab and no-break space") << u"\t\u00A0 "_s << keys << ""
                                                << "" << false;
        // The exception to the blank rule: this title is a single line break and still lets Add
        // through.
        QTest::newRow("a line break is no blank") << u"\n"_s << keys << ""
                                                  << "" << true;
        QTest::newRow("title with spaces around") << u"  Mine  "_s << keys << ""
                                                  << "" << true;
        QTest::newRow("no keys") << u"Mine"_s << ""
                                 << ""
                                 << "" << false;
        // Nothing but separators parses to an empty list, which is the same as typing no keys.
        QTest::newRow("separators only") << u"Mine"_s << u"+ → +"_s << ""
                                         << "" << false;
        // ⌘+C is taken already, as conflictWarning shows, yet that only warns.
        QTest::newRow("conflict doesn't block") << u"Mine"_s << u"⌘+C"_s << u"Finder"_s << "" << true;
        QTest::newRow("longest title") << QString(ShortcutLimits::kTitleLength, u'T') << keys << ""
                                       << "" << true;
        QTest::newRow("title too long") << QString(ShortcutLimits::kTitleLength + 1, u'T') << keys << ""
                                        << "" << false;
        // The limit applies to each token by itself, here to the only one.
        QTest::newRow("longest token") << u"Mine"_s << QString(ShortcutLimits::kKeyTokenLength, u'K') << ""
                                       << "" << true;
        QTest::newRow("token too long")
            << u"Mine"_s << QString(ShortcutLimits::kKeyTokenLength + 1, u'K') << ""
            << "" << false;
        // 16 steps of one key each are 31 tokens with the arrows; 17 are 33.
        QTest::newRow("most tokens") << u"Mine"_s << QStringList(16, u"K"_s).join(kArrow) << ""
                                     << "" << true;
        QTest::newRow("too many tokens") << u"Mine"_s << QStringList(17, u"K"_s).join(kArrow) << ""
                                         << "" << false;
        // App and description may be empty, but once filled they are held to their own limits.
        QTest::newRow("app too long")
            << u"Mine"_s << keys << QString(ShortcutLimits::kAppNameLength + 1, u'A') << "" << false;
        QTest::newRow("description too long")
            << u"Mine"_s << keys << "" << QString(ShortcutLimits::kDetailLength + 1, u'D') << false;
        QTest::newRow("longest description")
            << u"Mine"_s << keys << "" << QString(ShortcutLimits::kDetailLength, u'D') << true;
    }
    // Asks the same question three times: of the static rule, of the button, and of the Return
    // key. A change that lets one of them drift from the others fails here.
    void canAdd()
    {
        QFETCH(QString, title);
        QFETCH(QString, keys);
        QFETCH(QString, app);
        QFETCH(QString, detail);
        QFETCH(bool, enabled);
        QCOMPARE(CustomShortcutEditor::canAdd(title, CustomShortcutEditor::parsedKeys(keys), app, detail),
                 enabled);

        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        type(*p.sheet, title, keys, app, detail);
        QCOMPARE(p.sheet->addButton()->isEnabled(), enabled);
        // Return acts as Add, and only when Add may.
        QSignalSpy finished(p.sheet, &QDialog::finished);
        // Return is sent to a text field, where the user's focus is while typing, and not to the
        // button itself.
        p.sheet->titleField()->setFocus();
        QTest::keyClick(p.sheet->titleField(), Qt::Key_Return);
        // For a refused form the sheet has to stay open, and the next check makes sure that
        // nothing was stored behind it.
        QCOMPARE(finished.count(), enabled ? 1 : 0);
        QCOMPARE(f.model->customShortcuts().size(), enabled ? 1 : 0);
    }

    // What Add stores: the fields as typed, the default description in the language of the
    // moment, a fresh upper-case id.
    void save_data()
    {
        // The columns apps and storedDetail hold the expected results; the ones before them are
        // the input.
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<QString>("storedDetail");
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        // Only an empty description is replaced by the default one, and an empty app field gives
        // an empty list, not a list with an empty name.
        QTest::newRow("default description, en") << en << u"Mine"_s << ""
                                                 << "" << QStringList{} << u"Custom keyboard shortcut."_s;
        QTest::newRow("default description, cs") << cs << u"Mine"_s << ""
                                                 << "" << QStringList{} << u"Vlastní klávesová zkratka."_s;
        QTest::newRow("app as typed")
            << en << u"Mine"_s << u"Finder"_s << u"Mine."_s << QStringList{u"Finder"_s} << u"Mine."_s;
        // The app isn't trimmed before it is stored, so one space counts as a name.
        QTest::newRow("app of one space")
            << en << u"Mine"_s << u" "_s << u"Mine."_s << QStringList{u" "_s} << u"Mine."_s;
        // Two spaces are not empty, so the default description stays out and the spaces are
        // stored.
        QTest::newRow("title and description untrimmed")
            << cs << u"  Mine  "_s << "" << u"  "_s << QStringList{} << u"  "_s;
    }
    void save()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, title);
        QFETCH(QString, app);
        QFETCH(QString, detail);
        QFETCH(QStringList, apps);
        QFETCH(QString, storedDetail);
        // Set before the click, because the default description is taken in the language current
        // when Add is pressed.
        ShellFixture::setLanguage(language);
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        type(*p.sheet, title, u"⌃ + ⌥ + K → Space"_s, app, detail);
        // The position in the list equals the number of the category, which texts() checks item by
        // item. Index 6, the last of the seven, is therefore expected as profi below.
        p.sheet->categoryPicker()->setCurrentIndex(6);
        // A spy counts only what is emitted after its creation, so it has to exist before the
        // click.
        QSignalSpy finished(p.sheet, &QDialog::finished);
        QTest::mouseClick(p.sheet->addButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        // The argument of finished() is the dialog's result code, which tells adding from
        // cancelling.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));

        QCOMPARE(f.model->customShortcuts().size(), 1);
        const Shortcut saved = f.model->customShortcuts().first();
        QCOMPARE(saved.title(), title);
        // The parsed tokens are stored, not the typed line: four keys in two steps, with the arrow
        // between them as the fifth token.
        QCOMPARE(saved.keys(), (QStringList{u"⌃"_s, u"⌥"_s, u"K"_s, kArrow, u"Space"_s}));
        QCOMPARE(saved.category(), Shortcut::Category::profi);
        QCOMPARE(saved.apps(), apps);
        QCOMPARE(saved.detail(), storedDetail);
        // The prefix, then groups of 8, 4, 4, 4 and 12 hexadecimal digits. The match is
        // case-sensitive, so an id in lower case fails.
        static const QRegularExpression id(
            u"^custom-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
        QVERIFY2(id.match(saved.id()).hasMatch(), qPrintable(saved.id()));
        // Stored, as after a restart.
        const auto stored = Shortcut::arrayFromJson(
            f.preferences.object(QString::fromLatin1(AppModel::kCustomShortcutsKey)).toByteArray());
        // QVERIFY leaves the test when it fails, so the dereference on the next line is reached
        // only with a value.
        QVERIFY(stored);
        QCOMPARE(*stored, QList<Shortcut>{saved});

        // The description keeps its language.
        ShellFixture::setLanguage(language == AppLanguage::en ? AppLanguage::cs : AppLanguage::en);
        // The default description was stored as text and is not looked up again on display: saved
        // in English, it still reads "Custom keyboard shortcut." after the switch to Czech.
        QCOMPARE(f.model->customShortcuts().first().detail(), storedDetail);
    }

    // A store that cannot be written keeps the sheet open with what was typed, and says so.
    void failedSaveKeepsTheSheet()
    {
        ShellFixture::setLanguage(AppLanguage::en);
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        type(*p.sheet, u"Mine"_s, u"⌘ + K"_s, QString(), QString());
        // Turned on only after the fixture and the sheet are set up, so the write that fails is
        // the one made by Add.
        f.preferences.setFailWrites(true);
        QSignalSpy finished(p.sheet, &QDialog::finished);
        QTest::mouseClick(p.sheet->addButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 0);
        // The model must not keep a shortcut that the store refused, or it would be gone after a
        // restart.
        QVERIFY(f.model->customShortcuts().isEmpty());
        QVERIFY(p.sheet->saveFailureLabel()->isVisible());
        QCOMPARE(p.sheet->saveFailureLabel()->text(), u"The shortcut couldn't be saved."_s);

        f.preferences.setFailWrites(false);
        // The second click uses the same sheet without typing again, so it succeeds only if the
        // fields kept their text. A count of one also shows that the failed attempt left no entry
        // behind.
        QTest::mouseClick(p.sheet->addButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.model->customShortcuts().size(), 1);
    }

    // Equal title and keys are no reason to refuse or merge: the id alone tells the two shortcuts
    // apart.
    void twoSavesTwoIds()
    {
        ShellFixture f;
        for (int i = 0; i < 2; ++i) {
            // Declared inside the loop, so the first sheet is destroyed before the second one is
            // built over the same model.
            Presented<CustomShortcutEditor> p(*f.model);
            type(*p.sheet, u"Same"_s, u"⌃+⌥+S"_s);
            QTest::mouseClick(p.sheet->addButton(), Qt::LeftButton);
        }
        const QList<Shortcut> saved = f.model->customShortcuts();
        QCOMPARE(saved.size(), 2);
        QVERIFY(saved[0].id() != saved[1].id());
        QCOMPARE(saved[0].title(), saved[1].title());
    }

    void cancelSavesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelSavesNothing()
    {
        QFETCH(bool, escape);
        ShellFixture f;
        // Taken as a baseline after the fixture is built, so writes made while the model loads
        // don't count against the sheet.
        const int writes = f.preferences.writeCount();
        Presented<CustomShortcutEditor> p(*f.model);
        type(*p.sheet, u"Mine"_s, u"⌘+K"_s, u"Finder"_s, u"Mine."_s);
        QSignalSpy finished(p.sheet, &QDialog::finished);
        // Escape goes to a text field, so it has to close the sheet even while the focus is in the
        // form.
        if (escape)
            QTest::keyClick(p.sheet->keysField(), Qt::Key_Escape);
        else
            QTest::mouseClick(p.sheet->cancelButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(f.model->customShortcuts().isEmpty());
        QCOMPARE(f.preferences.writeCount(), writes);

        // A new presentation starts empty.
        CustomShortcutEditor next(*f.model);
        // The new editor shares the model with the cancelled one, so a draft kept there would show
        // up here.
        for (QLineEdit *field : {next.titleField(), next.keysField(), next.appField(), next.detailField()})
            QVERIFY(field->text().isEmpty());
        QCOMPARE(next.categoryPicker()->currentData().toInt(), int(Shortcut::Category::zaklady));
    }

    // An empty english column means that no warning is expected. The other rows meet shortcuts
    // that the model has from the start, as the fixture adds none.
    void conflictWarning_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("czech");
        // Naming an app doesn't avoid a clash with a shortcut that applies system-wide.
        QTest::newRow("system-wide, any app") << u"⌘+C"_s << u"Finder"_s << u"Copy"_s << u"Kopírovat"_s;
        QTest::newRow("no app") << u"⌘ + C"_s << "" << u"Copy"_s << u"Kopírovat"_s;
        // Chords are compared without regard to the order in which the keys were typed.
        QTest::newRow("other order") << u"⇧+⌘+3"_s << "" << u"Capture Whole Screen"_s
                                     << u"Vyfotit celou obrazovku"_s;
        QTest::newRow("unused keys") << u"⌃+⌥+⇧+Q"_s << ""
                                     << ""
                                     << "";
        // Its tokens are ⌘, the arrow and C. The arrow makes it two steps, so it doesn't match the
        // chord ⌘+C.
        QTest::newRow("a sequence is no chord") << u"⌘ → C"_s << ""
                                                << ""
                                                << "";
    }
    // The warning names the other shortcut in the language of the moment and never blocks Add.
    void conflictWarning()
    {
        QFETCH(QString, keys);
        QFETCH(QString, app);
        QFETCH(QString, english);
        QFETCH(QString, czech);
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        type(*p.sheet, u"Mine"_s, keys, app);
        QCOMPARE(p.sheet->conflictWarning()->isVisible(), !english.isEmpty());
        if (!english.isEmpty()) {
            QCOMPARE(p.sheet->conflictLabel()->text(),
                     u"This combination is already used by “"_s + english + u"”."_s);
            // Switched while the warning is on view: both the sentence and the name of the other
            // shortcut have to change without any typing.
            ShellFixture::setLanguage(AppLanguage::cs);
            QCOMPARE(p.sheet->conflictLabel()->text(), u"Tuhle kombinaci už používá „"_s + czech + u"“."_s);
            // The label can contain a title typed by the user, and plain text keeps Qt from
            // reading markup in it.
            QCOMPARE(p.sheet->conflictLabel()->textFormat(), Qt::PlainText);
        }
        QVERIFY(p.sheet->addButton()->isEnabled());
        QTest::mouseClick(p.sheet->addButton(), Qt::LeftButton);
        QCOMPARE(f.model->customShortcuts().size(), 1);
    }

    // Another custom shortcut counts too, and the warning goes when the keys change.
    void conflictWithACustomShortcut()
    {
        // Given to the fixture, so it is in the store before the model loads. The title holds tags
        // to check that the warning shows them literally.
        ShellFixture f({Shortcut(u"custom-x"_s, u"<i>Mine</i>"_s, {u"⌃"_s, u"⌥"_s, u"X"_s},
                                 Shortcut::Category::profi, {u"Finder"_s}, u"Mine."_s)});
        Presented<CustomShortcutEditor> p(*f.model);
        // The same chord in another order, but for Safari, while the existing shortcut belongs to
        // Finder. Different apps don't clash.
        type(*p.sheet, u"Other"_s, u"⌥+⌃+X"_s, u"Safari"_s);
        QVERIFY(!p.sheet->conflictWarning()->isVisible());
        // Blanks around the app are ignored when looking for a conflict, though the app is stored
        // as typed.
        p.sheet->appField()->setText(u" Finder "_s);
        QVERIFY(p.sheet->conflictWarning()->isVisible());
        QCOMPARE(p.sheet->conflictLabel()->text(), u"This combination is already used by “<i>Mine</i>”."_s);
        p.sheet->keysField()->setText(u"⌥+⌃+Y"_s);
        QVERIFY(!p.sheet->conflictWarning()->isVisible());
    }

    // The labels stand in the order in which the sheet creates them, and the categories in the
    // order of their numbers. The first label is also the expected window title.
    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("English") << AppLanguage::en
                                 << QStringList{u"Add Custom Shortcut"_s,
                                                u"Title"_s,
                                                u"Keys (separate with + and → for steps)"_s,
                                                u"Category"_s,
                                                u"App (optional)"_s,
                                                u"Description"_s}
                                 << QStringList{u"e.g. ⌥ + ⌘ + K or ⌘+K → ⌘+C"_s, u"e.g. Finder"_s}
                                 << QStringList{u"Cancel"_s, u"Add"_s}
                                 << QStringList{u"Basics"_s,   u"Text"_s,        u"Windows & Apps"_s,
                                                u"Finder"_s,   u"Screenshots"_s, u"Browser"_s,
                                                u"Pro Tools"_s};
        QTest::newRow("Czech")
            << AppLanguage::cs << QStringList{u"Přidat vlastní zkratku"_s,
                                              u"Název"_s,
                                              u"Klávesy (oddělte + a → pro krok)"_s,
                                              u"Kategorie"_s,
                                              u"Aplikace (volitelné)"_s,
                                              u"Popis"_s}
            << QStringList{u"např. ⌥ + ⌘ + K nebo ⌘+K → ⌘+C"_s, u"např. Finder"_s}
            << QStringList{u"Zrušit"_s, u"Přidat"_s}
            << QStringList{u"Základy"_s,          u"Text"_s,      u"Okna a aplikace"_s,       u"Finder"_s,
                           u"Snímky obrazovky"_s, u"Prohlížeč"_s, u"Profesionální nástroje"_s};
    }
    // Every text, relabelled at once on a switch; at the fixed size nothing is cut, with the
    // preview and the warning shown.
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, categories);
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        QVERIFY(QTest::qWaitForWindowExposed(p.sheet));
        // Picked before the language changes, to show later that relabelling the items keeps the
        // selection.
        p.sheet->categoryPicker()->setCurrentIndex(2);
        ShellFixture::setLanguage(language);

        QStringList shown;
        // The warning and the failure message are labels too, but hidden while the form is empty,
        // so the visible ones are just the title and the captions.
        for (QLabel *label : p.sheet->findChildren<QLabel *>()) {
            if (label->isVisible())
                shown.append(label->text());
        }
        QCOMPARE(shown, labels);
        QCOMPARE(p.sheet->windowTitle(), labels.first());
        QCOMPARE(p.sheet->keysField()->placeholderText(), prompts[0]);
        QCOMPARE(p.sheet->appField()->placeholderText(), prompts[1]);
        QVERIFY(p.sheet->titleField()->placeholderText().isEmpty());
        QVERIFY(p.sheet->detailField()->placeholderText().isEmpty());
        QCOMPARE(p.sheet->cancelButton()->text(), buttons[0]);
        QCOMPARE(p.sheet->addButton()->text(), buttons[1]);
        QStringList items;
        for (int i = 0; i < p.sheet->categoryPicker()->count(); ++i) {
            items.append(p.sheet->categoryPicker()->itemText(i));
            // save() picks a category by its position and relies on this equality.
            QCOMPARE(p.sheet->categoryPicker()->itemData(i).toInt(), i);
        }
        QCOMPARE(items, categories);
        QCOMPARE(p.sheet->categoryPicker()->currentIndex(), 2);

        QCOMPARE(p.sheet->size(), QSize(500, 390));
        // Layout changes are handled through posted events, so the sizes are measured only after
        // these have run.
        QCoreApplication::processEvents();
        QStringList clipped = clippedTexts(*p.sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"\n")));
        // A chord already in use brings up the warning and the preview together, which leaves the
        // least room for the form at its fixed size.
        type(*p.sheet, u"Emoji"_s, u"⌃ + ⌘ + Space"_s, u"Finder"_s);
        QVERIFY(p.sheet->conflictWarning()->isVisible());
        QVERIFY(p.sheet->keyPreview()->isVisible());
        QCoreApplication::processEvents();
        clipped = clippedTexts(*p.sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"\n")));
        // The whole form is in view, with nothing to scroll.
        QCOMPARE(p.sheet->findChild<QScrollArea *>()->verticalScrollBar()->maximum(), 0);
    }

    void focusRunsDownTheForm()
    {
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        // Without an active window there is no focus widget to follow.
        QVERIFY(QTest::qWaitForWindowActive(p.sheet));
        // Title and keys are filled so that Add is enabled. Tab skips disabled widgets, and the
        // chain would then never reach its last member.
        type(*p.sheet, u"Mine"_s, u"⌘+K"_s);
        const QList<QWidget *> chain{p.sheet->titleField(), p.sheet->keysField(),   p.sheet->categoryPicker(),
                                     p.sheet->appField(),   p.sheet->detailField(), p.sheet->cancelButton(),
                                     p.sheet->addButton()};
        // Retries for a while, since the focus may arrive a little after the window becomes
        // active.
        QTRY_COMPARE(QApplication::focusWidget(), chain.first());
        for (QWidget *next : chain.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Return is Add also after the focus passed over it to Cancel.
        p.sheet->cancelButton()->setFocus();
        QSignalSpy finished(p.sheet, &QDialog::finished);
        // A focused button could take Return as its own click. One stored shortcut proves that Add
        // ran, as Cancel would also have emitted finished() once.
        QTest::keyClick(p.sheet->cancelButton(), Qt::Key_Return);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.model->customShortcuts().size(), 1);
    }

    // Input past the limits is not even checked for conflicts: the check normalises the text.
    void keysPastTheLimitsAreNotChecked()
    {
        ShellFixture f;
        Presented<CustomShortcutEditor> p(*f.model);
        // Two tokens, ⌘ and one that is a character too long.
        type(*p.sheet, u"Mine"_s, u"⌘+"_s + QString(ShortcutLimits::kKeyTokenLength + 1, u'C'));
        QVERIFY(!p.sheet->conflictWarning()->isVisible());
        QVERIFY(!p.sheet->addButton()->isEnabled());
        // The same sheet with keys inside the limits: the warning returns, so its absence before
        // was due to the length.
        p.sheet->keysField()->setText(u"⌘+C"_s);
        QVERIFY(p.sheet->conflictWarning()->isVisible());
        // The keys still clash, but an app name past its limit stops the check as well.
        p.sheet->appField()->setText(QString(ShortcutLimits::kAppNameLength + 1, u'A'));
        QVERIFY(!p.sheet->conflictWarning()->isVisible());
        QVERIFY(!p.sheet->addButton()->isEnabled());
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCustomShortcutEditor)
#include "tst_customshortcuteditor.moc"
