// The library window as MainWindow shows it: made once, its menu bar rebuilt in the current
// language on every show, its frame kept in the preferences store.
#include "ui/library/LibraryFixture.h"

#include "ui/shell/WindowServicesFixture.h"

#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "ui/library/SearchField.h"
#include "ui/shell/AppMenu.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/LibraryWindow.h"
#include "ui/shell/MainWindowPresenter.h"
#include "ui/shell/SidebarRow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

// Drives real library windows with show, close, move, resize and key events, then compares them
// with the menu texts and the frame in a fake preferences store. Tests of showing, menus and
// shortcuts go through MainWindowPresenter::present(), while those of size limits and the stored
// frame build a LibraryWindow directly, so that they decide when it is created and destroyed. All
// of them share one store and the global language, which init() puts back before each test and
// data row. The window or presenter is declared after the LibraryFixture whose model it uses, so
// it is destroyed first.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// Converted once to a QString, the form in which the store calls below use the key.
const QString kFrameKey = QString::fromLatin1(LibraryWindow::kFrameKey);

// "Menu: item [keys], item, -, …" for every menu of the bar.
QStringList describe(const QMenuBar *bar)
{
    QStringList out;
    for (QAction *top : bar->actions()) {
        QStringList items;
        // Each top-level action must carry a menu, because menu() is null for a plain action and
        // is dereferenced here.
        for (QAction *item : top->menu()->actions()) {
            // Separators are sorted out first, since their text says nothing and would leave a
            // blank item in the list. Shortcuts are written as PortableText, which gives "Ctrl+Q"
            // whatever the platform or language, so one expected string serves everywhere.
            if (item->isSeparator())
                items.append(u"-"_s);
            else if (item->shortcut().isEmpty())
                items.append(item->text());
            else
                items.append(item->text() + u" ["_s + item->shortcut().toString(QKeySequence::PortableText) +
                             u"]"_s);
        }
        // An Edit menu with two items becomes "Edit: Cut [Ctrl+X], Copy [Ctrl+C]", the form used
        // by the rows of menuBar_data().
        out.append(top->text() + u": "_s + items.join(u", "_s));
    }
    return out;
}

// Finds an item by its visible text, so the text must be in the language the bar was last built
// in; the callers rely on init() having chosen English. The first match wins. Without a match the
// result is null, and the callers trigger the result directly. As the bar is rebuilt on each show,
// look the item up again after a present().
QAction *menuItem(const QMenuBar *bar, const QString &text)
{
    for (QAction *top : bar->actions()) {
        for (QAction *item : top->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
    }
    return nullptr;
}

int writesOf(const FakePreferences &store, const QString &key)
{
    // Nothing here clears the record of writes between tests, so the number includes those of
    // earlier tests. Only the difference between two calls tells what happened in between.
    return int(store.writtenKeys().count(key));
}

}  // namespace

// QtTest runs each private slot as a test, takes the rows for a slot from the one with the same
// name plus _data, and calls init() before each row.
class TestLibraryWindow : public QObject
{
    Q_OBJECT

    FakePreferences m_store;
    WindowServicesFixture m_shell;
    // Built from m_store, so it has to stay declared after it: members are constructed in the
    // order of their declaration.
    UpdateChecker m_checker{m_store};

public:
    // The store is a member, so the pointer handed over here stays valid for as long as the test
    // object lives.
    TestLibraryWindow() { Preferences::setStandard(&m_store); }

private slots:
    void init()
    {
        // menuBar() leaves the shared language at that of its last row, which is Czech; without
        // this line the later lookups of "Select All" or "About Kavrino" would find nothing.
        Localization::shared().setLanguage(AppLanguage::en);
        m_store.seed(QString::fromLatin1(ContentView::kHasSeenOnboardingKey), true);
        // An invalid QVariant replaces whatever frame the test before has stored. Otherwise a
        // first window could open with that frame and fail the checks for the minimum size.
        m_store.setObject(kFrameKey, QVariant());
    }

