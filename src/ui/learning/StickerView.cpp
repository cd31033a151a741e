/*
 * Builds the scrolling cheat sheet page and looks after the one export sheet it can have open.
 * Texts and cards are filled in by retranslate, once at the end of construction and again on each
 * language change. The export button leads to openExportSheet, which gives a new sheet the same
 * selection of shortcuts and shows it through the presenter, or directly if none is set. The
 * m_sheet pointer doubles as the open flag: it blocks a second sheet and is cleared when the
 * dialog finishes.
 */
#include "ui/learning/StickerView.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/ShortcutLibrary.h"
#include "ui/common/BorderedButton.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"
#include "ui/learning/CheatSheetExportSheet.h"
#include "ui/learning/StickerGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 22;
constexpr int kSpacing = 18;
constexpr qreal kTitle3Size = 15;
constexpr int kSymbolSide = 48;
constexpr qreal kLightWeight = 0.7;

// Used only to test membership, so the order written here has no effect on the page. The ids must
// match the library's exactly; one it lacks simply yields no card.
const QSet<QString> &essentialIds()
{
    static const QSet<QString> ids = {
        QStringLiteral("copy"),         QStringLiteral("paste"),       QStringLiteral("undo"),
        QStringLiteral("save"),         QStringLiteral("spotlight"),   QStringLiteral("switch-app"),
        QStringLiteral("close-window"), QStringLiteral("force-quit"),  QStringLiteral("shot-full"),
        QStringLiteral("shot-area"),    QStringLiteral("shot-tools"),  QStringLiteral("emoji"),
        QStringLiteral("lock"),         QStringLiteral("quick-look"),  QStringLiteral("new-folder"),
        QStringLiteral("trash"),        QStringLiteral("dock-toggle"), QStringLiteral("computer"),
        QStringLiteral("home"),         QStringLiteral("icloud"),      QStringLiteral("recents"),
        QStringLiteral("go-folder"),    QStringLiteral("restore-tab"), QStringLiteral("minimize-all"),
    };
    return ids;
}

}  // namespace

// The file dialogs are kept by reference and used whenever a sheet opens, so they must outlive the
// page. The widget pointers start as null and are filled in by the body.
StickerView::StickerView(AppModel &, FileDialogs &fileDialogs, QWidget *parent)
    : QWidget(parent),
      m_fileDialogs(fileDialogs),
      m_printDialog(PrintService::runPrintDialog),
      m_scrollArea(new QScrollArea(this)),
      m_title(nullptr),
      m_subtitle(nullptr),
      m_exportButton(nullptr),
      m_grid(nullptr)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the grid can change its number of columns as
    // the page is resized.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scrollArea);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto *header = new GlassSurface(false, content);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto *texts = new QVBoxLayout;
    m_title = Theme::plainLabel(Theme::font(kTitle3Size, QFont::Bold), header);
    m_subtitle = Theme::plainLabel(Theme::body(), header, Theme::secondary(this));
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    m_exportButton = new BorderedButton(header);
    m_exportButton->setSymbol(Icons::Symbol::printer);
    headerRow->addWidget(m_exportButton, 0, Qt::AlignVCenter);
    auto *symbol = new SymbolView(Icons::Symbol::command, kSymbolSide, header);
    symbol->setColor(Theme::blue());
    symbol->setWeight(kLightWeight);
    headerRow->addWidget(symbol, 0, Qt::AlignVCenter);
    column->addWidget(header);

    m_grid = new StickerGrid(content);
    column->addWidget(m_grid);
    // Takes up the spare height, so the header and cards stay at the top of a tall window.
    column->addStretch(1);
    m_scrollArea->setWidget(content);
    // QScrollArea::setWidget turns background filling on, so it has to be turned off again after
    // that call.
    content->setAutoFillBackground(false);

    connect(m_exportButton, &QPushButton::clicked, this, &StickerView::openExportSheet);
    connect(&Localization::shared(), &Localization::languageChanged, this, &StickerView::retranslate);
    // Must come after the labels, button and grid exist, since it writes to all of them.
    retranslate();
}

// The sheet is created with the window as parent, so Qt would not delete it along with the page.
// If it has already gone, the QPointer is null and the delete does nothing.
StickerView::~StickerView()
{
    // The sheet may be parented to another window; it is no use without its page.
    delete m_sheet.data();
}

QList<Shortcut> StickerView::sticker()
{
    QList<Shortcut> essentials;
    // Walking the library and not the id set is what gives the cards the library's order.
    for (const Shortcut &shortcut : ShortcutLibrary::all(Localization::shared().language())) {
        if (essentialIds().contains(shortcut.id()))
            essentials.append(shortcut);
    }
    return essentials;
}

bool StickerView::showExport() const
{
    // A QPointer clears itself when its object is destroyed, so this turns false even if the sheet
    // goes away without finishing.
    return !m_sheet.isNull();
}

CheatSheetExportSheet *StickerView::exportSheet() const
{
    return m_sheet.data();
}

void StickerView::setSheetPresenter(SheetPresenter presenter)
{
    m_presenter = std::move(presenter);
}

void StickerView::setPrintDialog(PrintService::PrintDialog dialog)
{
    m_printDialog = std::move(dialog);
}

void StickerView::openExportSheet()
{
    if (m_sheet)
        return;
    auto *sheet = new CheatSheetExportSheet(sticker(), m_fileDialogs, window());
    // Handed over at creation, so a later setPrintDialog affects the next sheet and not one
    // already open.
    sheet->setPrintDialog(m_printDialog);
    m_sheet = sheet;
    // Connected before the sheet is shown, so a presenter that closes it at once is still noticed.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // The sheet is still emitting its signal here, so it must not be deleted until control
        // returns to the event loop.
        sheet->deleteLater();
        // Only the sheet on record may clear the pointer and report the closing, so a repeated
        // signal cannot announce it twice or drop a newer sheet.
        if (m_sheet == sheet) {
            m_sheet = nullptr;
            emit showExportChanged(false);
        }
    });
    // By now m_sheet is set, so a listener that calls showExport gets true, although the sheet is
    // not yet on screen.
    emit showExportChanged(true);
    if (m_presenter)
        m_presenter(*sheet);
    else
        sheet->open();
}

void StickerView::retranslate()
{
    m_title->setText(tr2(QStringLiteral("The most important shortcuts in one place"),
                         QStringLiteral("Nejdůležitější zkratky na jednom místě")));
    m_subtitle->setText(
        tr2(QStringLiteral("A digital cheat sheet — clear, always at hand, ready to practice."),
            QStringLiteral("Digitální verze samolepky – přehledná, vždy dostupná a "
                           "připravená k procvičení.")));
    m_exportButton->setLabel(tr2(QStringLiteral("Print / PDF"), QStringLiteral("Tisk / PDF")));
    // Shortcuts are fetched for a given language, so the grid needs a new list and not just a
    // repaint.
    m_grid->setShortcuts(sticker());
}
