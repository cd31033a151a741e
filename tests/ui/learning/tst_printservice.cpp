// The printed cheat sheet: its three formats, the PDF read back with the PDF tools (size, text,
// fonts, no images), the key caps on paper, printing through a printer that prints to a PDF
// file, and saving through the dialogs, also where the file can't be written.
#include "BuildConfig.h"
#include "PdfTestSupport.h"
#include "model/ShortcutLibrary.h"
#include "platform/FileTestSupport.h"
#include "platform/fake/FakeFileDialogs.h"
#include "ui/learning/CheatSheetSize.h"
#include "ui/learning/PrintKeyCaps.h"
#include "ui/learning/PrintService.h"
#include "ui/learning/PrintableCheatSheetView.h"
#include "ui/learning/StickerView.h"
#include "ui/library/LibraryFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Checks the printed sheet from the outside: a PDF is made, written to a temporary directory and
// read back for page size, words, fonts and images. Printing and saving run through the same
// PrintService, with the dialogs replaced by a callback that sets up the printer and by fake file
// dialogs that give a prepared answer. Key caps, colours and the placement on paper are tested
// below that level, on images and plain sizes. The current language is global and decides the
// sheet's texts, so it must be set before a sheet is made. The declarations let both enums serve
// as test data columns.
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(CheatSheetSize)

using namespace Qt::StringLiterals;
using namespace PdfTestSupport;

namespace {

// Comes from the build configuration, so the expected footer and wallet header follow the host the
// build was given.
const QString kHost = QStringLiteral(KAVRINO_MAKER_HOST);
// The order counts: it is the order in which the titles must appear on the card.
const QStringList kWalletIds = {u"copy"_s, u"paste"_s,     u"undo"_s,
                                u"save"_s, u"spotlight"_s, u"close-window"_s};

// Leaves the language switched as a side effect. Callers rely on that, since the PDF they make
// next takes its headings and key names from the current language.
QList<Shortcut> essentials(AppLanguage language)
{
    LibraryFixture::setLanguage(language);
    return StickerView::sticker();
}

QStringList titlesOf(const QList<Shortcut> &shortcuts)
{
    QStringList titles;
    for (const Shortcut &shortcut : shortcuts)
        titles.append(shortcut.title());
    return titles;
}

// Looks the titles up in the library, in the order of the ids. An id that isn't found adds
// nothing, so the result can be shorter than the list given.
QStringList titlesOf(const QStringList &ids, AppLanguage language)
{
    QStringList titles;
    for (const QString &id : ids) {
        for (const Shortcut &shortcut : ShortcutLibrary::all(language)) {
            if (shortcut.id() == id) {
                titles.append(shortcut.title());
                break;
            }
        }
    }
    return titles;
}

// A shortcut of the user's own. The id may equal one from the library, such as copy, which lets a
// test tell whether a sheet goes by the id or by the object it was given.
Shortcut mine(const QString &id, const QString &title, const QStringList &keys)
{
    return Shortcut(id, title, keys, Shortcut::Category::zaklady, {}, u"Mine."_s);
}

// Each phrase occurs in the text, whole and after the one before it.
bool inOrder(const QString &text, const QStringList &phrases, QString *missing)
{
    qsizetype from = 0;
    for (const QString &phrase : phrases) {
        // The spaces on both sides make it a match of whole words, so the text must have a space
        // before its first word and after its last.
        const qsizetype at = text.indexOf(u' ' + phrase + u' ', from);
        if (at < 0) {
            *missing = phrase;
            return false;
        }
        // This is the phrase's last character, not the space after it, because that space also has
        // to open the next phrase. In " Copy Paste " the match for Copy is at 0, the search goes
        // on from 4, and " Paste " is found at 5.
        from = at + phrase.size();
    }
    return true;
}

// A cap as "[text]", an arrow as ">".
QStringList describe(const PrintKeyCaps &caps)
{
    QStringList out;
    for (const PrintKeyCaps::Element &element : caps.elements())
        out.append(element.isArrow ? u">"_s : u"["_s + element.text + u"]"_s);
    return out;
}

// An image whose unit is a point, as the PDF writer's is.
QImage pointImage(QSizeF size, int scale)
{
    // 72 dots per inch are 72 / 0.0254 = 2834.6 per metre, so at scale 1 a pixel is a point. A
    // larger scale raises size and resolution together: 120 by 30 points at scale 8 become 960 by
    // 240 pixels, and the painter has to be scaled by the same factor.
    QImage image((size * scale).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(2835 * scale);
    image.setDotsPerMeterY(2835 * scale);
    // Red, so that a spot the sheet leaves unpainted is found as a colour and doesn't pass for
    // white paper.
    image.fill(Qt::red);
    return image;
}

// True as soon as one pixel is darker than the threshold. Both edges of the area are included, and
// it has to lie inside the image, since pixel() gives no usable value outside it.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        }
    }
    return false;
}

