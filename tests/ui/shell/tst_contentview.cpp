/*
 * Checks the main window's content view: sidebar rows, page switching, sheets, the active
 * application button, search, the update banner and keyboard use. Most tests build a fresh model
 * fixture and a ContentView over it, act on a widget or on the model, and compare the other side.
 * The preference store, the window services and an idle update checker are members shared by the
 * tests, so init() resets the language and the onboarding flag each time. Checks wrapped in QTRY
 * allow for work done in a later turn of the event loop; plain ones demand the result at once.
 */
#include "ui/library/LibraryFixture.h"

#include "ui/shell/WindowServicesFixture.h"

#include "app/ContextOverlay.h"
#include "app/ManifestServer.h"
#include "app/UpdateChecker.h"
#include "model/AppModel.h"
#include "ui/common/GlassButton.h"
#include "ui/common/SymbolButton.h"
#include "ui/common/VisualEffectView.h"
#include "ui/library/LibraryView.h"
#include "ui/library/SearchField.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/OverlayPresenter.h"
#include "ui/shell/SidebarRow.h"
#include "ui/shell/UpdateBanner.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Data columns of these types travel through Qt's meta-type system, which addColumn() and QFETCH
// use to store and fetch them.
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(SidebarSelection)

using namespace Qt::StringLiterals;

namespace {

const QString kOnboardingKey = QString::fromLatin1(ContentView::kHasSeenOnboardingKey);

// Reads the name through the accessibility interface instead of from the widget's own text. A
// widget without an interface gives an empty string, which fails a comparison with a real title.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QString();
}

}  // namespace

class TestContentView : public QObject
{
    Q_OBJECT

    FakePreferences m_store;
    // Initialized in order of declaration: m_checker takes a reference to m_store, so the store
    // has to stay above it.
    WindowServicesFixture m_shell;
    // Never fetches: no update is available.
    UpdateChecker m_checker{m_store};
    // Only updateBanner() starts this server; the other tests leave it idle.
    ManifestServer m_server;

public:
    TestContentView() { Preferences::setStandard(&m_store); }

private slots:
    void init()
    {
        Localization::shared().setLanguage(AppLanguage::en);
        // Most tests look at a window that has shown its onboarding before.
        m_store.seed(kOnboardingKey, true);
    }

