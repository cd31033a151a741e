/*
 * Lays out the welcome sheet once, in the constructor, and leaves every text to retranslate(),
 * which runs at the end of construction and again at each language change. The table kRows feeds
 * both: the constructor makes a title and a detail label per entry, and retranslate() finds an
 * entry's texts by the label's position in the lists. The order of the table and of the two lists
 * must therefore stay the same. The width is fixed from the start, while the height is worked out
 * anew after each change of the texts. The button and the window's own closing both end the
 * dialog, the button by accepting it.
 */
#include "ui/shell/sheets/OnboardingView.h"

#include "model/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderSpacing = 10;
constexpr int kHeaderPadding = 26;
constexpr int kHeaderSymbolSide = 40;
constexpr int kRowsSpacing = 16;
constexpr int kRowsPadding = 20;
constexpr int kButtonBottomPadding = 22;
constexpr int kRowSpacing = 12;
constexpr int kRowSymbolSide = 16;
// The frame is as wide for every symbol, so the texts of all rows start at the same x: 20 of
// padding, 24 of frame and 12 of spacing make 56.
constexpr int kRowSymbolFrame = 24;
constexpr int kRowTextSpacing = 1;

// Both languages are kept side by side as pointers to literals, which live as long as the program;
// this lets the table be constexpr, and a QString is made only when a label is filled.
struct RowText
{
    Icons::Symbol symbol;
    const char16_t *englishTitle;
    const char16_t *czechTitle;
    const char16_t *englishDetail;
    const char16_t *czechDetail;
};

// The order here is the order on the sheet. A new entry needs no other change, as rows and texts
// both follow the table.
constexpr RowText kRows[] = {
    {Icons::Symbol::magnifyingglass, u"Search the whole library", u"Prohledej celou knihovnu",
     u"Hundreds of shortcuts by category, favorites, and modifier filters.",
     u"Stovky zkratek podle kategorií, oblíbené a filtr podle modifikátoru."},
    {Icons::Symbol::keyboard, u"⌃⌥Space from anywhere", u"⌃⌥Mezerník odkudkoli",
     u"Opens the full library no matter what app you're in.",
     u"Otevře celou knihovnu, ať jsi v jakékoli aplikaci."},
    {Icons::Symbol::rectangleAndHandPointUpLeft, u"Hold ⌃⌥ for a quick peek",
     u"Podrž ⌃⌥ pro bleskový přehled", u"A short hold shows tips for the active app, then disappears.",
     u"Krátké podržení ukáže tipy pro právě aktivní aplikaci a zase zmizí."},
    {Icons::Symbol::brainHeadProfile, u"Practice and learn", u"Procvičuj a uč se",
     u"The app remembers what trips you up and drills it more.",
     u"Appka si pamatuje, co ti nejde, a víc to procvičuje."},
    {Icons::Symbol::plusRectangleOnRectangle, u"Make it yours", u"Přizpůsob si to",
     u"Add your own shortcuts or import them from other apps' menus.",
     u"Přidej vlastní zkratky nebo je naimportuj z menu jiných aplikací."},
};

// Blue at the top to purple at the bottom of a widget of this height.
QLinearGradient blueToPurple(int height, float opacity)
{
    // The opacity is set on local colours, so the theme's own stay opaque.
    QColor top = Theme::blue();
    top.setAlphaF(opacity);
    QColor bottom = Theme::purple();
    bottom.setAlphaF(opacity);
    // The end point is in the widget's coordinates, so the gradient has to be made while painting,
    // from the height of that moment.
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The header's background: the gradient, faint.
class Header : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The painter is a temporary that ends with this statement, before paintEvent returns, as
        // Qt requires of a painter on a widget.
        QPainter(this).fillRect(rect(), blueToPurple(height(), 0.12f));
    }
};

// The command symbol filled with the gradient.
class HeaderSymbol : public QWidget
{
public:
    explicit HeaderSymbol(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(kHeaderSymbolSide, kHeaderSymbolSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Icons::paint(painter, Icons::Symbol::commandSquareFill, rect(), blueToPurple(height(), 1));
    }
};

}  // namespace

