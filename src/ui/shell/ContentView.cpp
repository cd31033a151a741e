/*
 * Lays out the library window's content and keeps it in step with the model. A click on a sidebar
 * row only sets the model's selection; the model's signal then marks the row, retitles the page
 * and swaps it, so a selection made elsewhere takes the same path. The constructor builds all
 * widgets first and then runs the refresh methods that the signals call later, since those methods
 * use the labels, rows and buttons made by makeSidebar() and makeTopBar(). Dialogs go through
 * setSheet(), which keeps one current sheet at a time.
 */
#include "ui/shell/ContentView.h"

#include "app/ContextOverlay.h"
#include "app/UpdateChecker.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/Preferences.h"
#include "ui/common/AppBackdrop.h"
#include "ui/common/Divider.h"
#include "ui/common/GlassButton.h"
#include "ui/common/Icons.h"
#include "ui/common/SymbolButton.h"
#include "ui/common/Theme.h"
#include "ui/common/VisualEffectView.h"
#include "ui/learning/DailyLearningView.h"
#include "ui/learning/FirstAidView.h"
#include "ui/learning/PracticeView.h"
#include "ui/learning/StickerView.h"
#include "ui/learning/VisualKeyboardView.h"
#include "ui/library/LibraryView.h"
#include "ui/library/SearchField.h"
#include "ui/shell/ImportMenu.h"
#include "ui/shell/SidebarRow.h"
#include "ui/shell/UpdateBanner.h"
#include "ui/shell/sheets/CustomShortcutEditor.h"
#include "ui/shell/sheets/OnboardingView.h"
#include "ui/shell/sheets/SettingsView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSidebarPadding = 10;
constexpr int kSidebarSpacing = 4;
constexpr int kHeaderSymbolSide = 27;
// The window manager's title bar and our menu bar lie above the content, not over it.
constexpr int kHeaderTop = 10;
constexpr int kSectionFontSize = 10;
// Added above the second and third section headings, to set them off from the rows before them.
constexpr int kSectionExtraTop = 10;
constexpr int kTopBarPadding = 22;
constexpr int kTopBarSpacing = 10;
constexpr qreal kPageTitleSize = 24;
constexpr int kBannerBottom = 12;
constexpr int kBottomButtonPadding = 8;
constexpr qreal kDividerOpacity = 0.35;

// One fixed sidebar row. Both languages are stored as literals and chosen on use: the tables are
// built once, so a title translated here would not follow a later language change.
struct RowSpec
{
    SidebarSelection selection;
    Icons::Symbol symbol;
    const char16_t *english;
    const char16_t *czech;
};

// The order of the entries is the order of the rows in the sidebar. rowTitle() searches the same
// tables, so a row added here gets its title with no further change.
const RowSpec kLibraryRows[] = {
    {SidebarSelection::all(), Icons::Symbol::squareGrid2x2, u"All Shortcuts", u"Všechny zkratky"},
    {SidebarSelection::favorites(), Icons::Symbol::starFill, u"Favorites", u"Oblíbené"},
};

const RowSpec kDiscoverRows[] = {
    {SidebarSelection::keyboard(), Icons::Symbol::keyboard, u"Visual Keyboard", u"Vizuální klávesnice"},
    {SidebarSelection::sticker(), Icons::Symbol::rectangleAndHandPointUpLeft, u"Cheat Sheet", u"Samolepka"},
    {SidebarSelection::firstAid(), Icons::Symbol::crossCaseFill, u"First Aid", u"První pomoc"},
    {SidebarSelection::daily(), Icons::Symbol::sunMaxFill, u"Shortcut of the Day", u"Dnešní zkratka"},
    {SidebarSelection::practice(), Icons::Symbol::brainHeadProfile, u"Practice", u"Procvičování"},
};

QString pick(const char16_t *english, const char16_t *czech)
{
    return tr2(QString::fromUtf16(english), QString::fromUtf16(czech));
}

// Finds the sidebar title for a selection. Categories supply their own display name; the others
// are matched against the two tables. A selection that is in neither table gives an empty title.
QString rowTitle(SidebarSelection selection)
{
    if (const auto category = selection.selectedCategory())
        return Shortcut::displayName(*category);
    for (const RowSpec &spec : kLibraryRows) {
        if (spec.selection == selection)
            return pick(spec.english, spec.czech);
    }
    for (const RowSpec &spec : kDiscoverRows) {
        if (spec.selection == selection)
            return pick(spec.english, spec.czech);
    }
    return {};
}