    // Every row selects its page, and the title above the page names it.
    void rowSelectsItsPage_data()
    {
        QTest::addColumn<SidebarSelection>("selection");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("rowTitle");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<bool>("libraryPage");
        using S = SidebarSelection;
        using C = Shortcut::Category;
        // One entry holds both languages, and the loop below turns it into two data rows, so the
        // 14 entries give 28 runs. Row title and page title are separate because they can differ:
        // "all" is called All Shortcuts in the sidebar but Library above the page.
        const struct
        {
            const char *name;
            SidebarSelection selection;
            QString en, enTitle, cs, csTitle;
            bool library;
        } rows[] = {
            {"all", S::all(), u"All Shortcuts"_s, u"Library"_s, u"Všechny zkratky"_s, u"Knihovna"_s, true},
            {"favorites", S::favorites(), u"Favorites"_s, u"Favorites"_s, u"Oblíbené"_s, u"Oblíbené"_s, true},
            {"keyboard", S::keyboard(), u"Visual Keyboard"_s, u"Visual Keyboard"_s, u"Vizuální klávesnice"_s,
             u"Vizuální klávesnice"_s, false},
            {"sticker", S::sticker(), u"Cheat Sheet"_s, u"Cheat Sheet Shortcuts"_s, u"Samolepka"_s,
             u"Zkratky ze samolepky"_s, false},
            {"firstAid", S::firstAid(), u"First Aid"_s, u"First Aid"_s, u"První pomoc"_s, u"První pomoc"_s,
             false},
            {"daily", S::daily(), u"Shortcut of the Day"_s, u"Today's Lesson"_s, u"Dnešní zkratka"_s,
             u"Dnešní výuka"_s, false},
            {"practice", S::practice(), u"Practice"_s, u"Practice"_s, u"Procvičování"_s, u"Procvičování"_s,
             false},
            {"zaklady", S::category(C::zaklady), u"Basics"_s, u"Basics"_s, u"Základy"_s, u"Základy"_s, true},
            {"text", S::category(C::text), u"Text"_s, u"Text"_s, u"Text"_s, u"Text"_s, true},
            {"okna", S::category(C::okna), u"Windows & Apps"_s, u"Windows & Apps"_s, u"Okna a aplikace"_s,
             u"Okna a aplikace"_s, true},
            {"finder", S::category(C::finder), u"Finder"_s, u"Finder"_s, u"Finder"_s, u"Finder"_s, true},
            {"snimky", S::category(C::snimky), u"Screenshots"_s, u"Screenshots"_s, u"Snímky obrazovky"_s,
             u"Snímky obrazovky"_s, true},
            {"prohlizec", S::category(C::prohlizec), u"Browser"_s, u"Browser"_s, u"Prohlížeč"_s,
             u"Prohlížeč"_s, true},
            {"profi", S::category(C::profi), u"Pro Tools"_s, u"Pro Tools"_s, u"Profesionální nástroje"_s,
             u"Profesionální nástroje"_s, true},
        };
        for (const auto &row : rows) {
            // addRow() formats its name like printf, giving "all en" and "all cs", so a failure
            // names both the page and the language.
            QTest::addRow("%s en", row.name)
                << row.selection << AppLanguage::en << row.en << row.enTitle << row.library;
            QTest::addRow("%s cs", row.name)
                << row.selection << AppLanguage::cs << row.cs << row.csTitle << row.library;
        }
    }
    void rowSelectsItsPage()
    {
        QFETCH(SidebarSelection, selection);
        QFETCH(AppLanguage, language);
        QFETCH(QString, rowTitle);
        QFETCH(QString, pageTitle);
        QFETCH(bool, libraryPage);
        Localization::shared().setLanguage(language);
        // Declared before the view, which is given a reference to its model. Locals are destroyed
        // in reverse order, so the view goes first.
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();

        SidebarRow *row = view.row(selection);
        QVERIFY(row);
        QCOMPARE(row->title(), rowTitle);
        QCOMPARE(accessibleName(row), rowTitle);
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(fixture.model->selection() == selection);
        QCOMPARE(view.pageTitleLabel()->text(), pageTitle);
        // Checks every row, not just the clicked one: the clicked row must be selected and all
        // others must not be, so a previous selection left standing fails here.
        for (SidebarRow *other : view.rows())
            QCOMPARE(other->isSelected(), other == row);
        // The page's type is tested by the cast. All, favorites and the seven categories show a
        // LibraryView; the other five rows must show something else.
        QCOMPARE(qobject_cast<LibraryView *>(view.page()) != nullptr, libraryPage);
        QVERIFY(view.page()->isVisible());
        // Clicking the selected row again keeps it selected.
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(row->isSelected());
    }

    void sidebarTextsFollowTheLanguage()
    {
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        // Reads the widgets anew on each call, so the second comparison sees what the same,
        // already built view shows after the switch. The section headings come first, in sidebar
        // order, then the single texts.
        auto texts = [&view] {
            QStringList out;
            for (QLabel *heading : view.sectionHeadings())
                out.append(heading->text());
            out << view.tagline()->text() << view.addCustomButton()->label() << view.settingsButton()->label()
                << view.pageTitleLabel()->text() << view.searchField()->lineEdit()->placeholderText();
            return out;
        };
        QCOMPARE(texts(), (QStringList{u"LIBRARY"_s, u"DISCOVER"_s, u"CATEGORIES"_s, u"Master your Mac"_s,
                                       u"Add Custom"_s, u"Settings"_s, u"Library"_s, u"Search…"_s}));
        // Nothing is rebuilt or awaited after this call: the view has to update its texts before
        // setLanguage() returns.
        Localization::shared().setLanguage(AppLanguage::cs);
        QCOMPARE(texts(), (QStringList{u"KNIHOVNA"_s, u"OBJEVUJ"_s, u"KATEGORIE"_s, u"Ovládni svůj Mac"_s,
                                       u"Přidat vlastní"_s, u"Nastavení"_s, u"Knihovna"_s, u"Hledat…"_s}));
        QCOMPARE(view.row(SidebarSelection::category(Shortcut::Category::okna))->title(),
                 u"Okna a aplikace"_s);
        QCOMPARE(accessibleName(view.addCustomButton()), u"Přidat vlastní"_s);
    }

