// Shows the library window's top bar with the import menu and one of its sheets over it, for
// looking at on a display (not a test):
//   sheets_demo [--sheet settings|add|onboarding|none] [--lang cs|en] [--custom N] [--conflicts]
//               [--answer PATH] [--click export|import|login|accessibility] [--login-fails TEXT]
//               [--name T] [--keys K] [--app A] [--detail D] [--importing] [--progress C/T]
//               [--open-menu] [--scroll-end] [--grab FILE]
// Without --answer the backup buttons open the real file dialogs.
#include "ShellFixture.h"

#include "ui/common/AppBackdrop.h"
#include "ui/common/Theme.h"
#include "ui/library/LibraryView.h"
#include "ui/shell/AccessibilityNotice.h"
#include "ui/shell/ImportMenu.h"
#include "ui/shell/QtFileDialogs.h"
#include "ui/shell/sheets/CustomShortcutEditor.h"
#include "ui/shell/sheets/OnboardingView.h"
#include "ui/shell/sheets/SettingsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The conflicting rows come first, then the numbered ones, so a count of 12 with conflicts gives
// 15. The digit in the keys is i % 10: beyond ten rows the combinations repeat, and rows 0 and 10
// both get ⌃⌥0. A count of zero adds no numbered rows.
QList<Shortcut> demoShortcuts(int count, bool conflicts)
{
    QList<Shortcut> shortcuts;
    if (conflicts) {
        // The keys of the built-in "Copy", and two rows that share keys no built-in uses.
        shortcuts.append(Shortcut(u"custom-copy"_s, u"My copy"_s, {u"⌘"_s, u"C"_s},
                                  Shortcut::Category::zaklady, {}, u"Copies."_s));
        for (int i = 0; i < 2; ++i)
            shortcuts.append(Shortcut(u"custom-twin-%1"_s.arg(i), u"Twin <b>%1</b> & Co"_s.arg(i),
                                      {u"⌃"_s, u"⌥"_s, u"⇧"_s, u"J"_s}, Shortcut::Category::profi, {},
                                      u"Twin."_s));
    }
    for (int i = 0; i < count; ++i)
        shortcuts.append(Shortcut(u"custom-%1"_s.arg(i), u"Imported menu item %1"_s.arg(i),
                                  {u"⌃"_s, u"⌥"_s, QString::number(i % 10)}, Shortcut::Category::zaklady,
                                  {u"Text Editor"_s}, u"From a menu."_s));
    return shortcuts;
}

}  // namespace