// The test printer: a PDF file on A4 paper with margins of 20 points.
constexpr qreal kMargin = 20;
PrintService::PrintDialog printTo(const QString &path, int *asked, bool accept = true,
                                  QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    // The path and the settings are copied into the callback, but the counter is a pointer and
    // must outlive it. The printer is set up fully even when the answer is no, so a cancelled
    // print that went on regardless would leave a file at that path.
    return [path, asked, accept, orientation](QPrinter &printer) {
        ++*asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(orientation);
        printer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
        return accept;
    };
}

}  // namespace

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    void init()
    {
        // Runs before each data row. The new directory replaces the last one, so a test may
        // compare the full directory listing with what it wrote itself.
        LibraryFixture::setLanguage(AppLanguage::en);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void sizes_data()
    {
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("detail");
        // Sizes are in points.
        QTest::addColumn<QSizeF>("pageSize");
        using enum CheatSheetSize;
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("wallet, en") << wallet << en << u"wallet"_s << u"Wallet"_s
                                    << u"Pocket-sized card, a handful of essentials."_s << QSizeF(243, 153);
        QTest::newRow("wallet, cs") << wallet << cs << u"wallet"_s << u"Peněženka"_s
                                    << u"Kapesní karta, nejdůležitějších pár zkratek."_s << QSizeF(243, 153);
        QTest::newRow("a4, en") << a4 << en << u"a4"_s << u"A4"_s
                                << u"The full library, one page for the wall."_s << QSizeF(595, 842);
        QTest::newRow("a4, cs") << a4 << cs << u"a4"_s << u"A4"_s
                                << u"Celá knihovna, jedna stránka na nástěnku."_s << QSizeF(595, 842);
        QTest::newRow("usLetter, en") << usLetter << en << u"usLetter"_s << u"US Letter"_s
                                      << u"The full library, US Letter format."_s << QSizeF(612, 792);
        QTest::newRow("usLetter, cs") << usLetter << cs << u"usLetter"_s << u"US Letter"_s
                                      << u"Celá knihovna, formát US Letter."_s << QSizeF(612, 792);
    }
    void sizes()
    {
        QFETCH(CheatSheetSize, size);
        QFETCH(AppLanguage, language);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, detail);
        QFETCH(QSizeF, pageSize);
        LibraryFixture::setLanguage(language);
        QCOMPARE(CheatSheetSizes::rawValue(size), raw);
        QCOMPARE(CheatSheetSizes::fromRawValue(raw), std::optional(size));
        // With the same seed, a size must hash like its raw value.
        QCOMPARE(qHash(size, 7), qHash(raw, 7));
        QCOMPARE(CheatSheetSizes::label(size), label);
        QCOMPARE(CheatSheetSizes::detail(size), detail);
        QCOMPARE(CheatSheetSizes::pageSize(size), pageSize);
    }

    void onlyTheRawValuesNameASize()
    {
        using enum CheatSheetSize;
        QCOMPARE(
            QList<CheatSheetSize>(std::begin(CheatSheetSizes::allCases), std::end(CheatSheetSizes::allCases)),
            (QList<CheatSheetSize>{wallet, a4, usLetter}));
        // The names are matched exactly: another case, a space in front or an empty string gives
        // no size, not a default one.
        for (const QString &raw : {u"usletter"_s, u"A4"_s, u"Wallet"_s, u" a4"_s, u""_s, u"letter"_s})
            QCOMPARE(CheatSheetSizes::fromRawValue(raw), std::nullopt);
    }

    // One page at the exact size, every text of the sheet in the current language as text, fonts
    // embedded and no picture anywhere; the pages end where their content does.
    void pdfOfEachSize_data()
    {
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<AppLanguage>("language");
        for (CheatSheetSize size : CheatSheetSizes::allCases) {
            for (AppLanguage language : AppLanguages::allCases) {
                const QString name =
                    CheatSheetSizes::rawValue(size) + u", "_s + AppLanguages::rawValue(language);
                QTest::newRow(qPrintable(name)) << size << language;
            }
        }
    }
    void pdfOfEachSize()
    {
        QFETCH(CheatSheetSize, size);
        QFETCH(AppLanguage, language);
        const QList<Shortcut> given = essentials(language);
        // Fixes the size of the essentials set, on which the bounds for the page height below
        // depend.
        QCOMPARE(given.size(), 24);
        const std::optional<QByteArray> pdf = PrintService::makePDF(given, size);
        QVERIFY(pdf);
        const QString path = m_dir->filePath(u"sheet.pdf"_s);
        QVERIFY(writeFile(path, *pdf));

        const std::optional<Info> read = info(path);
        QVERIFY(read);
        QCOMPARE(read->pages, 1);
        const bool isWallet = size == CheatSheetSize::wallet;
        const QSizeF paper = CheatSheetSizes::pageSize(size);
        // The width is that of the format for all three sizes. The height is exact for the wallet
        // card alone; the other two are cut where their content ends, so they must be shorter than
        // the paper, yet tall enough to hold 24 entries.
        QCOMPARE(read->pageSize.width(), paper.width());
        if (isWallet)
            QCOMPARE(read->pageSize.height(), paper.height());
        else
            QVERIFY2(read->pageSize.height() > 500 && read->pageSize.height() < paper.height(),
                     qPrintable(QString::number(read->pageSize.height())));

        const bool cs = language == AppLanguage::cs;
        QStringList expected = {u"Kavrino"_s};
        if (isWallet) {
            // On the card the host stands above the titles, on the large pages it closes the
            // footer, and inOrder() checks that too.
            expected << kHost << titlesOf(kWalletIds, language);
        } else {
            expected << (cs ? u"Nejdůležitější klávesové zkratky"_s : u"Essential Keyboard Shortcuts"_s)
                     << titlesOf(given)
                     << (cs ? u"Vytvořeno aplikací Kavrino — "_s : u"Made with Kavrino — "_s) + kHost;
        }
        const QString content = text(path);
        QString missing;
        QVERIFY2(inOrder(content, expected, &missing), qPrintable(missing + u" in"_s + content));
        // The sheets contain a shortcut with the Space key, which is written in the language of
        // the sheet. The English word is searched without spaces around it, so it mustn't turn up
        // in the Czech text even as part of another word.
        QCOMPARE(content.contains(u" Mezerník "_s), cs);
        QCOMPARE(content.contains(u"Space"_s), !cs);

        if (!isWallet) {
            // The page ends 28 points below the footer's line.
            const QList<Word> all = words(path);
            const std::optional<Word> footer = word(all, kHost);
            QVERIFY(footer);
            const qreal below = read->pageSize.height() - footer->box.bottom();
            // A range instead of the exact 28, as the box of a word need not end where its line
            // does.
            QVERIFY2(below > 26 && below < 34, qPrintable(QString::number(below)));
        }

        // Zero images means that caps and arrows are drawn as vectors and stay sharp at any print
        // size.
        QCOMPARE(imageCount(path), 0);
        const QList<Font> used = fonts(path);
        QVERIFY(!used.isEmpty());
        for (const Font &font : used)
            QVERIFY2(font.embedded, qPrintable(font.name));
    }

    // The wallet card always holds its six, in their order, whatever the caller passes.
    void walletHoldsItsSix_data()
    {
        QTest::addColumn<QList<Shortcut>>("given");
        QTest::addColumn<AppLanguage>("language");
        // The data function runs before init(), so it names its language itself. The calls to
        // essentials() below also switch it, which does no harm because the test sets the row's
        // own language first.
        const auto library = ShortcutLibrary::all(AppLanguage::en);
        QTest::newRow("none") << QList<Shortcut>{} << AppLanguage::en;
        QTest::newRow("essentials") << essentials(AppLanguage::en) << AppLanguage::en;
        QTest::newRow("none, cs") << QList<Shortcut>{} << AppLanguage::cs;
        // Ten entries from further down the library, to show that they neither join the six nor
        // push one out.
        QTest::newRow("others") << library.mid(60, 10) << AppLanguage::en;
        // These share their ids with two of the six but have other titles and keys. The card must
        // still show the library's own entries.
        QTest::newRow("mine with those ids")
            << QList<Shortcut>{mine(u"copy"_s, u"My own copy"_s, {u"⌃"_s, u"C"_s}),
                               mine(u"save"_s, u"My own save"_s, {u"⌃"_s, u"S"_s})}
            << AppLanguage::en;
    }
    void walletHoldsItsSix()
    {
        QFETCH(QList<Shortcut>, given);
        QFETCH(AppLanguage, language);
        LibraryFixture::setLanguage(language);
        QStringList ids;
        // The entries are checked first without a PDF, so a wrong choice can be told from a wrong
        // drawing.
        for (const Shortcut &entry : PrintableCheatSheetView::walletEntries())
            ids.append(entry.id());
        QCOMPARE(ids, kWalletIds);

        const std::optional<QByteArray> pdf = PrintService::makePDF(given, CheatSheetSize::wallet);
        QVERIFY(pdf);
        const QString path = m_dir->filePath(u"wallet.pdf"_s);
        QVERIFY(writeFile(path, *pdf));
        QCOMPARE(info(path)->pageSize, QSizeF(243, 153));
        const QString content = text(path);
        QString missing;
        QVERIFY2(inOrder(content, titlesOf(kWalletIds, language), &missing), qPrintable(missing));
        QVERIFY(!content.contains(u"My own"_s));
        for (const Shortcut &other : given) {
            // Given entries that belong to the six are left out here, since their titles are
            // rightly on the card.
            if (!kWalletIds.contains(other.id()))
                QVERIFY2(!content.contains(u' ' + other.title() + u' '), qPrintable(other.title()));
        }
    }

    // The pages hold exactly what they are given, also nothing, and always their header and
    // footer.
    void pagesHoldWhatTheyAreGiven_data()
    {
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<QList<Shortcut>>("given");
        QTest::addColumn<qreal>("maxHeight");
        // The bounds are far below the height of the paper, so they fail if the page keeps its
        // full height instead of ending after its content.
        QTest::newRow("nothing on A4") << CheatSheetSize::a4 << QList<Shortcut>{} << 200.0;
        QTest::newRow("two of mine on US Letter")
            << CheatSheetSize::usLetter
            << QList<Shortcut>{mine(u"custom-1"_s, u"Jump around"_s,
                                    {u"⌘"_s, u"K"_s, u"→"_s, u"⌘"_s, u"K"_s}),
                               mine(u"copy"_s, u"My own copy"_s, {u"⌃"_s, u"C"_s})}
            << 250.0;
    }
    void pagesHoldWhatTheyAreGiven()
    {
        QFETCH(CheatSheetSize, size);
        QFETCH(QList<Shortcut>, given);
        QFETCH(qreal, maxHeight);
        const std::optional<QByteArray> pdf = PrintService::makePDF(given, size);
        QVERIFY(pdf);
        const QString path = m_dir->filePath(u"page.pdf"_s);
        QVERIFY(writeFile(path, *pdf));
        const std::optional<Info> read = info(path);
        QCOMPARE(read->pages, 1);
        QCOMPARE(read->pageSize.width(), CheatSheetSizes::pageSize(size).width());
        QVERIFY2(read->pageSize.height() < maxHeight, qPrintable(QString::number(read->pageSize.height())));

        const QString content = text(path);
        QString missing;
        // With nothing given, the footer's phrase must follow directly after the heading's.
        QVERIFY2(inOrder(content,
                         QStringList{u"Kavrino"_s, u"Essential Keyboard Shortcuts"_s} + titlesOf(given) +
                             QStringList{u"Made with Kavrino — "_s + kHost},
                         &missing),
                 qPrintable(missing + u" in"_s + content));
        // The search minds the case, so "My own copy" doesn't count as the library's title Copy.
        for (const Shortcut &builtIn : ShortcutLibrary::all(AppLanguage::en))
            QVERIFY2(!content.contains(u' ' + builtIn.title() + u' '), qPrintable(builtIn.title()));
        // An arrow is drawn, never written.
        QVERIFY(!content.contains(u"→"_s));
        // The two steps follow each other in the text with nothing between them, because the arrow
        // leaves no character behind.
        if (!given.isEmpty())
            QVERIFY2(content.contains(u" Jump around ⌘ K ⌘ K "_s), qPrintable(content));
    }

    void keyCapsOnPaper_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("expected");
        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        QTest::newRow("Space, en") << QStringList{u"⌘"_s, u"Space"_s} << false << en
                                   << QStringList{u"[⌘]"_s, u"[Space]"_s};
        QTest::newRow("Space, cs") << QStringList{u"⌃"_s, u"⌘"_s, u"Space"_s} << false << cs
                                   << QStringList{u"[⌃]"_s, u"[⌘]"_s, u"[Mezerník]"_s};
        QTest::newRow("Space, cs, compact")
            << QStringList{u"Space"_s} << true << cs << QStringList{u"[Mezerník]"_s};
        // Translation goes by the exact token: Space becomes Mezerník, but space in lower case
        // stays as it is, like the names of the other keys.
        QTest::newRow("other tokens unchanged, cs")
            << QStringList{u"Fn"_s, u"Delete"_s, u"Esc"_s, u"space"_s} << false << cs
            << QStringList{u"[Fn]"_s, u"[Delete]"_s, u"[Esc]"_s, u"[space]"_s};
        QTest::newRow("arrow and repeats")
            << QStringList{u"⌘"_s, u"K"_s, u"→"_s, u"⌘"_s, u"K"_s} << true << en
            << QStringList{u"[⌘]"_s, u"[K]"_s, u">"_s, u"[⌘]"_s, u"[K]"_s};
        // An arrow is drawn wherever it stands, also at the end, where it is the key itself and
        // not a step between keys.
        QTest::newRow("arrow key last")
            << QStringList{u"⇧"_s, u"⌥"_s, u"→"_s} << false << en << QStringList{u"[⇧]"_s, u"[⌥]"_s, u">"_s};
        QTest::newRow("no keys") << QStringList{} << false << en << QStringList{};
    }
    void keyCapsOnPaper()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, compact);
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, expected);
        LibraryFixture::setLanguage(language);
        // The caps are only measured here, nothing is painted. The device supplies the resolution
        // for the font metrics, so a single pixel is enough.
        const QImage device = pointImage(QSizeF(1, 1), 1);
        const PrintKeyCaps caps(keys, compact, device);
        QCOMPARE(describe(caps), expected);
        if (keys.isEmpty()) {
            // Nothing to lay out gives an empty size. The test has to end here, as last() below
            // must not be called on an empty list.
            QVERIFY(caps.size().isEmpty());
            return;
        }
        // Side by side, in order, centred on one line; a cap at least its minimum in both directions.
        const qreal minimum = compact ? 13 : 20;
        const qreal spacing = compact ? 2.5 : 4;
        qreal x = 0;
        for (const PrintKeyCaps::Element &element : caps.elements()) {
            QCOMPARE(element.rect.left(), x);
            QCOMPARE(element.rect.center().y(), caps.size().height() / 2);
            if (!element.isArrow)
                QVERIFY(element.rect.width() >= minimum && element.rect.height() >= minimum);
            // The rectangles are QRectF, whose right() is the left edge plus the width. Two normal
            // caps of 20 points would lie at 0 to 20 and 24 to 44, and the total width would be
            // 44, with no spacing after the last.
            x = element.rect.right() + spacing;
        }
        QCOMPARE(caps.size().width(), caps.elements().last().rect.right());
    }

    // The arrow is ink on the paper, between its caps.
    void arrowIsDrawn()
    {
        constexpr int kScale = 8;
        QImage image = pointImage(QSizeF(120, 30), kScale);
        // White in place of the helper's red, because the caps are painted without a sheet beneath
        // them and red would count as ink.
        image.fill(Qt::white);
        const PrintKeyCaps caps({u"⌘"_s, u"→"_s, u"K"_s}, false, image);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            painter.scale(kScale, kScale);
            caps.paint(painter, QPointF(2, 2));
        }
        // The layout starts at 0, 0, so the offset used for painting has to be added before
        // comparing with pixels.
        const QRectF arrow = caps.elements()[1].rect.translated(2, 2);
        const QRect pixels(QPointF(arrow.topLeft() * kScale).toPoint(),
                           QPointF(arrow.bottomRight() * kScale).toPoint());
        QVERIFY(hasInk(image, pixels));
        // The 2.5 is the offset of 2 plus half a point. The strip thus covers the part from 0.5 to
        // 1.5 points of the 4 points between the first cap and the arrow. It must be blank, or the
        // check for the arrow could be met by ink from its neighbour.
        const QRectF gap(caps.elements()[0].rect.right() + 2.5, 2, 1, arrow.height());
        QVERIFY(!hasInk(image, QRect(QPointF(gap.topLeft() * kScale).toPoint(),
                                     QPointF(gap.bottomRight() * kScale).toPoint())));
    }

    // Whatever the application's palette, the sheet is black on white.
    void blackOnWhite()
    {
        // The palette belongs to the whole application, so it is kept and put back for the tests
        // that follow.
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(255, 0, 128));
        QApplication::setPalette(dark);

        for (const CheatSheetSize size : {CheatSheetSize::wallet, CheatSheetSize::a4}) {
            PrintableCheatSheetView view(essentials(AppLanguage::en), size);
            // The sheet's size depends on the device that measures its text, but the image can't
            // be made before that size is known. A tiny image of the same resolution breaks the
            // circle.
            QImage probe = pointImage(QSizeF(1, 1), 2);
            QImage image = pointImage(view.sheetSize(probe), 2);
            {
                QPainter painter(&image);
                painter.scale(2, 2);
                view.paint(painter);
            }
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Equal channels mean grey, with 2 steps allowed for rounding. The palette's
                    // pink highlight would fail here, and so would any red left from the unpainted
                    // image.
                    QVERIFY2(
                        qAbs(qRed(pixel) - qGreen(pixel)) <= 2 && qAbs(qGreen(pixel) - qBlue(pixel)) <= 2,
                        qPrintable(u"colour at %1, %2"_s.arg(x).arg(y)));
                    inked += qGray(pixel) < 40;
                }
            }
            // Grey alone would also be true of a dark sheet, so two opposite corners must be pure
            // white. The last pixel also shows that the paint reaches the far edge.
            QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
            QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
            // Guards against a sheet that passes because hardly anything was drawn on it.
            QVERIFY(inked > 200);
        }
        QApplication::setPalette(original);
    }

    // Reduced to fit, never enlarged, turned only when that lets it be larger.
    void placement_data()
    {
        QTest::addColumn<QSizeF>("sheet");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("rotated");
        // The paper could hold the card more than twice as large (555 / 243 = 2.28), but the scale
        // stops at 1. Turning gains nothing then, so the card stays upright.
        QTest::newRow("wallet on A4") << QSizeF(243, 153) << QSizeF(555, 802) << 1.0 << false;
        QTest::newRow("page fits") << QSizeF(595, 716) << QSizeF(595, 842) << 1.0 << false;
        // Upright the width decides: 555 / 595 = 0.93. Turned it would be 555 / 716 = 0.78, so the
        // sheet isn't turned.
        QTest::newRow("page a little wide") << QSizeF(595, 716) << QSizeF(555, 802) << 555.0 / 595 << false;
        // The height decides here: 802 / 1604 = 0.5, less than the 0.93 the width would allow.
        QTest::newRow("taller than the paper") << QSizeF(595, 1604) << QSizeF(555, 802) << 0.5 << false;
        // Upright gives 555 / 900 = 0.62. Turned, the limits are 555 / 500 and 802 / 900, and the
        // smaller one, 0.89, is still better than upright.
        QTest::newRow("wide sheet, upright paper")
            << QSizeF(900, 500) << QSizeF(555, 802) << 802.0 / 900 << true;
        QTest::newRow("wide sheet, wide paper")
            << QSizeF(900, 500) << QSizeF(802, 555) << 802.0 / 900 << false;
        // Upright gives 100 / 243 = 0.41, turned the smaller of 100 / 153 = 0.65 and 200 / 243 =
        // 0.82, so the card is both turned and reduced.
        QTest::newRow("wallet on a small label")
            << QSizeF(243, 153) << QSizeF(100, 200) << 100.0 / 153 << true;
        // A default QSizeF is -1 by -1. It must lead to the neutral placement and not to a
        // negative scale.
        QTest::newRow("empty paper") << QSizeF(243, 153) << QSizeF() << 1.0 << false;
    }
    void placement()
    {
        QFETCH(QSizeF, sheet);
        QFETCH(QSizeF, paper);
        QFETCH(qreal, scale);
        QFETCH(bool, rotated);
        const PrintService::Placement place = PrintService::placement(sheet, paper);
        QCOMPARE(place.scale, scale);
        QCOMPARE(place.rotated, rotated);
    }

    // Printing draws the same sheet onto the printer: an A4 page taller than the paper is reduced
    // to fit it, and turned when the paper lies on its side; a wallet card keeps its size.
    void printing_data()
    {
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("landscape");
        // Seventy entries make the page taller than A4 paper, which the test checks for itself
        // further down.
        QTest::newRow("A4 taller than the paper") << CheatSheetSize::a4 << 70 << false;
        QTest::newRow("A4 on paper on its side") << CheatSheetSize::a4 << 70 << true;
        QTest::newRow("wallet card") << CheatSheetSize::wallet << 24 << false;
    }
    void printing()
    {
        QFETCH(CheatSheetSize, size);
        QFETCH(int, count);
        QFETCH(bool, landscape);
        const QList<Shortcut> given = ShortcutLibrary::all(AppLanguage::en).mid(0, count);
        const QString sheetPath = m_dir->filePath(u"sheet.pdf"_s);
        // The same sheet as a PDF of its own serves as the measure: its page size and the height
        // of its name are compared with the print.
        QVERIFY(writeFile(sheetPath, *PrintService::makePDF(given, size)));
        const QSizeF sheet = info(sheetPath)->pageSize;
        const QString printed = m_dir->filePath(u"printed.pdf"_s);
        int asked = 0;
        PrintService::print(
            given, size,
            printTo(printed, &asked, true, landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
        QCOMPARE(asked, 1);

        const std::optional<Info> read = info(printed);
        QVERIFY(read);
        QCOMPARE(read->pages, 1);
        const QSizeF paper = landscape ? QSizeF(842, 595) : QSizeF(595, 842);
        QCOMPARE(read->pageSize, paper);
        // The area inside the margins: 555 by 802 points upright, 802 by 555 on its side.
        const QRectF paintRect(QPointF(kMargin, kMargin), paper - QSizeF(2 * kMargin, 2 * kMargin));
        // On its side the paper takes the sheet turned, so its width and height change places
        // before the fit is worked out. A sheet of 595 by 1000 would get min(802 / 1000, 555 /
        // 595) = 0.80 either way.
        const QSizeF upright = landscape ? sheet.transposed() : sheet;
        const qreal expected =
            std::min({1.0, paintRect.width() / upright.width(), paintRect.height() / upright.height()});
        // Makes sure that the A4 rows really need reducing. With fewer entries they would pass at
        // scale 1 and say nothing about the fit.
        if (size == CheatSheetSize::a4)
            QVERIFY(sheet.height() > 842 && expected < 1);

        // Every word on the paint rectangle, the last title too, at the sheet's size times the scale.
        const QList<Word> onPaper = words(printed);
        QVERIFY(!onPaper.isEmpty());
        // Half a point of tolerance for rounding in the word boxes that are read back.
        for (const Word &word : onPaper)
            QVERIFY2(paintRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box), qPrintable(word.text));
        const QString content = text(printed);
        // The wallet card ignores the entries given and ends with its own sixth, so its last title
        // is fixed.
        const QString last = size == CheatSheetSize::a4 ? given.last().title() : u"Close Window"_s;
        QVERIFY2(content.contains(u' ' + last + u' '), qPrintable(last));
        const std::optional<Word> printedName = word(onPaper, u"Kavrino"_s);
        const std::optional<Word> sheetName = word(words(sheetPath), u"Kavrino"_s);
        QVERIFY(printedName && sheetName);
        // Turned, the name runs down the paper: its box is taller than wide.
        QCOMPARE(printedName->box.height() > printedName->box.width(), landscape);
        // The height of a line of text, which is the width of its box once the text is turned.
        // Divided by the height in the unprinted sheet, it gives the scale that was really
        // applied.
        const qreal lineHeight = landscape ? printedName->box.width() : printedName->box.height();
        const qreal scale = lineHeight / sheetName->box.height();
        QVERIFY2(qAbs(scale - expected) < 0.02, qPrintable(u"%1 for %2"_s.arg(scale).arg(expected)));
    }

    // The toolkit's own print dialog, dismissed, prints nothing.
    void toolkitPrintDialogDismissed()
    {
        bool shown = false;
        // runPrintDialog() doesn't return until its dialog is closed, so the dismissal has to come
        // from a timer running in the dialog's own event loop.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, timer, [timer, &shown] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            // The dialog may not be up yet at the first ticks; the timer then simply tries again
            // 10 ms later.
            if (!dialog || !dialog->isVisible())
                return;
            shown = true;
            // The timer is deleted later because this code runs in its own signal, where deleting
            // it at once would destroy the running handler.
            timer->deleteLater();
            dialog->reject();
        });
        timer->start(10);
        QPrinter printer;
        QVERIFY(!PrintService::runPrintDialog(printer));
        // Without this, a dialog that failed to open would look the same as one that was
        // dismissed.
        QVERIFY(shown);
    }

    void cancelledPrintDialogPrintsNothing()
    {
        const QString printed = m_dir->filePath(u"printed.pdf"_s);
        int asked = 0;
        PrintService::print(essentials(AppLanguage::en), CheatSheetSize::a4, printTo(printed, &asked, false));
        QCOMPARE(asked, 1);
        // The callback had already named this file as the printer's output, so its absence shows
        // that no painting was started.
        QVERIFY(!QFile::exists(printed));
    }

    // The save dialog proposes the format's file name, allows PDF only and is titled in the
    // language of that moment; the file chosen gets the PDF.
    void saving_data()
    {
        QTest::addColumn<CheatSheetSize>("size");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("title");
        QTest::newRow("wallet, en") << CheatSheetSize::wallet << AppLanguage::en << u"Kavrino-wallet.pdf"_s
                                    << u"Save as PDF"_s;
        QTest::newRow("a4, cs") << CheatSheetSize::a4 << AppLanguage::cs << u"Kavrino-a4.pdf"_s
                                << u"Uložit jako PDF"_s;
        QTest::newRow("usLetter, en")
            << CheatSheetSize::usLetter << AppLanguage::en << u"Kavrino-usLetter.pdf"_s << u"Save as PDF"_s;
    }
    void saving()
    {
        QFETCH(CheatSheetSize, size);
        QFETCH(AppLanguage, language);
        QFETCH(QString, proposed);
        QFETCH(QString, title);
        const QList<Shortcut> given = essentials(language);
        FakeFileDialogs dialogs;
        const QString path = m_dir->filePath(u"chosen.pdf"_s);
        // The fake returns this path whatever name is proposed, so the test can tell the file
        // chosen from the file suggested.
        dialogs.setAnswer(path);
        PrintService::exportPDF(given, size, dialogs);
        QCOMPARE(dialogs.saveRequests().size(), 1);
        const FakeFileDialogs::Request &request = dialogs.saveRequests().first();
        QCOMPARE(request.title, title);
        QCOMPARE(request.proposedName, proposed);
        // The texts of the request depend on the language set by essentials() above, but the
        // filter is the same in both.
        QCOMPARE(request.type.nameFilter, u"PDF (*.pdf)"_s);
        QCOMPARE(request.type.suffix, u"pdf"_s);
        QVERIFY(request.type.onlyThisType);
        const std::optional<Info> read = info(path);
        QVERIFY(read);
        QCOMPARE(read->pages, 1);
        QCOMPARE(read->pageSize.width(), CheatSheetSizes::pageSize(size).width());
        // Hidden files are listed too, so a temporary file left over from writing would be
        // noticed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"chosen.pdf"_s});
    }

    void cancelledSaveWritesNothing()
    {
        FakeFileDialogs dialogs;
        // No path stands for a dialog that was cancelled.
        dialogs.setAnswer(std::nullopt);
        PrintService::exportPDF(essentials(AppLanguage::en), CheatSheetSize::a4, dialogs);
        QCOMPARE(dialogs.saveRequests().size(), 1);
        QVERIFY(QDir(m_dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A PDF that can't be written whole leaves an old file of that name as it was and nothing
    // beside it, silently.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("directory unwritable") << u"directory"_s;
        QTest::newRow("disk full") << u"full"_s;
        QTest::newRow("directory gone") << u"gone"_s;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        const QString directory = m_dir->filePath(u"sheets"_s);
        QVERIFY(QDir().mkpath(directory));
        const QString path = directory + u"/Kavrino-a4.pdf"_s;
        // Needn't be a real PDF: it is 34 bytes that can be compared exactly and that no new sheet
        // would produce.
        const QByteArray old = "%PDF-1.4 the sheet saved last week";
        QVERIFY(writeFile(path, old));
        FakeFileDialogs dialogs;
        // In the "gone" case the chosen path lies in a directory that was never made, while the
        // old file stays in its own directory.
        dialogs.setAnswer(failure == u"gone" ? m_dir->filePath(u"gone/Kavrino-a4.pdf"_s) : path);
        const QList<Shortcut> given = essentials(AppLanguage::en);

        if (failure == u"directory") {
            // The object holds the directory in that state until the end of this branch, so the
            // export must happen inside it and the checks come after it.
            FileTestSupport::UnwritableDirectory unwritable(directory);
            // For some users or file systems the permission has no effect, and the export would
            // then succeed, so the row is skipped and not failed.
            if (!unwritable.isDone())
                QSKIP("this file system can't make a directory unwritable for this user");
            PrintService::exportPDF(given, CheatSheetSize::a4, dialogs);
        } else if (failure == u"full") {
            // Four times the 34 bytes of the old file, 136 bytes: writing can begin, but a whole
            // sheet doesn't fit, so it breaks off in the middle.
            FileTestSupport::FileSizeLimit limit(rlim_t(old.size()) * 4);
            QVERIFY(limit.isDone());
            PrintService::exportPDF(given, CheatSheetSize::a4, dialogs);
        } else {
            PrintService::exportPDF(given, CheatSheetSize::a4, dialogs);
        }
        // The dialog must have been asked, otherwise the unchanged file would prove only that
        // nothing was tried.
        QCOMPARE(dialogs.saveRequests().size(), 1);
        QCOMPARE(readFile(path), old);
        // The old file must be alone in the directory, without a partly written or temporary one
        // beside it.
        QCOMPARE(QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"Kavrino-a4.pdf"_s});
        // A missing directory is not created on the way to saving.
        QVERIFY(!QFile::exists(m_dir->filePath(u"gone"_s)));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
