// Shows the library page as the main window lays it out, for looking at on a display:
//   library_page_demo [--lang cs|en] [--size WxH] [--search TEXT] [--filter TOKEN]...
//                     [--import MESSAGE] [--extra N] [--favorites] [--hover INDEX]
#include "LibraryFixture.h"

#include "ui/common/AppBackdrop.h"
#include "ui/common/GlassButton.h"
#include "ui/common/SidebarStandIn.h"
#include "ui/common/Theme.h"
#include "ui/library/LibraryView.h"
#include "ui/library/SearchField.h"
#include "ui/library/ShortcutGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Comes before setLanguage(), so that the language given on the command line is kept in memory
    // only.
    LibraryFixture::installLanguageStore();

    QCommandLineParser parser;
    parser.addOptions({
        {"lang", "UI language", "cs|en", "en"},
        {"size", "window size", "WxH", "980x650"},
        {"search", "search text", "text"},
        {"filter", "modifier filter token", "token"},
        {"import", "import message", "message"},
        {"extra", "custom shortcuts to add", "n", "0"},
        {"favorites", "show the favourites page"},
        {"hover", "hover the card with this index", "index"},
    });
    // An option that is not declared above ends the program here with a message.
    parser.process(app);
    // Any value other than exactly "cs" gives English.
    LibraryFixture::setLanguage(parser.value("lang") == u"cs" ? AppLanguage::cs : AppLanguage::en);

    QList<Shortcut> extra;
    // Text that is no number counts as 0, so no shortcut is added.
    for (int i = 0; i < parser.value("extra").toInt(); ++i) {
        // The last key runs through the digits and starts over: custom-12 gets ⌃ ⌥ 2.
        extra.append(Shortcut(QStringLiteral("custom-%1").arg(i), QStringLiteral("Custom action %1").arg(i),
                              {QStringLiteral("⌃"), QStringLiteral("⌥"), QString::number(i % 10)},
                              Shortcut::Category::profi, {QStringLiteral("Demo & Co")},
                              QStringLiteral("A custom shortcut made for the demo.")));
    }
    // Declared before the window, so that it is destroyed after it: the page and the search field
    // work on this model.
    LibraryFixture fixture(extra);
    AppModel &model = *fixture.model;

    AppBackdrop window;
    window.setWindowTitle(QStringLiteral("Kavrino library page"));
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new SidebarStandIn(&window));

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *topBar = new QHBoxLayout;
    topBar->setContentsMargins(22, 0, 22, 0);
    topBar->setSpacing(10);
    // The text is picked once, here, so the language must be set by now. It stays the same on the
    // favourites page.
    auto *title = new QLabel(tr2(QStringLiteral("Library"), QStringLiteral("Knihovna")));
    title->setFont(Theme::roundedFont(24, QFont::Bold));
    topBar->addWidget(title);
    topBar->addStretch(1);
    auto *appButton = new GlassButton;
    appButton->setLabel(QStringLiteral("Mac"));
    topBar->addWidget(appButton);
    auto *importButton = new GlassButton;
    importButton->setLabel(tr2(QStringLiteral("Import from Menu"), QStringLiteral("Import z menu")));
    topBar->addWidget(importButton);
    auto *search = new SearchField;
    search->bindTo(model);
    topBar->addWidget(search);
    auto *topBarHost = new QWidget;
    topBarHost->setFixedHeight(66);
    // The title, the buttons and the field were made without a parent; setting the layout hands
    // them to the host.
    topBarHost->setLayout(topBar);
    column->addWidget(topBarHost);
    auto *page = new LibraryView(model);
    // The stretch gives the page all the height the top bar leaves.
    column->addWidget(page, 1);
    row->addLayout(column, 1);

    if (parser.isSet("favorites"))
        model.setSelection(SidebarSelection::favorites());
    // The page exists already and takes these changes from the model. A token given twice cancels
    // itself.
    for (const QString &token : parser.values("filter")) {
        if (const auto filter = ModifierFilters::fromRawValue(token))
            model.toggleModifier(*filter);
    }
    if (parser.isSet("search"))
        model.setSearch(parser.value("search"));
    if (parser.isSet("import"))
        model.setImportMessage(parser.value("import"));

    // "980x650" gives 980 and 650. Without an "x" the second part is missing and the height asked
    // for is 0.
    const QStringList size = parser.value("size").split(u'x');
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.move(0, 0);
    window.show();

    if (parser.isSet("hover")) {
        const int index = parser.value("hover").toInt();
        // Card rectangles are of use only once the window is laid out, hence the delay. With the
        // page as context, the timer does nothing if the page is gone.
        QTimer::singleShot(300, page, [page, index] {
            ShortcutGrid *grid = page->grid();
            const QPointF at = grid->cardRect(index).center();
            // The event goes straight to the viewport, so the real pointer stays where it is.
            QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid->viewport(), &move);
        });
    }
    return app.exec();
}