// Everything is set up before the event loop starts, and the rest hangs on timers: the sheet opens
// at 100 ms, clicks and the import menu follow at 400, scrolling at 600 and the picture at 800.
// The order matters, since each step relies on the ones before it being visible.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ShellFixture::installLanguageStore();

    QCommandLineParser parser;
    parser.addOptions({
        {"sheet", "sheet to show", "settings|add|onboarding|none", "settings"},
        {"lang", "UI language", "cs|en", "en"},
        {"custom", "imported shortcuts to add", "n", "0"},
        {"conflicts", "add custom shortcuts that conflict"},
        {"answer", "path the file dialogs give", "path"},
        {"click", "button to press once shown", "export|import|login|accessibility"},
        {"login-fails", "error text of the login items", "text"},
        {"name", "editor title", "text"},
        {"keys", "editor keys", "text"},
        {"app", "editor app", "text"},
        {"detail", "editor description", "text"},
        {"importing", "an import of the active app runs"},
        {"progress", "an import of all apps is at", "C/T"},
        {"open-menu", "open the import menu"},
        {"scroll-end", "scroll the settings to their end"},
        {"grab", "save a picture of the sheet and quit", "file"},
    });
    // Ends the program with a message when it meets an unknown option.
    parser.process(app);
    // Anything but "cs" means English. It is set before the widgets are made, since the window's
    // title label below gets its text once.
    ShellFixture::setLanguage(parser.value("lang") == u"cs" ? AppLanguage::cs : AppLanguage::en);

    // Declared ahead of the window and so destroyed after it, which keeps the model alive for the
    // views that use it. A count that isn't a number is read as 0.
    ShellFixture fixture(demoShortcuts(parser.value("custom").toInt(), parser.isSet("conflicts")));
    AppModel &model = *fixture.model;
    fixture.workspace.activate({u"Text Editor"_s, 77, true});
    // Without permission a click on the accessibility button brings up the notice.
    fixture.accessibility.setTrusted(false);
    AccessibilityNotice notice(fixture.accessibility);
    if (parser.isSet("login-fails"))
        fixture.fakeLoginItems.setFailure(parser.value("login-fails"));
    // Real and prepared dialogs share one interface, so the sheet takes either through the
    // pointer. Both objects outlive the window that owns the sheet.
    QtFileDialogs realDialogs;
    FileDialogs *dialogs = &realDialogs;
    if (parser.isSet("answer")) {
        fixture.fileDialogs.setAnswer(parser.value("answer"));
        dialogs = &fixture.fileDialogs;
    }

    AppBackdrop window;
    window.setWindowTitle(u"Kavrino"_s);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topBar = new QHBoxLayout;
    topBar->setContentsMargins(22, 0, 22, 0);
    topBar->setSpacing(10);
    auto *title = new QLabel(tr2(u"Library"_s, u"Knihovna"_s));
    title->setFont(Theme::roundedFont(24, QFont::Bold));
    topBar->addWidget(title);
    topBar->addStretch(1);
    auto *importMenu = new ImportMenu(model);
    topBar->addWidget(importMenu);
    auto *topBarHost = new QWidget;
    topBarHost->setFixedHeight(66);
    topBarHost->setLayout(topBar);
    column->addWidget(topBarHost);
    column->addWidget(new LibraryView(model), 1);
    window.resize(980, 650);
    window.move(0, 0);
    window.show();

    if (parser.isSet("importing"))
        model.setImporting(true);
    // "3/12" means 3 of 12. A missing part counts as 0, so "5" gives 5 of 0. The option also
    // starts the import, so --importing isn't needed with it.
    if (parser.isSet("progress")) {
        const QStringList counts = parser.value("progress").split(u'/');
        model.setImporting(true);
        model.setImportProgress(AppModel::ImportProgress{counts.value(0).toInt(), counts.value(1).toInt()});
    }

    // A word that matches none of the branches, such as "none", leaves the pointer null and shows
    // the window alone.
    const QString which = parser.value("sheet");
    Sheet *sheet = nullptr;
    if (which == u"settings") {
        sheet = new SettingsView(model, *dialogs, fixture.accessibility, &window);
    } else if (which == u"add") {
        auto *editor = new CustomShortcutEditor(model, &window);
        editor->titleField()->setText(parser.value("name"));
        editor->keysField()->setText(parser.value("keys"));
        editor->appField()->setText(parser.value("app"));
        editor->detailField()->setText(parser.value("detail"));
        sheet = editor;
    } else if (which == u"onboarding") {
        sheet = new OnboardingView(&window);
    }
    if (sheet) {
        // Deletion waits for the event loop, because the sheet is still in the middle of its own
        // signal here.
        QObject::connect(sheet, &QDialog::finished, &window, [sheet] { sheet->deleteLater(); });
        // With the sheet as context the timer is dropped if the sheet goes first. open() returns
        // at once, unlike exec(), so the later timers keep running.
        QTimer::singleShot(100, sheet, [sheet] { sheet->open(); });
    }

    // The cast gives null for another sheet and for none at all, so --click has no effect there.
    if (auto *settings = qobject_cast<SettingsView *>(sheet); settings && parser.isSet("click")) {
        const QString button = parser.value("click");
        QTimer::singleShot(400, settings, [settings, button] {
            if (button == u"export")
                settings->exportButton()->click();
            else if (button == u"import")
                settings->importButton()->click();
            else if (button == u"login")
                settings->launchAtLoginToggle()->click();
            else if (button == u"accessibility")
                settings->accessibilityButton()->click();
        });
    }
    if (auto *settings = qobject_cast<SettingsView *>(sheet); settings && parser.isSet("scroll-end")) {
        // Runs after the click, so a status line that it brought up already counts towards the
        // maximum read here.
        QTimer::singleShot(600, settings, [settings] {
            QScrollBar *bar = settings->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    }
    if (parser.isSet("open-menu"))
        QTimer::singleShot(400, importMenu, [importMenu] { importMenu->showMenu(); });
    if (parser.isSet("grab")) {
        const QString file = parser.value("grab");
        // Comes last, so the picture includes what the other options did; quitting then ends
        // exec() below.
        QTimer::singleShot(800, &window, [&window, sheet, file] {
            QWidget *target = sheet ? static_cast<QWidget *>(sheet) : &window;
            // An alert is a window of its own and wouldn't appear in a picture of the sheet, so it
            // is taken instead when one is open.
            if (auto *settings = qobject_cast<SettingsView *>(sheet); settings && settings->alert())
                target = settings->alert();
            target->grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