    void layoutMeasures()
    {
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // expandedTo() takes the larger value for each dimension, so the expected minimum may come
        // from the layout's hint, from an explicit minimum size, or from one of each.
        QCOMPARE(view.minimumSizeHint().expandedTo(view.minimumSize()),
                 QSize(ContentView::kMinimumWidth, ContentView::kMinimumHeight));
        // findChild() returns a single match, so this takes the first VisualEffectView found as
        // the sidebar.
        auto *sidebar = view.findChild<VisualEffectView *>();
        QVERIFY(sidebar);
        QCOMPARE(sidebar->width(), 230);
        // The smallest window still shows the two bottom buttons whole; the rows scroll instead.
        view.resize(ContentView::kMinimumWidth, ContentView::kMinimumHeight);
        // The window system may apply a resize later, so the height is polled before positions are
        // measured.
        QTRY_COMPARE(view.height(), ContentView::kMinimumHeight);
        for (SymbolButton *button : {view.addCustomButton(), view.settingsButton()}) {
            // The button's geometry is relative to its own parent, so its corner is mapped into
            // the view first. contains() then needs the whole rectangle inside, and a button cut
            // off by one pixel fails.
            const QRect inView(button->mapTo(&view, QPoint(0, 0)), button->size());
            QVERIFY2(view.rect().contains(inView), qPrintable(u"%1 cut off"_s.arg(button->label())));
        }
        QCOMPARE(view.pageTitleLabel()->font().pixelSize(), 24);
        QCOMPARE(view.rows().first()->height(), 30);
    }

    // The onboarding sheet opens once in the life of the store, with the flag written first.
    void onboardingOnFirstAppearanceOnly()
    {
        // An invalid QVariant takes back the true that init() seeded, which makes this a first
        // appearance.
        m_store.setObject(kOnboardingKey, QVariant());
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        // Building the view must not open the sheet; only showing it may.
        QVERIFY(!view.sheet());
        view.show();
        // A plain check straight after show(): the flag has to be stored by then, while the sheet
        // itself may open in a later turn and is polled for below.
        QVERIFY(m_store.boolForKey(kOnboardingKey));
        QTRY_VERIFY(view.sheet() == ContentView::AppSheet::onboarding);
        QTRY_VERIFY(view.sheetWindow() && view.sheetWindow()->isVisible());
        QVERIFY(view.sheetWindow()->isModal() || view.sheetWindow()->windowModality() == Qt::WindowModal);
        view.sheetWindow()->reject();
        QTRY_VERIFY(!view.sheet());

        // Hidden and shown again: no second onboarding.
        view.hide();
        view.show();
        // That something does not happen cannot be polled for, so the test gives a late sheet a
        // fixed 200 ms to turn up.
        QTest::qWait(200);
        QVERIFY(!view.sheet());

        // A new window over the same store, as after a relaunch.
        ContentView again(*fixture.model, m_checker, m_shell.services(m_store));
        again.show();
        QTest::qWait(200);
        QVERIFY(!again.sheet());
    }