// "command.square.fill" filled with the blue colour's gradient, lighter at the top.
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
        // Runs straight down the widget, from a blue 25 percent brighter at the top to the plain
        // blue at the bottom. The colour is read at each paint, so a repaint picks up a changed
        // theme.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Theme::blue().lighter(125));
        gradient.setColorAt(1, Theme::blue());
        QPainter painter(this);
        Icons::paint(painter, Icons::Symbol::commandSquareFill, rect(), gradient);
    }
};

}  // namespace

QString ContentView::rawValue(AppSheet sheet)
{
    switch (sheet) {
        case AppSheet::settings:
            return QStringLiteral("settings");
        case AppSheet::add:
            return QStringLiteral("add");
        case AppSheet::onboarding:
            return QStringLiteral("onboarding");
    }
    return {};
}

// The inverse of rawValue(), found by trying each sheet's name, so the spelling lives in one
// place. "add" gives AppSheet::add, and an unknown string gives no sheet. A new sheet has to join
// this list as well as the switch above.
std::optional<ContentView::AppSheet> ContentView::sheetFromRawValue(const QString &raw)
{
    for (const AppSheet sheet : {AppSheet::settings, AppSheet::add, AppSheet::onboarding}) {
        if (rawValue(sheet) == raw)
            return sheet;
    }
    return std::nullopt;
}

// Kept apart from rowTitle() because the page and its row can differ in wording: the row "All
// Shortcuts" opens the page "Library", and the row "Cheat Sheet" opens "Cheat Sheet Shortcuts".
QString ContentView::pageTitle(SidebarSelection selection)
{
    switch (selection.kind()) {
        case SidebarSelection::Kind::all:
            return tr2(QStringLiteral("Library"), QStringLiteral("Knihovna"));
        case SidebarSelection::Kind::favorites:
            return tr2(QStringLiteral("Favorites"), QStringLiteral("Oblíbené"));
        case SidebarSelection::Kind::category:
            // Relies on a selection of this kind carrying its category.
            return Shortcut::displayName(*selection.selectedCategory());
        case SidebarSelection::Kind::keyboard:
            return tr2(QStringLiteral("Visual Keyboard"), QStringLiteral("Vizuální klávesnice"));
        case SidebarSelection::Kind::sticker:
            return tr2(QStringLiteral("Cheat Sheet Shortcuts"), QStringLiteral("Zkratky ze samolepky"));
        case SidebarSelection::Kind::firstAid:
            return tr2(QStringLiteral("First Aid"), QStringLiteral("První pomoc"));
        case SidebarSelection::Kind::daily:
            return tr2(QStringLiteral("Today's Lesson"), QStringLiteral("Dnešní výuka"));
        case SidebarSelection::Kind::practice:
            return tr2(QStringLiteral("Practice"), QStringLiteral("Procvičování"));
    }
    return {};
}

// The backdrop is the first child created, so the widgets made later lie above it. It belongs to
// no layout; resizeEvent() gives it its size.
ContentView::ContentView(AppModel &model, UpdateChecker &updateChecker, Services services, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_updateChecker(updateChecker),
      m_services(services),
      m_backdrop(new AppBackdrop(this))
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto *whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(makeSidebar());
    whole->addWidget(new Divider(Qt::Vertical, kDividerOpacity, this));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTopBar());
    m_bannerSlot = new QWidget(this);
    auto *banner = new QVBoxLayout(m_bannerSlot);
    banner->setContentsMargins(kTopBarPadding, 0, kTopBarPadding, kBannerBottom);
    banner->addWidget(new UpdateBanner(m_updateChecker, m_bannerSlot));
    // The signal connected below reports changes only, so the state at start is read here. Hiding
    // the slot, not just the banner inside it, also removes the slot's margins from the column.
    m_bannerSlot->setVisible(m_updateChecker.isUpdateAvailable());
    connect(&m_updateChecker, &UpdateChecker::updateAvailableChanged, m_bannerSlot, &QWidget::setVisible);
    column->addWidget(m_bannerSlot);
    m_pageArea = new QVBoxLayout;
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    // The page area has the column's only stretch, so it takes all height that the top bar and
    // banner leave.
    column->addLayout(m_pageArea, 1);
    whole->addLayout(column, 1);

    // Both steps read the selection from the model again, so they need no argument and can also be
    // run by the constructor.
    connect(&m_model, &AppModel::selectionChanged, this, [this] {
        refreshSelection();
        showPageForSelection();
    });
    connect(&m_model, &AppModel::activeAppChanged, this, &ContentView::refreshActiveApp);
    connect(&Localization::shared(), &Localization::languageChanged, this, &ContentView::retranslate);
    retranslate();
    refreshSelection();
    refreshActiveApp();
    showPageForSelection();
}

