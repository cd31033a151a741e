// Shows the cheat sheet page over a real application state, as the main window will, for looking
// at on a display; its export sheet opens over this window:
//   sticker_page_demo [--lang cs|en] [--size WxH] [--sheet] [--select wallet|a4|usLetter]
//                     [--custom]
#include "ui/library/LibraryFixture.h"

#include "ui/common/AppBackdrop.h"
#include "ui/learning/CheatSheetExportSheet.h"
#include "ui/learning/StickerView.h"
#include "ui/shell/QtFileDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QVBoxLayout>

// Opens the cheat sheet page in a bare window over a LibraryFixture, without LearningDemo's
// sidebar and title. Options are parsed first, since they choose the language and the shortcuts
// the fixture is built with; the page then works on that fixture's model. With --sheet, a timer
// opens the export sheet once the event loop runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LibraryFixture::installLanguageStore();

    QCommandLineParser parser;
    parser.addOptions({
        {"lang", "UI language", "cs|en", "en"},
        {"size", "window size", "WxH", "749x650"},
        {"sheet", "open the export sheet"},
        {"select", "format to select in the sheet", "raw value"},
        {"custom", "add a custom shortcut with the id of an essential"},
    });
    parser.process(app);
    LibraryFixture::setLanguage(parser.value("lang") == u"cs" ? AppLanguage::cs : AppLanguage::en);

    QList<Shortcut> custom;
    if (parser.isSet("custom"))
        custom.append(Shortcut(QStringLiteral("copy"), QStringLiteral("My own copy"),
                               {QStringLiteral("⌃"), QStringLiteral("C")}, Shortcut::Category::zaklady, {},
                               QStringLiteral("Not on the cheat sheet.")));
    LibraryFixture fixture(custom);
    QtFileDialogs dialogs;

    // Declared after the fixture and the dialogs so that it is destroyed before them: the page,
    // its child, was given both.
    AppBackdrop window;
    window.setWindowTitle(QStringLiteral("Kavrino cheat sheet page"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *page = new StickerView(*fixture.model, dialogs, &window);
    column->addWidget(page);

    // 749x650 gives 749 and 650; a missing or non-numeric part gives 0.
    const QStringList size = parser.value("size").split(u'x');
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.move(0, 0);
    window.show();

    if (parser.isSet("sheet")) {
        const std::optional<CheatSheetSize> select = CheatSheetSizes::fromRawValue(parser.value("select"));
        // With page as the context, the call is dropped if the page is gone before the 300 ms are
        // up. The format is set after opening, and only if a sheet then exists.
        QTimer::singleShot(300, page, [page, select] {
            page->openExportSheet();
            if (select && page->exportSheet())
                page->exportSheet()->setSize(*select);
        });
    }
    return app.exec();
}