    void bottomButtonsOpenTheirSheets_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::newRow("Add Custom") << false;
        QTest::newRow("Settings") << true;
    }
    void bottomButtonsOpenTheirSheets()
    {
        QFETCH(bool, settings);
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        QTest::mouseClick(settings ? view.settingsButton() : view.addCustomButton(), Qt::LeftButton);
        // The sheet state and its window must both exist as soon as the click returns, unlike
        // onboarding, which is awaited.
        QVERIFY(view.sheet() == (settings ? ContentView::AppSheet::settings : ContentView::AppSheet::add));
        QVERIFY(view.sheetWindow());
        QCOMPARE(view.sheetWindow()->windowModality(), Qt::WindowModal);
        view.sheetWindow()->close();
        // Closing the window directly must also clear the view's sheet state; otherwise the view
        // would still report a sheet with no window behind it. Both may settle later, so both are
        // polled.
        QTRY_VERIFY(!view.sheet());
        QTRY_VERIFY(!view.sheetWindow());
    }

    void sheetRawValues()
    {
        // Each sheet must survive the trip to its raw value and back, which also proves that no
        // two of them share a raw value.
        for (const auto sheet :
             {ContentView::AppSheet::settings, ContentView::AppSheet::add, ContentView::AppSheet::onboarding})
            QCOMPARE(ContentView::sheetFromRawValue(ContentView::rawValue(sheet)), sheet);
        QCOMPARE(ContentView::rawValue(ContentView::AppSheet::add), u"add"_s);
        // The lookup does not adapt its input: the capitalized "Settings" and the empty string
        // both give no sheet instead of a default.
        QVERIFY(!ContentView::sheetFromRawValue(u"Settings"_s));
        QVERIFY(!ContentView::sheetFromRawValue(QString()));
    }

    // The button names the active application as it changes and toggles the overlay panel.
    void activeApplicationButton()
    {
        LibraryFixture fixture;
        OverlayPresenter presenter(nullptr);
        // ContextOverlay holds these as static pointers to objects local to this test, so they are
        // set back to null at the end, before the locals are destroyed.
        ContextOverlay::model = fixture.model.get();
        ContextOverlay::presenter = &presenter;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        // The label shown before any application has been activated.
        QCOMPARE(view.activeAppButton()->label(), u"Mac"_s);
        // The ampersand in the name is deliberate: both the label and the accessible name must
        // give it back once, neither doubled nor swallowed as a mnemonic mark.
        fixture.workspace.activate({u"Tom & Jerry's Editor"_s, 77, true});
        QTRY_COMPARE(view.activeAppButton()->label(), u"Tom & Jerry's Editor"_s);
        QCOMPARE(accessibleName(view.activeAppButton()), u"Tom & Jerry's Editor"_s);

        QTest::mouseClick(view.activeAppButton(), Qt::LeftButton);
        QVERIFY(presenter.isVisible());
        QTest::mouseClick(view.activeAppButton(), Qt::LeftButton);
        QVERIFY(!presenter.isVisible());
        ContextOverlay::presenter = nullptr;
        ContextOverlay::model = nullptr;
    }

    void searchFieldIsBoundToTheModel()
    {
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        // Typing has to reach the model; the assignment further down checks the opposite
        // direction, from the model to the field.
        QTest::keyClicks(view.searchField()->lineEdit(), u"copy"_s);
        QCOMPARE(fixture.model->search(), u"copy"_s);
        fixture.model->setSearch(QString());
        QCOMPARE(view.searchField()->text(), QString());
    }

    // The banner stands between the top bar and the page while an update is available, and goes
    // on Skip.
    void updateBanner()
    {
        QVERIFY(m_server.start());
        // The running version is set to 1.1 and the manifest offers 1.2, which is what makes an
        // update available.
        QCoreApplication::setApplicationVersion(u"1.1"_s);
        const QJsonObject manifest{{"version", "1.2"}, {"url", "https://kavrino.example/d.tar.gz"}};
        QUrlQuery query;
        // The request carries its own answer: the manifest JSON goes along as the body item, next
        // to an id taken from the server.
        query.addQueryItem(u"id"_s, m_server.nextId());
        query.addQueryItem(u"body"_s, QString::fromUtf8(QJsonDocument(manifest).toJson()));
        // This checker gets its own store and is passed to the view in place of m_checker, so the
        // shared checker stays without an update for the other tests.
        FakePreferences preferences;
        UpdateChecker checker(preferences, m_server.endpoint(m_server.url(ManifestServer::Listener::trusted,
                                                                          u"manifest"_s, query)));
        LibraryFixture fixture;
        ContentView view(*fixture.model, checker, m_shell.services(m_store));
        view.show();
        // The slot exists from the start but stays hidden until the fetch has found an update.
        QVERIFY(!view.bannerSlot()->isVisible());
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(checker.isUpdateAvailable());
        QVERIFY(view.bannerSlot()->isVisible());
        auto *banner = view.bannerSlot()->findChild<UpdateBanner *>();
        QVERIFY(banner && banner->isVisible());
        const int topBarBottom = view.pageTitleLabel()->parentWidget()->geometry().bottom();
        // Positions change only once the layout has run, so they are polled, whereas visibility is
        // checked at once.
        QTRY_VERIFY(view.bannerSlot()->geometry().top() > topBarBottom);
        // The page is mapped into the view's coordinates before the comparison. QRect::bottom() is
        // top + height - 1, so for a slot with top 60 and height 40 it is 99, and a page flush
        // below it starts at 100.
        QTRY_VERIFY(view.page()->mapTo(&view, QPoint(0, 0)).y() >= view.bannerSlot()->geometry().bottom());

        auto *skip = banner->findChild<QAbstractButton *>(u"skipButton"_s);
        QVERIFY(skip);
        QTest::mouseClick(skip, Qt::LeftButton);
        QVERIFY(!view.bannerSlot()->isVisible());
        // With the banner gone the slot may not keep any height: the page moves back up to start
        // right under the top bar.
        QTRY_COMPARE(view.page()->mapTo(&view, QPoint(0, 0)).y(), ContentView::kTopBarHeight);
    }

    // A learning page starts anew each time it is chosen; the library page keeps its state.
    void pagesStartAnewOrStay()
    {
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        // A QPointer turns null when its widget is destroyed, so it can show later whether a page
        // was kept or deleted.
        QPointer<QWidget> library = view.page();
        fixture.model->setSelection(SidebarSelection::practice());
        QPointer<QWidget> practice = view.page();
        QVERIFY(practice && practice != library);
        QVERIFY(!library->isVisible());
        fixture.model->setSelection(SidebarSelection::category(Shortcut::Category::text));
        // Pointer equality: coming back from practice to a category, and then going on to
        // favorites, must reuse the very same library widget.
        QCOMPARE(view.page(), library.data());
        // The practice page left behind has to be destroyed, not just hidden. That may happen in a
        // later turn of the event loop, hence the polling.
        QTRY_VERIFY(!practice);
        fixture.model->setSelection(SidebarSelection::favorites());
        QCOMPARE(view.page(), library.data());
        fixture.model->setSelection(SidebarSelection::practice());
        QVERIFY(view.page() != library);
        QVERIFY(view.page()->isVisible());
    }

    // Tab reaches the rows; arrows walk them; Space selects.
    void rowsByKeyboard()
    {
        LibraryFixture fixture;
        ContentView view(*fixture.model, m_checker, m_shell.services(m_store));
        view.show();
        view.activateWindow();
        // Keyboard focus is only given to widgets of an active window, so hasFocus() would fail
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        SidebarRow *first = view.rows().first();
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Down);
        // Down only moves the focus. The selection changes with Space, which the check on
        // favorites, the second row, confirms.
        SidebarRow *second = view.rows().at(1);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Space);
        QVERIFY(fixture.model->selection() == SidebarSelection::favorites());
        // Down from the last discover row goes on to the first category row across the heading.
        SidebarRow *practice = view.row(SidebarSelection::practice());
        practice->setFocus(Qt::TabFocusReason);
        QTest::keyClick(practice, Qt::Key_Down);
        QVERIFY(view.row(SidebarSelection::category(Shortcut::Category::zaklady))->hasFocus());
        // Return selects just as Space does. The key goes to whichever widget has the focus, as a
        // real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(fixture.model->selection() == SidebarSelection::category(Shortcut::Category::zaklady));
        // The way back across the heading must mirror the way down, from the first category row to
        // the last discover row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(practice->hasFocus());
    }
};

QTEST_MAIN(TestContentView)
#include "tst_contentview.moc"