ContentView::~ContentView()
{
    // The sheet is a child of window(), not necessarily of this view, and could otherwise outlive
    // it. If the dialog has already been destroyed, the QPointer is null and the delete does
    // nothing.
    delete m_sheetWindow;
}

// Adds an empty heading to the column; retranslate() supplies the text.
QLabel *ContentView::addSection(QVBoxLayout *column, QWidget *parent, bool spaced)
{
    QLabel *heading =
        Theme::plainLabel(Theme::font(kSectionFontSize, QFont::Bold), parent, Theme::tertiary(this));
    // The top margin is 3 for the first heading and 3 + 10 = 13 for a spaced one.
    heading->setContentsMargins(kSidebarPadding, 3 + (spaced ? kSectionExtraTop : 0), kSidebarPadding, 0);
    column->addWidget(heading);
    // retranslate() addresses the headings by position, so the calls in makeSidebar() must keep
    // their order: library at 0, discover at 1, categories at 2.
    m_sections.append(heading);
    return heading;
}

// Builds the sidebar from top to bottom: header, scrolling rows, two buttons. Texts other than the
// product name stay empty until retranslate() runs.
QWidget *ContentView::makeSidebar()
{
    auto *sidebar = new VisualEffectView(VisualEffectView::Material::sidebar, this);
    sidebar->setFixedWidth(kSidebarWidth);
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(kSidebarPadding, kSidebarPadding, kSidebarPadding, kSidebarPadding);
    column->setSpacing(kSidebarSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(10, kHeaderTop, 10, 12);
    header->setSpacing(10);
    header->addWidget(new HeaderSymbol(sidebar), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    m_productName = Theme::plainLabel(Theme::headline(), sidebar);
    m_productName->setText(QStringLiteral("Kavrino"));
    m_tagline = Theme::plainLabel(Theme::caption(), sidebar, Theme::secondary(this));
    names->addWidget(m_productName);
    names->addWidget(m_tagline);
    header->addLayout(names);
    header->addStretch(1);
    column->addLayout(header);

    // The fourteen rows need more height than the smallest window has: they scroll, between the
    // header and the two buttons, when the window is short.
    auto *scroller = new QScrollArea(sidebar);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the list take the viewport's width, and its height too when there is room to spare. The
    // stretch after the last row then absorbs the extra height and keeps the rows together at the
    // top.
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget(scroller);
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kSidebarSpacing);
    auto addRow = [this, rows, list](SidebarSelection selection, Icons::Symbol symbol) {
        auto *row = new SidebarRow(symbol, selection, list);
        // The row does not mark itself as selected. It becomes so in refreshSelection(), once the
        // model has announced the change.
        connect(row, &SidebarRow::clicked, this, [this, selection] { m_model.setSelection(selection); });
        // Scrolls the row into view with 4 pixels to spare above and below. The lambda reads
        // m_sidebarScroller when the signal arrives, so it does not matter that the member is
        // assigned only after the rows are built.
        connect(row, &SidebarRow::focusReached, this,
                [this, row] { m_sidebarScroller->ensureWidgetVisible(row, 0, 4); });
        rows->addWidget(row);
        m_rows.append(row);
    };
    addSection(rows, list, false);
    for (const RowSpec &spec : kLibraryRows)
        addRow(spec.selection, spec.symbol);
    addSection(rows, list, true);
    for (const RowSpec &spec : kDiscoverRows)
        addRow(spec.selection, spec.symbol);
    addSection(rows, list, true);
    // The rows follow the list of categories, so a new category gets a row without a change here,
    // as long as it has a display name and an icon.
    for (const Shortcut::Category category : Shortcut::allCategories())
        addRow(SidebarSelection::category(category), Icons::forCategory(category));
    rows->addStretch(1);
    scroller->setWidget(list);
    m_sidebarScroller = scroller;
    column->addWidget(scroller, 1);

    // Makes a button that opens one sheet and adds it to the end of the column. The scroller above
    // takes all spare height, which holds these buttons at the bottom edge.
    auto bottomButton = [this, column, sidebar](Icons::Symbol symbol, AppSheet sheet) {
        auto *button = new SymbolButton(symbol, sidebar);
        button->setFont(Theme::body());
        button->setContentsMargins(kBottomButtonPadding, kBottomButtonPadding, kBottomButtonPadding,
                                   kBottomButtonPadding);
        connect(button, &SymbolButton::clicked, this, [this, sheet] { setSheet(sheet); });
        column->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    m_addButton = bottomButton(Icons::Symbol::plus, AppSheet::add);
    m_settingsButton = bottomButton(Icons::Symbol::gearshape, AppSheet::settings);
    return sidebar;
}

QWidget *ContentView::makeTopBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kTopBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(kTopBarPadding, 0, kTopBarPadding, 0);
    row->setSpacing(kTopBarSpacing);
    m_pageTitle = Theme::plainLabel(Theme::roundedFont(kPageTitleSize, QFont::Bold), bar);
    row->addWidget(m_pageTitle, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_activeAppButton = new GlassButton(bar);
    m_activeAppButton->setIcon(
        Icons::icon(Icons::Symbol::macwindow, m_activeAppButton->palette().color(QPalette::ButtonText), 13));
    connect(m_activeAppButton, &GlassButton::clicked, this, [] { ContextOverlay::toggle(); });
    row->addWidget(m_activeAppButton, 0, Qt::AlignVCenter);
    m_importMenu = new ImportMenu(m_model, bar);
    row->addWidget(m_importMenu, 0, Qt::AlignVCenter);
    m_searchField = new SearchField(bar);
    // Ties the field to the model directly, so this view takes no part in passing the search text
    // on.
    m_searchField->bindTo(m_model);
    row->addWidget(m_searchField, 0, Qt::AlignVCenter);
    return bar;
}

// Searches the rows in order and returns null when the sidebar has none for the selection, so a
// caller must check the result.
SidebarRow *ContentView::row(SidebarSelection selection) const
{
    for (SidebarRow *row : m_rows) {
        if (row->selection() == selection)
            return row;
    }
    return nullptr;
}

// Sets the translated texts anew from the current state. It needs the three headings, the rows and
// the buttons to exist, so it can run only after the sidebar and top bar are built. The page title
// is included because it depends on the language as well as on the selection.
void ContentView::retranslate()
{
    m_tagline->setText(tr2(QStringLiteral("Master your Mac"), QStringLiteral("Ovládni svůj Mac")));
    m_sections[0]->setText(tr2(QStringLiteral("LIBRARY"), QStringLiteral("KNIHOVNA")));
    m_sections[1]->setText(tr2(QStringLiteral("DISCOVER"), QStringLiteral("OBJEVUJ")));
    m_sections[2]->setText(tr2(QStringLiteral("CATEGORIES"), QStringLiteral("KATEGORIE")));
    for (SidebarRow *row : m_rows)
        row->setTitle(rowTitle(row->selection()));
    m_addButton->setLabel(tr2(QStringLiteral("Add Custom"), QStringLiteral("Přidat vlastní")));
    m_settingsButton->setLabel(tr2(QStringLiteral("Settings"), QStringLiteral("Nastavení")));
    m_pageTitle->setText(pageTitle(m_model.selection()));
}

void ContentView::refreshSelection()
{
    const SidebarSelection selection = m_model.selection();
    // Setting every row, not just the new one, also clears the old mark, so the previous selection
    // need not be remembered.
    for (SidebarRow *row : m_rows)
        row->setSelected(row->selection() == selection);
    m_pageTitle->setText(pageTitle(selection));
}

void ContentView::refreshActiveApp()
{
    m_activeAppButton->setLabel(m_model.activeApp());
}

// Brings the page area in line with the selection. The library page is built on first need and
// afterwards only hidden, while a learning page is deleted on leaving it. From all to practice,
// the library is hidden and a PracticeView made; from there to favorites, the PracticeView is
// deleted and the same library shown again. A learning page already on show is kept when its own
// kind is announced again.
void ContentView::showPageForSelection()
{
    const SidebarSelection selection = m_model.selection();
    const SidebarSelection::Kind kind = selection.kind();
    const bool library = kind == SidebarSelection::Kind::all || kind == SidebarSelection::Kind::favorites ||
                         kind == SidebarSelection::Kind::category;
    if (library) {
        // One library page for all its selections: the filters, search and grid stay.
        if (!m_libraryView) {
            m_libraryView = new LibraryView(m_model, this);
            m_pageArea->addWidget(m_libraryView);
        }
        // Deleting a widget also takes it out of the layout. The pointer is stale from here until
        // the assignment that follows, so nothing may read m_page in between.
        if (m_page && m_page != m_libraryView)
            delete m_page;
        m_page = m_libraryView;
        m_libraryView->show();
        // Recorded as "all" for favorites and categories too. No learning kind equals it, so
        // coming from the library a learning page is always built.
        m_pageKind = SidebarSelection::Kind::all;
        return;
    }
    // A learning page starts anew each time its selection is chosen.
    if (m_pageKind == kind && m_page && m_page != m_libraryView)
        return;
    // The library page is exempt from deletion because m_libraryView still refers to it and will
    // show it again.
    if (m_page && m_page != m_libraryView)
        delete m_page;
    // A hidden widget takes no room in a layout, so the learning page gets the whole area.
    if (m_libraryView)
        m_libraryView->hide();
    m_page = makePage(selection);
    m_pageArea->addWidget(m_page);
    m_page->show();
    m_pageKind = kind;
}

// Creates a page as a child of this view; placing it in the layout and showing it are left to the
// caller.
QWidget *ContentView::makePage(SidebarSelection selection)
{
    switch (selection.kind()) {
        case SidebarSelection::Kind::keyboard:
            return new VisualKeyboardView(m_model, this);
        case SidebarSelection::Kind::sticker:
            return new StickerView(m_model, m_services.fileDialogs, this);
        case SidebarSelection::Kind::firstAid:
            return new FirstAidView(m_model, this);
        case SidebarSelection::Kind::daily:
            return new DailyLearningView(m_model, m_services.preferences, m_services.clock, this);
        case SidebarSelection::Kind::practice:
            return new PracticeView(m_model, m_services.keyboardLayout, this);
        case SidebarSelection::Kind::all:
        case SidebarSelection::Kind::favorites:
        case SidebarSelection::Kind::category:
            break;
    }
    return new LibraryView(m_model, this);
}

// Creates the dialog without showing it. Its parent is the top-level window, not this view, so
// that window modality blocks the whole window.
QDialog *ContentView::makeSheet(AppSheet sheet)
{
    switch (sheet) {
        case AppSheet::settings:
            return new SettingsView(m_model, m_services.fileDialogs, m_services.accessibility, window());
        case AppSheet::add:
            return new CustomShortcutEditor(m_model, window());
        case AppSheet::onboarding:
            return new OnboardingView(window());
    }
    return nullptr;
}

// Replaces whatever the slot holds. The old dialog is taken down completely before m_sheet
// changes, so sheet() and sheetWindow() describe the same sheet once the call returns. Passing the
// sheet that is already open closes it and opens a fresh one.
void ContentView::setSheet(std::optional<AppSheet> sheet)
{
    if (m_sheetWindow) {
        QDialog *previous = m_sheetWindow;
        // The slot is emptied and the handler disconnected before close(), because closing a
        // dialog emits finished. The handler below is meant for a dialog that ends by itself, not
        // for one being replaced.
        m_sheetWindow = nullptr;
        previous->disconnect(this);
        previous->close();
        // Deleted later and not at once, since this call may come from a handler of the dialog's
        // own signals.
        previous->deleteLater();
    }
    m_sheet = sheet;
    if (!sheet)
        return;
    QDialog *dialog = makeSheet(*sheet);
    m_sheetWindow = dialog;
    dialog->setWindowModality(Qt::WindowModal);
    // Runs when the dialog ends by itself, accepted or rejected, and frees the slot for the next
    // sheet.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A dialog that no longer occupies the slot must not clear the state of its successor.
        if (m_sheetWindow != dialog)
            return;
        m_sheetWindow = nullptr;
        m_sheet.reset();
        dialog->deleteLater();
    });
    // The size has to be settled before the position is worked out from it.
    dialog->adjustSize();
    // Over the middle of the window, as a sheet stands on it.
    QRect frame(QPoint(0, 0), dialog->size());
    // With the window's centre at x = 700, a dialog 300 wide starts at about x = 550.
    frame.moveCenter(window()->geometry().center());
    dialog->move(frame.topLeft());
    // open() returns at once, unlike exec(); the end of the dialog is reported through finished.
    dialog->open();
}

// Opens onboarding on the first show for which the stored flag is unset. The delayed call is bound
// to this view and is dropped if the view is destroyed before it runs.
void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored, and do not count as a first show.
    if (event->spontaneous())
        return;
    Preferences &store = Preferences::standard();
    if (store.boolForKey(QString::fromLatin1(kHasSeenOnboardingKey)))
        return;
    // Written before the sheet shows, so that quitting while it is open does not bring it back.
    store.setBool(QString::fromLatin1(kHasSeenOnboardingKey), true);
    // After the window itself is up, so that the sheet has a window to stand on.
    QTimer::singleShot(0, this, [this] { setSheet(AppSheet::onboarding); });
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The backdrop is in no layout, so its size is set by hand; lower() keeps it beneath its
    // siblings.
    m_backdrop->setGeometry(rect());
    m_backdrop->lower();
}
