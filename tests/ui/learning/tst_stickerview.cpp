// The cheat sheet page: its 24 essentials in library order without custom shortcuts, the grid,
// the language followed live, and the export sheet: state, cards, and what each button does.
#include "PdfTestSupport.h"
#include "model/ShortcutLibrary.h"
#include "platform/fake/FakeFileDialogs.h"
#include "ui/common/BorderedButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/Theme.h"
#include "ui/learning/CheatSheetExportSheet.h"
#include "ui/learning/SizeOptionCard.h"
#include "ui/learning/StickerGrid.h"
#include "ui/learning/StickerView.h"
#include "ui/library/LibraryFixture.h"

#include <QLabel>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Both enums travel through data table columns, where addColumn and QFETCH handle values by their
// meta type.
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(CheatSheetSize)

using namespace Qt::StringLiterals;
using namespace PdfTestSupport;

namespace {

// The order counts as much as the contents: tests compare this list as a whole, and
// followsTheLanguage takes a card's index from it, so "spotlight" means card 5.
const QStringList kLibraryOrder = {
    u"copy"_s,       u"paste"_s,        u"undo"_s,       u"save"_s,      u"emoji"_s,      u"spotlight"_s,
    u"switch-app"_s, u"close-window"_s, u"force-quit"_s, u"lock"_s,      u"new-folder"_s, u"go-folder"_s,
    u"trash"_s,      u"quick-look"_s,   u"shot-full"_s,  u"shot-area"_s, u"shot-tools"_s, u"restore-tab"_s,
    u"home"_s,       u"dock-toggle"_s,  u"computer"_s,   u"icloud"_s,    u"recents"_s,    u"minimize-all"_s,
};

// Keeps order and duplicates, so comparing the result with kLibraryOrder catches a swapped,
// missing or repeated shortcut alike.
QStringList idsOf(const QList<Shortcut> &shortcuts)
{
    QStringList ids;
    for (const Shortcut &shortcut : shortcuts)
        ids.append(shortcut.id());
    return ids;
}

// Looks the shortcut up afresh in the given language. An unknown id yields a shortcut with an
// empty id, which makes the caller's comparison fail instead of crashing the test.
Shortcut builtIn(const QString &id, AppLanguage language)
{
    for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
        if (shortcut.id() == id)
            return shortcut;
    }
    return Shortcut(QString(), QString(), {}, Shortcut::Category::zaklady, {}, QString());
}

// The page in a window of its own, as the main window will hold it.
struct PageHarness
{
    LibraryFixture fixture;
    FakeFileDialogs dialogs;
    // Declared after the fixture and the dialogs so that it is destroyed before them: the page is
    // a child of this window and was constructed with references to both.
    QWidget window;
    StickerView *page;
    int printAsked = 0;
    bool printAccepts = false;
    // The print callback reads this and printAccepts when it is called, so a test can set them
    // after the harness is built, as long as it does so before pressing the button.
    QString printTo;

    explicit PageHarness(const QList<Shortcut> &custom = {}) : fixture(custom)
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        page = new StickerView(*fixture.model, dialogs, &window);
        column->addWidget(page);
        // Stands in for the system print dialog, which would block the test. It counts the call,
        // points the printer at a PDF file on A4 whatever format the sheet has chosen, and returns
        // false for a cancelled dialog.
        page->setPrintDialog([this](QPrinter &printer) {
            ++printAsked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return printAccepts;
        });
        // The width matters to gridLayout: 749 less a margin of 22 on each side leaves the grid
        // 705 points, enough for three columns.
        window.resize(749, 650);
        window.show();
    }

    // Goes through a real click on the button, so the wiring is tested too. Callers keep the
    // result in a QPointer because the sheet is deleted some time after it closes.
    CheatSheetExportSheet *open()
    {
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        return page->exportSheet();
    }
};

}  // namespace