    void madeOnceAndShownOnEveryCall()
    {
        LibraryFixture fixture;
        MainWindowPresenter presenter(m_shell.services(m_store), nullptr);
        // The presenter makes the window on the first present(), not in its constructor.
        QVERIFY(!presenter.window());
        presenter.present(*fixture.model, m_checker);
        LibraryWindow *window = presenter.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Kavrino"_s);
        // The size is read only after the window is exposed, because the window system may still
        // change the geometry of a window that is not on screen yet.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Smallest the first time.
        QCOMPARE(window->content()->size(), QSize(ContentView::kMinimumWidth, ContentView::kMinimumHeight));

        // Closing only hides; the next show brings back the same window, with its state.
        window->content()->searchField()->lineEdit()->setText(u"kept"_s);
        window->close();
        QVERIFY(!window->isVisible());
        presenter.present(*fixture.model, m_checker);
        // An equal pointer alone would not rule out a new window allocated at the old address; the
        // text kept in the search field does.
        QCOMPARE(presenter.window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->content()->searchField()->lineEdit()->text(), u"kept"_s);
        // A minimised window comes back too.
        window->showMinimized();
        presenter.present(*fixture.model, m_checker);
        QVERIFY(!window->isMinimized());
    }

    void neverSmallerThanTheContent()
    {
        LibraryFixture fixture;
        LibraryWindow window(*fixture.model, m_checker, m_shell.services(m_store));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(840, 560);
        QTRY_VERIFY(window.content()->width() >= ContentView::kMinimumWidth);
        // The minimum applies to the content, not to the outer window, so the height of the menu
        // bar has to come on top of it.
        QVERIFY(window.content()->height() >= ContentView::kMinimumHeight);
    }

