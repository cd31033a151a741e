/*
 * Lets the user pick a format and passes it with the shortcuts to PrintService for printing or
 * saving. The constructor builds the widgets without texts, and retranslate() fills them in, then
 * and at each language change. A card's click and outside callers both go through setSize(), which
 * keeps m_size, the selected card and the detail line in step. The two output slots read m_size
 * when they run, then accept the dialog.
 */
#include "ui/learning/CheatSheetExportSheet.h"

#include "model/Localization.h"
#include "ui/common/BorderedButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/Theme.h"
#include "ui/learning/SizeOptionCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 24;
constexpr int kSpacing = 18;
constexpr int kHeadingSpacing = 4;
constexpr int kCardSpacing = 14;
constexpr qreal kTitle2Size = 17;

}  // namespace

// The shortcuts are moved into the sheet, but fileDialogs is kept by reference and has to outlive
// it. Printing starts out with PrintService::runPrintDialog, which setPrintDialog() can replace
// before Print… is clicked.
CheatSheetExportSheet::CheatSheetExportSheet(QList<Shortcut> shortcuts, FileDialogs &fileDialogs,
                                             QWidget *parent)
    : QDialog(parent),
      m_shortcuts(std::move(shortcuts)),
      m_fileDialogs(fileDialogs),
      m_printDialog(PrintService::runPrintDialog),
      m_title(Theme::plainLabel(Theme::font(kTitle2Size, QFont::Bold), this)),
      m_caption(Theme::plainLabel(Theme::caption(), this, Theme::secondary(this))),
      m_detail(Theme::plainLabel(Theme::caption(), this, Theme::secondary(this))),
      m_cancel(new BorderedButton(this)),
      m_print(new BorderedButton(this)),
      m_save(new ProminentButton(this))
{
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(kHeadingSpacing);
    heading->addWidget(m_title);
    heading->addWidget(m_caption);
    column->addLayout(heading);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(kCardSpacing);
    // m_size still has its initial value here, so the A4 card starts out selected. The callback
    // captures option by value because it runs long after the loop variable is gone.
    for (CheatSheetSize option : CheatSheetSizes::allCases) {
        auto *card = new SizeOptionCard(
            option, option == m_size, [this, option] { setSize(option); }, this);
        card->setObjectName(CheatSheetSizes::rawValue(option));
        // Equal stretch shares out the width left between the paddings, 440 - 2 * 24 = 392, less
        // the gaps between cards.
        cards->addWidget(card, 1);
        m_cards.append(card);
    }
    column->addLayout(cards);
    column->addWidget(m_detail);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_print);
    // At its regular size a ProminentButton has an expanding width; here it should keep to its
    // label.
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_print, &QPushButton::clicked, this, &CheatSheetExportSheet::printSheet);
    connect(m_save, &QPushButton::clicked, this, &CheatSheetExportSheet::savePDF);
    connect(&Localization::shared(), &Localization::languageChanged, this,
            &CheatSheetExportSheet::retranslate);
    // Comes last because it needs all the labels and buttons, and takes the sheet's height from
    // the finished layout.
    retranslate();
}

CheatSheetExportSheet::~CheatSheetExportSheet() = default;

void CheatSheetExportSheet::setPrintDialog(PrintService::PrintDialog dialog)
{
    m_printDialog = std::move(dialog);
}

void CheatSheetExportSheet::setSize(CheatSheetSize size)
{
    m_size = size;
    for (SizeOptionCard *card : m_cards)
        card->setSelected(card->option() == m_size);
    m_detail->setText(CheatSheetSizes::detail(m_size));
}

void CheatSheetExportSheet::retranslate()
{
    setWindowTitle(tr2(QStringLiteral("Export Cheat Sheet"), QStringLiteral("Export taháku")));
    m_title->setText(tr2(QStringLiteral("Export Cheat Sheet"), QStringLiteral("Export taháku")));
    m_caption->setText(tr2(QStringLiteral("Pick a format, then save or print it directly."),
                           QStringLiteral("Vyber formát a ulož nebo rovnou vytiskni.")));
    // The detail line depends on both the format and the language, so setSize() writes it as well.
    m_detail->setText(CheatSheetSizes::detail(m_size));
    m_cancel->setLabel(tr2(QStringLiteral("Cancel"), QStringLiteral("Zrušit")));
    m_print->setLabel(tr2(QStringLiteral("Print…"), QStringLiteral("Vytisknout…")));
    m_save->setLabel(tr2(QStringLiteral("Save PDF…"), QStringLiteral("Uložit PDF…")));
    // 440 points wide, as tall as the content.
    setFixedHeight(sizeHint().height());
}

void CheatSheetExportSheet::printSheet()
{
    // The sheet is accepted only after this call returns, and no result is read from it.
    PrintService::print(m_shortcuts, m_size, m_printDialog);
    accept();
}

void CheatSheetExportSheet::savePDF()
{
    PrintService::exportPDF(m_shortcuts, m_size, m_fileDialogs);
    accept();
}