// Qt Test runs each private slot as a test, except init and initTestCase; a slot ending in _data
// supplies the rows for the test of the same name.
class TestStickerView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    // Runs before every test and every data row, so a test that ends in Czech cannot affect the
    // next one.
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    // Exactly the 24, in library order and the current language; custom shortcuts never, even
    // with an essential's id.
    void essentials_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("en") << AppLanguage::en;
        QTest::newRow("cs") << AppLanguage::cs;
    }
    void essentials()
    {
        QFETCH(AppLanguage, language);
        LibraryFixture::setLanguage(language);
        // The first custom shortcut reuses the id "copy": a page that picked its essentials by id
        // from a list with custom ones mixed in could show it in place of the built-in one.
        PageHarness harness({Shortcut(u"copy"_s, u"My own copy"_s, {u"⌃"_s, u"C"_s},
                                      Shortcut::Category::zaklady, {}, u"Mine."_s),
                             Shortcut(u"custom-1"_s, u"Something else"_s, {u"⌃"_s, u"E"_s},
                                      Shortcut::Category::zaklady, {}, u"Mine."_s)});
        // Makes sure the custom shortcuts really reached the model; without them the checks below
        // would prove nothing about leaving them out.
        QCOMPARE(harness.fixture.model->customShortcuts().size(), 2);
        QCOMPARE(idsOf(StickerView::sticker()), kLibraryOrder);
        const QList<Shortcut> &shown = harness.page->grid()->shortcuts();
        QCOMPARE(idsOf(shown), kLibraryOrder);
        // Ids alone cannot tell the custom "copy" from the built-in one, nor English from Czech,
        // so whole shortcuts are compared.
        for (const Shortcut &shortcut : shown)
            QCOMPARE(shortcut, builtIn(shortcut.id(), language));
    }

    // Titles, header texts, button caption and the "Space" caps change with the language.
    void followsTheLanguage()
    {
        PageHarness harness;
        StickerView &page = *harness.page;
        QCOMPARE(page.titleLabel()->text(), u"The most important shortcuts in one place"_s);
        QCOMPARE(page.subtitleLabel()->text(),
                 u"A digital cheat sheet — clear, always at hand, ready to practice."_s);
        QCOMPARE(page.exportButton()->label(), u"Print / PDF"_s);
        // The index stays valid after the language changes, since the cards are ordered by id and
        // not by translated title.
        const int spotlight = int(kLibraryOrder.indexOf(u"spotlight"_s));
        QCOMPARE(page.grid()->keyElements(spotlight).last().text, u"Space"_s);

        // The checks below do not wait, so the page must have updated by the time this call
        // returns.
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(page.titleLabel()->text(), u"Nejdůležitější zkratky na jednom místě"_s);
        QCOMPARE(page.subtitleLabel()->text(),
                 u"Digitální verze samolepky – přehledná, vždy dostupná a připravená k procvičení."_s);
        QCOMPARE(page.exportButton()->label(), u"Tisk / PDF"_s);
        QCOMPARE(page.grid()->shortcuts().first().title(), u"Kopírovat"_s);
        // Checks the lines laid out for the card as well as the shortcut behind it; stale wrapped
        // text would show up here.
        QCOMPARE(page.grid()->titleLines(0), QStringList{u"Kopírovat"_s});
        QCOMPARE(page.grid()->keyElements(spotlight).last().text, u"Mezerník"_s);
    }

    void columns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // Even a width too small for one full column must give 1, because the grid needs a column
        // to place its cards in.
        QTest::newRow("narrower than one") << 150.0 << 1;
        QTest::newRow("one") << 429.0 << 1;
        // The exact threshold: two columns of 210 and one gap of 10 make 430, so the 429 of the
        // row above still gives one column.
        QTest::newRow("two") << 430.0 << 2;
        QTest::newRow("three") << 705.0 << 3;
        // Again an exact fit: four columns of 210 and three gaps of 10 make 870.
        QTest::newRow("four") << 870.0 << 4;
    }
    void columns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(StickerGrid::columnCount(width), columns);
    }

    // The cards fill rows of equal columns 10 points apart; a title that is too long wraps
    // inside its card instead of running under the caps.
    void gridLayout()
    {
        LibraryFixture::setLanguage(AppLanguage::cs);
        PageHarness harness;
        StickerGrid *grid = harness.page->grid();
        // The layout may settle only once events are processed, so this waits for the final width
        // before any cell is measured.
        QTRY_COMPARE(grid->width(), 749 - 2 * 22 - 0);
        const int columns = grid->columnCount();
        QCOMPARE(columns, 3);
        const QFontMetricsF metrics(Theme::font(11, QFont::Medium));
        bool wrapped = false;
        for (int i = 0; i < grid->shortcuts().size(); ++i) {
            const QRectF cell = grid->cellRect(i);
            QVERIFY(cell.width() >= StickerGrid::kMinColumnWidth);
            // Each column starts one card width plus one gap after the last. With three columns
            // filling 705 points a card is about 228.3 wide, so card 4, in column 1, starts near
            // 238.3.
            QCOMPARE(cell.left(), (i % columns) * (cell.width() + StickerGrid::kSpacing));
            // Skips the last card and the end of each row, which have no neighbour to the right.
            // The 0.01 absorbs floating point rounding.
            if (i + 1 < grid->shortcuts().size() && (i + 1) % columns != 0)
                QVERIFY(grid->cellRect(i + 1).left() - cell.right() >= StickerGrid::kSpacing - 0.01);
            // Compares with the card directly above, one row back; the first row has none.
            if (i >= columns)
                QVERIFY(cell.top() >= grid->cellRect(i - columns).bottom() + StickerGrid::kSpacing - 0.01);
            const QStringList lines = grid->titleLines(i);
            // Joining the lines with spaces must give back the full title, so wrapping may break
            // only between words and may not drop or shorten anything.
            QCOMPARE(lines.join(u' '), grid->shortcuts()[i].title());
            wrapped |= lines.size() > 1;
            // Where the key caps begin, measured from the card's own left edge: they are aligned
            // to the right, inside the padding. Title lines start at the left padding and must end
            // before this point.
            const qreal capsLeft =
                cell.width() - StickerGrid::kPadding - KeyCaps::rowSize(grid->keyElements(i), true).width();
            for (const QString &line : lines)
                QVERIFY2(StickerGrid::kPadding + metrics.horizontalAdvance(line) <= capsLeft,
                         qPrintable(line));
        }
        // At least one title has to wrap, otherwise the loop would never have tested wrapping.
        QVERIFY(wrapped);
    }

    // The sheet opens at A4 over the page's window, follows the card picked, reads in the
    // language of the moment, closes on Cancel without output, and opens at A4 again.
    void exportSheetState()
    {
        PageHarness harness;
        StickerView &page = *harness.page;
        QSignalSpy changes(&page, &StickerView::showExportChanged);
        QVERIFY(!page.showExport());
        QPointer<CheatSheetExportSheet> sheet = harness.open();
        QVERIFY(sheet);
        QVERIFY(page.showExport());
        QCOMPARE(changes.count(), 1);
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // The parent is the window and not the page, so window modality blocks everything in it.
        QCOMPARE(sheet->parentWidget(), &harness.window);
        QCOMPARE(sheet->width(), CheatSheetExportSheet::kWidth);
        QCOMPARE(idsOf(sheet->shortcuts()), kLibraryOrder);
        QCOMPARE(sheet->titleLabel()->text(), u"Export Cheat Sheet"_s);
        QCOMPARE(sheet->captionLabel()->text(), u"Pick a format, then save or print it directly."_s);
        QCOMPARE(sheet->cancelButton()->label(), u"Cancel"_s);
        QCOMPARE(sheet->printButton()->label(), u"Print…"_s);
        QCOMPARE(sheet->saveButton()->label(), u"Save PDF…"_s);

        // Collects every selected card, so two selected at once would fail the comparison. It
        // captures the sheet pointer by reference and therefore also works for the second sheet
        // opened below.
        const auto selected = [&] {
            QStringList names;
            for (SizeOptionCard *card : sheet->cards())
                if (card->isSelected())
                    names.append(CheatSheetSizes::rawValue(card->option()));
            return names;
        };
        QList<CheatSheetSize> order;
        for (SizeOptionCard *card : sheet->cards())
            order.append(card->option());
        QCOMPARE(order, (QList<CheatSheetSize>{CheatSheetSize::wallet, CheatSheetSize::a4,
                                               CheatSheetSize::usLetter}));
        // Paper-shaped previews, 56 points high.
        QCOMPARE(sheet->cards()[0]->previewRect().size(), QSizeF(56.0 * 243 / 153, 56));
        // The width follows from the paper's proportions: 56 × 595 / 842 is about 39.6 points for
        // A4, against about 88.9 for the wide wallet card.
        QCOMPARE(sheet->cards()[1]->previewRect().size(), QSizeF(56.0 * 595 / 842, 56));
        QCOMPARE(sheet->cards()[2]->previewRect().size(), QSizeF(56.0 * 612 / 792, 56));

        QCOMPARE(sheet->size(), CheatSheetSize::a4);
        QCOMPARE(selected(), QStringList{u"a4"_s});
        QCOMPARE(sheet->detailLabel()->text(), u"The full library, one page for the wall."_s);

        QTest::mouseClick(sheet->cards()[0], Qt::LeftButton);
        QCOMPARE(sheet->size(), CheatSheetSize::wallet);
        QCOMPARE(selected(), QStringList{u"wallet"_s});
        QCOMPARE(sheet->detailLabel()->text(), u"Pocket-sized card, a handful of essentials."_s);
        // Clicking the card already selected must leave it selected, as one format is always
        // chosen.
        QTest::mouseClick(sheet->cards()[0], Qt::LeftButton);
        QCOMPARE(selected(), QStringList{u"wallet"_s});

        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(sheet->titleLabel()->text(), u"Export taháku"_s);
        QCOMPARE(sheet->captionLabel()->text(), u"Vyber formát a ulož nebo rovnou vytiskni."_s);
        // The wallet is still selected here, so the detail text has to follow both the language
        // and the choice.
        QCOMPARE(sheet->detailLabel()->text(), u"Kapesní karta, nejdůležitějších pár zkratek."_s);
        QCOMPARE(sheet->cancelButton()->label(), u"Zrušit"_s);
        QCOMPARE(sheet->printButton()->label(), u"Vytisknout…"_s);
        QCOMPARE(sheet->saveButton()->label(), u"Uložit PDF…"_s);
        QCOMPARE(sheet->cards()[0]->accessibleName(), u"Peněženka"_s);
        LibraryFixture::setLanguage(AppLanguage::en);

        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QVERIFY(!page.showExport());
        // One change for opening and one for closing; picking cards and switching the language in
        // between must not emit any.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().toBool(), false);
        // The page's state drops at once, but the sheet is deleted later through the event loop,
        // hence the wait.
        QTRY_VERIFY(sheet.isNull());
        QCOMPARE(harness.printAsked, 0);
        QVERIFY(harness.dialogs.saveRequests().isEmpty());

        sheet = harness.open();
        QVERIFY(sheet);
        // The wallet picked in the previous sheet is not remembered.
        QCOMPARE(sheet->size(), CheatSheetSize::a4);
        QCOMPARE(selected(), QStringList{u"a4"_s});
        // Closed by the window system as well (Escape).
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!page.showExport());
        QTRY_VERIFY(sheet.isNull());
    }

    // Print… and Save PDF… hand the sheet's 24 essentials to the output of the chosen format,
    // and the sheet closes once their dialog is done, whatever came of it.
    void buttonsCloseTheSheet_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QStringList>("ids");
        const QStringList wallet = {u"copy"_s, u"paste"_s,     u"undo"_s,
                                    u"save"_s, u"spotlight"_s, u"close-window"_s};
        QTest::newRow("print cancelled")
            << u"print"_s << CheatSheetSize::a4 << false << QSizeF() << QStringList{};
        // US Letter is chosen on the sheet, yet A4 is expected: when printing, the paper set in
        // the print dialog decides the page size.
        QTest::newRow("printed") << u"print"_s << CheatSheetSize::usLetter << true << QSizeF(595, 842)
                                 << kLibraryOrder;
        QTest::newRow("save cancelled")
            << u"save"_s << CheatSheetSize::a4 << false << QSizeF() << QStringList{};
        QTest::newRow("wallet saved")
            << u"save"_s << CheatSheetSize::wallet << true << QSizeF(243, 153) << wallet;
        // An empty paper size makes the test compare only the page width with the format's own.
        QTest::newRow("A4 saved") << u"save"_s << CheatSheetSize::a4 << true << QSizeF() << kLibraryOrder;
    }
    void buttonsCloseTheSheet()
    {
        QFETCH(QString, button);
        QFETCH(CheatSheetSize, size);
        QFETCH(bool, confirm);
        QFETCH(QSizeF, paper);
        QFETCH(QStringList, ids);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.pdf"_s);
        PageHarness harness;
        harness.printTo = path;
        harness.printAccepts = confirm;
        // No answer means the user cancelled the save dialog.
        harness.dialogs.setAnswer(confirm ? std::optional(path) : std::nullopt);

        QPointer<CheatSheetExportSheet> sheet = harness.open();
        QVERIFY(sheet);
        sheet->setSize(size);
        QTest::mouseClick(
            button == u"print" ? static_cast<QWidget *>(sheet->printButton()) : sheet->saveButton(),
            Qt::LeftButton);
        // Each button must ask its own dialog exactly once and leave the other alone.
        QCOMPARE(harness.printAsked, button == u"print" ? 1 : 0);
        QCOMPARE(harness.dialogs.saveRequests().size(), button == u"save" ? 1 : 0);
        QVERIFY(!harness.page->showExport());
        QTRY_VERIFY(sheet.isNull());

        // A cancelled dialog must leave no file behind, and then there is nothing more to read.
        QCOMPARE(QFile::exists(path), confirm);
        if (!confirm)
            return;
        const std::optional<Info> read = info(path);
        QVERIFY(read);
        QCOMPARE(read->pages, 1);
        if (!paper.isEmpty())
            QCOMPARE(read->pageSize, paper);
        else
            QCOMPARE(read->pageSize.width(), CheatSheetSizes::pageSize(size).width());
        const QString content = text(path);
        qsizetype from = 0;
        // Walks the whole library, so titles that do not belong on the sheet are looked for too.
        // Each search starts at the last match, so an expected title printed out of order is not
        // found and fails. The spaces around a title keep it from matching inside a longer word.
        for (const Shortcut &shortcut : ShortcutLibrary::all(AppLanguage::en)) {
            const qsizetype at = content.indexOf(u' ' + shortcut.title() + u' ', from);
            QVERIFY2((at >= 0) == ids.contains(shortcut.id()), qPrintable(shortcut.title()));
            // Moves to the start of the match, not past it, so the space that ends this title can
            // also begin the next one.
            if (at >= 0)
                from = at;
        }
    }

    // The window shows the sheet in its own way once it says how.
    void presenterShowsTheSheet()
    {
        PageHarness harness;
        QList<CheatSheetExportSheet *> presented;
        // The presenter takes over showing the sheet, so it has to open it itself.
        harness.page->setSheetPresenter([&](CheatSheetExportSheet &sheet) {
            presented.append(&sheet);
            sheet.open();
        });
        QPointer<CheatSheetExportSheet> sheet = harness.open();
        QCOMPARE(presented, QList<CheatSheetExportSheet *>{sheet.data()});
        QVERIFY(sheet->isVisible());
        // A second press while it is shown presents nothing more.
        harness.page->openExportSheet();
        // The direct call above gets past the modal sheet, which would block a click on the
        // button.
        QCOMPARE(presented.size(), 1);
        // Dismissing the sheet without its Cancel button must reset the page's state just the
        // same.
        sheet->reject();
        QVERIFY(!harness.page->showExport());
        QTRY_VERIFY(sheet.isNull());
    }
};

QTEST_MAIN(TestStickerView)
#include "tst_stickerview.moc"