    void menuBar_data()
    {
        // A type can be a column only if it is known to the meta-type system, hence the
        // declaration for AppLanguage at the top.
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("menus");
        // The rows hold the output of describe() for the whole bar, so a changed order, a lost
        // separator or a new item fails the test too. The shortcuts are the same in both
        // languages.
        QTest::newRow("en")
            << AppLanguage::en
            << QStringList{u"Kavrino: About Kavrino, -, Quit Kavrino [Ctrl+Q]"_s,
                           u"Edit: Cut [Ctrl+X], Copy [Ctrl+C], Paste [Ctrl+V], Select All [Ctrl+A]"_s,
                           u"Window: Close [Ctrl+W], Minimize [Ctrl+M]"_s};
        QTest::newRow("cs") << AppLanguage::cs
                            << QStringList{u"Kavrino: O aplikaci Kavrino, -, Ukončit Kavrino [Ctrl+Q]"_s,
                                           u"Úpravy: Vyjmout [Ctrl+X], Kopírovat [Ctrl+C], Vložit [Ctrl+V], "
                                           "Vybrat vše [Ctrl+A]"_s,
                                           u"Okno: Zavřít [Ctrl+W], Minimalizovat [Ctrl+M]"_s};
    }
    void menuBar()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, menus);
        LibraryFixture fixture;
        MainWindowPresenter presenter(m_shell.services(m_store), nullptr);
        presenter.present(*fixture.model, m_checker);
        // The language of the show before stays until the next show.
        const AppLanguage other = language == AppLanguage::en ? AppLanguage::cs : AppLanguage::en;
        // In the "en" row the first show is English, the second Czech. Switching back to English
        // must leave the Czech bar as it is, and only the third show makes it English.
        Localization::shared().setLanguage(other);
        presenter.present(*fixture.model, m_checker);
        const QStringList before = describe(presenter.window()->menuBar());
        Localization::shared().setLanguage(language);
        QCOMPARE(describe(presenter.window()->menuBar()), before);
        // Makes sure that the two languages differ in the bar; with equal texts the comparison
        // above would pass even if the bar changed at once.
        QVERIFY(before != menus);
        presenter.present(*fixture.model, m_checker);
        QCOMPARE(describe(presenter.window()->menuBar()), menus);
        // After three shows one bar must be left. findChildren() searches at every depth, so an
        // old bar that is still a child of the window would be counted.
        QCOMPARE(presenter.window()->findChildren<QMenuBar *>().size(), 1);
    }

    void closeAndMinimizeByKey_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::newRow("Ctrl+W") << false;
        QTest::newRow("Ctrl+M") << true;
    }
    void closeAndMinimizeByKey()
    {
        QFETCH(bool, minimize);
        LibraryFixture fixture;
        MainWindowPresenter presenter(m_shell.services(m_store), nullptr);
        presenter.present(*fixture.model, m_checker);
        LibraryWindow *window = presenter.window();
        // Being exposed is not enough here: shortcuts of a window fire only while it is the active
        // one.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, minimize ? Qt::Key_M : Qt::Key_W, Qt::ControlModifier);
        if (minimize) {
            QTRY_VERIFY(window->isMinimized());
        } else {
            QTRY_VERIFY(!window->isVisible());
            // init() emptied the stored frame, so a value found here was written by this window,
            // at the latest when it closed.
            QVERIFY(LibraryWindow::storedFrame(m_store));
        }
    }

    // Cut, Copy, Paste and Select All act on the focused text field, and on nothing else.
    void editItemsActOnTheFocusedField()
    {
        LibraryFixture fixture;
        MainWindowPresenter presenter(m_shell.services(m_store), nullptr);
        presenter.present(*fixture.model, m_checker);
        LibraryWindow *window = presenter.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QMenuBar *bar = window->menuBar();
        QLineEdit *field = window->content()->searchField()->lineEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setText(u"save"_s);
        // The steps build on each other through the clipboard: Select All marks "save", Cut moves
        // it to the clipboard and empties the field, and two pastes give "savesave".
        menuItem(bar, u"Select All"_s)->trigger();
        QCOMPARE(field->selectedText(), u"save"_s);
        menuItem(bar, u"Cut"_s)->trigger();
        QCOMPARE(field->text(), QString());
        menuItem(bar, u"Paste"_s)->trigger();
        menuItem(bar, u"Paste"_s)->trigger();
        QCOMPARE(field->text(), u"savesave"_s);
        // Edits made through the menu have to reach the model's search as typed ones do, not just
        // change the text on display.
        QCOMPARE(fixture.model->search(), u"savesave"_s);
        field->setSelection(0, 2);
        menuItem(bar, u"Copy"_s)->trigger();
        // The clipboard held "save" from the cut, so "sa" can only come from copying the two
        // selected characters.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"sa"_s);

        // With a sidebar row focused the items do nothing.
        window->content()->rows().first()->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        menuItem(bar, u"Paste"_s)->trigger();
        QCOMPARE(field->text(), u"savesave"_s);
    }

    void aboutShowsNameVersionAndIcon()
    {
        // Has to be set before the About item is triggered, since the box is expected to show this
        // version.
        QCoreApplication::setApplicationVersion(u"1.0.0"_s);
        LibraryFixture fixture;
        MainWindowPresenter presenter(m_shell.services(m_store), nullptr);
        presenter.present(*fixture.model, m_checker);
        menuItem(presenter.window()->menuBar(), u"About Kavrino"_s)->trigger();
        // The lookup runs after trigger() has returned, so the box must open without blocking; one
        // run with exec() would hold the test in the line above. It also has to be a descendant of
        // the window to be found.
        QMessageBox *box = presenter.window()->findChild<QMessageBox *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), u"About Kavrino"_s);
        QCOMPARE(box->text(), u"Kavrino"_s);
        QVERIFY(box->informativeText().startsWith(u"Version 1.0.0"_s));
        QVERIFY(!box->iconPixmap().isNull());
        box->close();
    }

    // The frame survives to the next window; while it moves it is written at most once a second.
    void frameRemembered()
    {
        LibraryFixture fixture;
        QRect moved;
        {
            LibraryWindow window(*fixture.model, m_checker, m_shell.services(m_store));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Taken after the window is exposed, so writes caused by showing it do not count.
            const int writesBefore = writesOf(m_store, kFrameKey);
            QElapsedTimer clock;
            clock.start();
            // Thirty steps at least 10 ms apart move the window by up to 90 by 60 pixels over 300
            // ms or more, many more changes than may be written.
            for (int i = 0; i < 30; ++i) {
                window.move(window.pos() + QPoint(3, 2));
                QTest::qWait(10);
            }
            const qint64 elapsed = clock.elapsed();
            window.resize(window.size() + QSize(40, 30));
            moved = window.geometry();
            // The last change may be written only after the save interval has passed, so the store
            // is polled until it holds the final geometry.
            QTRY_COMPARE(LibraryWindow::storedFrame(m_store), std::optional<QRect>(moved));
            const int writes = writesOf(m_store, kFrameKey) - writesBefore;
            // Two writes are allowed on top of one per full interval, which leaves room for one at
            // the start and one for the final frame. With an interval of 1000 ms and 450 ms
            // elapsed the division gives 0, so two writes pass and three fail.
            QVERIFY2(writes <= 2 + elapsed / LibraryWindow::kFrameSaveIntervalMs,
                     qPrintable(u"%1 writes in %2 ms"_s.arg(writes).arg(elapsed)));
            window.hide();
            // Hiding an unmoved window writes nothing more.
            QCOMPARE(writesOf(m_store, kFrameKey) - writesBefore, writes);
        }
        // The first window is gone by the end of the block above, so the frame can reach this one
        // only through the store. It is compared without a show, before a window manager can move
        // it.
        LibraryWindow again(*fixture.model, m_checker, m_shell.services(m_store));
        QCOMPARE(again.geometry(), moved);
    }

    void unusableFramesAreIgnored_data()
    {
        QTest::addColumn<QVariant>("stored");
        // Here the size is usable and only the position is wrong; the other rows break the size,
        // the type of a value, the completeness of the map or the map itself.
        QTest::newRow("off every screen") << QVariant(
            QVariantMap{{u"x"_s, 90000}, {u"y"_s, 90000}, {u"width"_s, 1000}, {u"height"_s, 700}});
        QTest::newRow("no size") << QVariant(
            QVariantMap{{u"x"_s, 10}, {u"y"_s, 10}, {u"width"_s, 0}, {u"height"_s, 700}});
        // The text "10" could be converted to a number, so this row demands that the type of the
        // stored value is looked at as well.
        QTest::newRow("text") << QVariant(
            QVariantMap{{u"x"_s, u"10"_s}, {u"y"_s, 10}, {u"width"_s, 1000}, {u"height"_s, 700}});
        QTest::newRow("missing") << QVariant(QVariantMap{{u"x"_s, 10}, {u"y"_s, 10}});
        QTest::newRow("not a map") << QVariant(u"10 10 1000 700"_s);
    }
    void unusableFramesAreIgnored()
    {
        QFETCH(QVariant, stored);
        // Seeded after init() and before the window is built, because the window takes up its
        // frame in the constructor; it is not shown in this test at all.
        m_store.seed(kFrameKey, stored);
        LibraryFixture fixture;
        LibraryWindow window(*fixture.model, m_checker, m_shell.services(m_store));
        QCOMPARE(window.size(), window.minimumSizeHint().expandedTo(window.minimumSize()));
        // Centred on the primary screen, before the window manager adds its frame.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of tolerance covers the rounding: a window 1000 wide on an area 1921 wide
        // leaves 921 pixels, which cannot be split into equal halves.
        QVERIFY(qAbs(window.geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(window.geometry().center().y() - area.center().y()) <= 1);
    }

    void smallStoredFrameGrowsToTheMinimum()
    {
        m_store.seed(kFrameKey,
                     QVariantMap{{u"x"_s, 20}, {u"y"_s, 30}, {u"width"_s, 300}, {u"height"_s, 200}});
        LibraryFixture fixture;
        LibraryWindow window(*fixture.model, m_checker, m_shell.services(m_store));
        // The position is kept although the size is not: only the 300 by 200 is raised. Before the
        // first show there is no window manager frame yet, so pos() equals the stored corner.
        QCOMPARE(window.pos(), QPoint(20, 30));
        QVERIFY(window.width() >= ContentView::kMinimumWidth);
    }
};

QTEST_MAIN(TestLibraryWindow)
#include "tst_librarywindow.moc"
