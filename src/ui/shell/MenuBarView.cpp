/*
 * Lays out the tray panel as one column of header, tips, overlay button, hint and bottom buttons,
 * and keeps it in step with the model. The constructor builds the fixed parts, connects the
 * signals and then calls both refresh methods once, so the panel is filled before any signal
 * arrives. After that refreshTexts() follows the active application and the language, while
 * refreshTips() follows the model's results. Buttons that open something else ask for the panel to
 * be dismissed before they act.
 */
#include "ui/shell/MenuBarView.h"

#include "app/ContextOverlay.h"
#include "app/MainWindow.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/AppIcon.h"
#include "ui/common/Divider.h"
#include "ui/common/PlainButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/SymbolButton.h"
#include "ui/common/Theme.h"
#include "ui/shell/TipRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 12;
constexpr int kBadgeSide = 32;
constexpr qreal kButtonFontSize = 12;
constexpr qreal kHintSize = 10.5;

// The badge: the application's mark at 32 points.
class Badge : public QWidget
{
public:
    explicit Badge(QWidget *parent) : QWidget(parent) { setFixedSize(kBadgeSide, kBadgeSide); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        AppIcon::paint(painter, rect());
    }
};

// A layout cannot inset a single widget by itself, so the divider sits in a holder with side
// margins. In the 330-point panel, 12 points on each side leave a line of 306.
QWidget *paddedDivider(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->addWidget(new Divider(Qt::Horizontal, 1.0, holder));
    return holder;
}

}  // namespace

MenuBarView::MenuBarView(AppModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_tipsFor(Theme::plainLabel(Theme::font(11), this, Theme::secondary(this))),
      m_tips(new QVBoxLayout),
      m_overlayButton(new SymbolButton(Icons::Symbol::macwindow, this)),
      m_hint(Theme::plainLabel(Theme::font(kHintSize), this, Theme::tertiary(this))),
      m_openLibrary(new ProminentButton(this, ProminentButton::ControlSize::small)),
      m_quit(new PlainButton(this))
{
    // Only the width is fixed; the height follows the number of tip rows.
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The nested layouts are made without a parent; addLayout() passes each to the column, which
    // also gives the widgets in them this view as their parent.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    header->setSpacing(10);
    header->addWidget(new Badge(this), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel *product = Theme::plainLabel(Theme::font(13, QFont::DemiBold), this);
    product->setText(QStringLiteral("Kavrino"));
    names->addWidget(product);
    names->addWidget(m_tipsFor);
    header->addLayout(names, 1);
    column->addLayout(header);
    column->addWidget(paddedDivider(this));

    m_tips->setContentsMargins(8, 7, 8, 7);
    m_tips->setSpacing(1);
    // The tips layout is still empty here. It holds the place between the two dividers, so that
    // rows added later by refreshTips() land there and not at the end of the column.
    column->addLayout(m_tips);
    column->addWidget(paddedDivider(this));

    auto *overlayRow = new QHBoxLayout;
    overlayRow->setContentsMargins(16, 8, 16, 8);
    m_overlayButton->setFont(Theme::font(kButtonFontSize, QFont::Medium));
    overlayRow->addWidget(m_overlayButton);
    // The stretch takes the spare width and keeps the button at its own size on the left.
    overlayRow->addStretch(1);
    column->addLayout(overlayRow);

    m_hint->setAlignment(Qt::AlignHCenter);
    m_hint->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_hint);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_openLibrary->setFont(Theme::font(kButtonFontSize, QFont::Medium));
    m_openLibrary->setSymbol(Icons::Symbol::squareGrid2x2);
    bottom->addWidget(m_openLibrary);
    bottom->addStretch(1);
    m_quit->setFont(Theme::font(kButtonFontSize));
    m_quit->setColor(Theme::secondary(this));
    // Lets the button take the focus by Tab as well as by click.
    m_quit->setFocusPolicy(Qt::StrongFocus);
    bottom->addWidget(m_quit);
    column->addLayout(bottom);

    connect(m_overlayButton, &SymbolButton::clicked, this, [this] {
        // The signal is handled before toggle() runs when the receiver is connected directly, as
        // MenuBarExtra is. The popup, which holds the pointer and the keyboard, is thus hidden
        // before the overlay changes.
        emit dismissRequested();
        ContextOverlay::toggle();
    });
    connect(m_openLibrary, &ProminentButton::clicked, this, [this] {
        // The same order as above: the popup lets go of the input before the library window is
        // asked to show.
        emit dismissRequested();
        MainWindow::show();
    });
    // Nothing is saved first.
    connect(m_quit, &PlainButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    connect(&m_model, &AppModel::activeAppChanged, this, &MenuBarView::refreshTexts);
    connect(&m_model, &AppModel::resultsChanged, this, &MenuBarView::refreshTips);
    connect(&Localization::shared(), &Localization::languageChanged, this, &MenuBarView::refreshTexts);
    refreshTexts();
    refreshTips();
}

// Sets every text again, even those that do not name the application, because a change of language
// comes through here too. With "Files" active the English label reads "Tips for Files".
void MenuBarView::refreshTexts()
{
    const QString app = m_model.activeApp();
    m_tipsFor->setText(tr2(QStringLiteral("Tips for ") + app, QStringLiteral("Tipy pro ") + app));
    m_overlayButton->setLabel(
        tr2(QStringLiteral("Show overlay for ") + app, QStringLiteral("Zobrazit overlay pro ") + app));
    m_hint->setText(tr2(QStringLiteral("⌃ ⌥ Space opens the library from anywhere"),
                        QStringLiteral("⌃ ⌥ mezerník otevře knihovnu odkudkoli")));
    m_openLibrary->setLabel(tr2(QStringLiteral("Open Library"), QStringLiteral("Otevřít knihovnu")));
    m_quit->setLabel(tr2(QStringLiteral("Quit"), QStringLiteral("Ukončit")));
}

// Rebuilds the rows only when the tips differ from those on show. The rows themselves are the
// record of what is shown, so no second list has to be kept in step. The number of rows is
// whatever contextual() returns; no limit is applied here.
void MenuBarView::refreshTips()
{
    const QList<Shortcut> tips = m_model.contextual();
    QList<Shortcut> shown;
    for (const TipRow *row : std::as_const(m_tipRows))
        shown.append(row->shortcut());
    // Leaving early keeps the existing widgets, and with them a row's focus, when the results
    // changed but the tips did not. Order counts: the same tips in another order are rebuilt.
    if (tips == shown)
        return;
    // Deleting a widget also takes it out of its layout. The list must be cleared straight after,
    // as its pointers are dangling by then.
    qDeleteAll(m_tipRows);
    m_tipRows.clear();
    for (const Shortcut &tip : tips) {
        auto *row = new TipRow(tip, this);
        m_tips->addWidget(row);
        m_tipRows.append(row);
    }
}