OnboardingView::OnboardingView(QWidget *parent)
    : Sheet(parent),
      m_title(Theme::plainLabel(Theme::font(22, QFont::Bold), this)),
      m_subtitle(Theme::plainLabel(Theme::font(13), this, Theme::secondary(this))),
      m_getStarted(new ProminentButton(this))
{
    // Only the width is settled here; retranslate() sets the height once the labels have their
    // texts.
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    // No margins at the top and sides, so that the header's gradient reaches the sheet's edges.
    column->setContentsMargins(0, 0, 0, kButtonBottomPadding);
    column->setSpacing(0);

    auto *header = new Header(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, kHeaderPadding, 0, kHeaderPadding);
    headerColumn->setSpacing(kHeaderSpacing);
    headerColumn->addWidget(new HeaderSymbol(header), 0, Qt::AlignHCenter);
    for (QLabel *label : {m_title, m_subtitle}) {
        // Both labels were made as children of the sheet before the header existed; they move into
        // it to lie over its gradient.
        label->setParent(header);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        headerColumn->addWidget(label);
    }
    column->addWidget(header);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(kRowsPadding, kRowsPadding, kRowsPadding, kRowsPadding);
    rows->setSpacing(kRowsSpacing);
    for (const RowText &text : kRows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(kRowSpacing);
        auto *symbolFrame = new QWidget(this);
        symbolFrame->setFixedWidth(kRowSymbolFrame);
        auto *symbolLine = new QHBoxLayout(symbolFrame);
        symbolLine->setContentsMargins(0, 0, 0, 0);
        auto *symbol = new SymbolView(text.symbol, kRowSymbolSide, symbolFrame);
        symbol->setColor(Theme::blue());
        // Aligned to the top here and in the row, so the symbol stays beside the title when the
        // detail wraps to several lines.
        symbolLine->addWidget(symbol, 0, Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(symbolFrame, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(kRowTextSpacing);
        QLabel *title = Theme::plainLabel(Theme::font(13, QFont::DemiBold), this);
        QLabel *detail = Theme::plainLabel(Theme::font(11.5), this, Theme::secondary(this));
        title->setWordWrap(true);
        detail->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(detail);
        // The stretch gives the texts all the width that is left, 460 - 56 - 20 = 384, and they
        // wrap within it.
        row->addLayout(texts, 1);
        rows->addLayout(row);
        m_rowTitles.append(title);
        m_rowDetails.append(detail);
    }
    column->addLayout(rows);

    m_getStarted->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_getStarted->setAutoDefault(false);
    // The default button is pressed by Return from anywhere in the sheet that doesn't take the key
    // itself.
    m_getStarted->setDefault(true);
    column->addWidget(m_getStarted, 0, Qt::AlignHCenter);
    connect(m_getStarted, &ProminentButton::clicked, this, &QDialog::accept);

    connect(&Localization::shared(), &Localization::languageChanged, this, &OnboardingView::retranslate);
    retranslate();
}

// Fills every text, then the height. The height must come last: it is asked of the layout for the
// fixed width, and the number of wrapped lines depends on the texts just set.
void OnboardingView::retranslate()
{
    const QString title = tr2(QStringLiteral("Welcome to Kavrino"), QStringLiteral("Vítej v appce Kavrino"));
    setWindowTitle(title);
    m_title->setText(title);
    m_subtitle->setText(tr2(QStringLiteral("A few things worth knowing right away."),
                            QStringLiteral("Pár věcí, co stojí za to hned vědět.")));
    for (qsizetype i = 0; i < m_rowTitles.size(); ++i) {
        // The index is in range because the constructor appended exactly one title and one detail
        // for each entry.
        const RowText &text = kRows[i];
        m_rowTitles[i]->setText(
            tr2(QString::fromUtf16(text.englishTitle), QString::fromUtf16(text.czechTitle)));
        m_rowDetails[i]->setText(
            tr2(QString::fromUtf16(text.englishDetail), QString::fromUtf16(text.czechDetail)));
    }
    m_getStarted->setLabel(tr2(QStringLiteral("Get Started"), QStringLiteral("Začít")));
    // The height follows the content, which is longer in Czech.
    setFixedHeight(layout()->totalHeightForWidth(kWidth));
}
