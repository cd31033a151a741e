// The tray panel's content: its texts in both languages, the tips for the active application,
// the hover tint and the three actions.
#include "ui/library/LibraryFixture.h"

#include "ui/shell/WindowServicesFixture.h"

#include "app/ContextOverlay.h"
#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PlainButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/SymbolButton.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/LibraryWindow.h"
#include "ui/shell/MainWindowPresenter.h"
#include "ui/shell/MenuBarView.h"
#include "ui/shell/OverlayPresenter.h"
#include "ui/shell/TipRow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// Checks the content of the tray panel by changing the active application, the language and the
// mouse position and then reading the labels, tip rows and buttons of a MenuBarView. The
// application travels from the fixture's workspace to the model and from there to the view, with a
// delay, so tests poll for the first visible effect and compare the rest directly. The button test
// also connects the static pointers of ContextOverlay and MainWindow to local objects, because the
// buttons act through them.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

class TestMenuBarView : public QObject
{
    Q_OBJECT

    FakePreferences m_store;
    WindowServicesFixture m_shell;

public:
    TestMenuBarView() { Preferences::setStandard(&m_store); }

private slots:
    // texts() ends with Czech, and the other tests compare English labels.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("en") << AppLanguage::en
                            << QStringList{u"Tips for Safari"_s, u"Show overlay for Safari"_s,
                                           u"⌃ ⌥ Space opens the library from anywhere"_s, u"Open Library"_s,
                                           u"Quit"_s};
        QTest::newRow("cs") << AppLanguage::cs
                            << QStringList{u"Tipy pro Safari"_s, u"Zobrazit overlay pro Safari"_s,
                                           u"⌃ ⌥ mezerník otevře knihovnu odkudkoli"_s, u"Otevřít knihovnu"_s,
                                           u"Ukončit"_s};
    }
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, texts);
        LibraryFixture fixture;
        fixture.workspace.activate({u"Safari"_s, 90, true});
        MenuBarView view(*fixture.model);
        // The model learns of the new application with a delay; the labels are only compared once
        // it has arrived.
        QTRY_COMPARE(fixture.model->activeApp(), u"Safari"_s);
        // The language changes after the view was built, so in the "cs" row the existing labels
        // have to be translated in place. In the "en" row nothing changes.
        Localization::shared().setLanguage(language);
        auto shown = [&view] {
            // The order must match that of the texts in the rows of texts_data().
            return QStringList{view.tipsForLabel()->text(), view.overlayButton()->label(),
                               view.hintLabel()->text(), view.openLibraryButton()->label(),
                               view.quitButton()->label()};
        };
        QCOMPARE(shown(), texts);
        // The label contains the name of a foreign application; as plain text, a name with angle
        // brackets is shown as it is and not read as markup.
        QCOMPARE(view.tipsForLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(view.width(), MenuBarView::kWidth);

        // At most four tips, those of the model in its order, each with compact caps.
        const QList<Shortcut> tips = fixture.model->contextual();
        // The template argument is needed because 4 is an int and size() a qsizetype, from which
        // std::min cannot deduce one type. With seven tips in the model four rows are expected,
        // with two tips two.
        QCOMPARE(view.tipRows().size(), std::min<qsizetype>(4, tips.size()));
        // Without a row the loop below would check nothing and still pass.
        QVERIFY(!view.tipRows().isEmpty());
        for (int i = 0; i < view.tipRows().size(); ++i) {
            QCOMPARE(view.tipRows()[i]->shortcut(), tips[i]);
            QCOMPARE(view.tipRows()[i]->titleLabel()->text(), tips[i].title());
            QVERIFY(view.tipRows()[i]->keyCaps()->isCompact());
        }
    }

    void followsTheActiveApplication()
    {
        LibraryFixture fixture;
        MenuBarView view(*fixture.model);
        // Before an application is activated the header falls back to "Mac".
        QCOMPARE(view.tipsForLabel()->text(), u"Tips for Mac"_s);
        fixture.workspace.activate({u"Finder"_s, 91, true});
        QTRY_COMPARE(view.tipsForLabel()->text(), u"Tips for Finder"_s);
        // Compared without waiting: the button has to change together with the header that was
        // polled for above.
        QCOMPARE(view.overlayButton()->label(), u"Show overlay for Finder"_s);
        QList<Shortcut> shown;
        for (TipRow *row : view.tipRows())
            shown.append(row->shortcut());
        QCOMPARE(shown, fixture.model->contextual());
        for (const Shortcut &tip : shown)
            QVERIFY(tip.apps().contains(u"Finder"_s));
        // An application no shortcut names still gets its header and tips.
        fixture.workspace.activate({u"Tom & Jerry"_s, 92, true});
        QTRY_COMPARE(view.tipsForLabel()->text(), u"Tips for Tom & Jerry"_s);
        // Four full rows, so the tips must be filled up from shortcuts that are not tied to this
        // application.
        QCOMPARE(view.tipRows().size(), 4);
    }

    void hoverTintsARow()
    {
        LibraryFixture fixture;
        MenuBarView view(*fixture.model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TipRow *row = view.tipRows().first();
        QVERIFY(!row->isHovering());
        QTest::mouseMove(row, row->rect().center());
        QTRY_VERIFY(row->isHovering());
        // geometry() is relative to the label's parent, so the move is sent to the view with that
        // point and not to the label itself.
        QTest::mouseMove(&view, view.hintLabel()->geometry().center());
        QTRY_VERIFY(!row->isHovering());
    }

    // Each button first asks the panel to close, then acts.
    void overlayButtonAndOpenLibrary()
    {
        LibraryFixture fixture;
        OverlayPresenter overlay(nullptr);
        UpdateChecker checker(m_store);
        MainWindowPresenter window(m_shell.services(m_store), nullptr);
        m_store.seed(QString::fromLatin1(ContentView::kHasSeenOnboardingKey), true);
        // Both sets of pointers must be in place before the first click.
        ContextOverlay::model = fixture.model.get();
        ContextOverlay::presenter = &overlay;
        MainWindow::model = fixture.model.get();
        MainWindow::updateChecker = &checker;
        MainWindow::presenter = &window;

        MenuBarView view(*fixture.model);
        view.show();
        QList<bool> overlayWhenDismissed;
        // Records whether the overlay was visible at the moment the panel was asked to close,
        // which reveals the order of request and action.
        connect(&view, &MenuBarView::dismissRequested, this,
                [&] { overlayWhenDismissed.append(overlay.isVisible()); });
        QTest::mouseClick(view.overlayButton(), Qt::LeftButton);
        QVERIFY(overlay.isVisible());
        QTest::mouseClick(view.overlayButton(), Qt::LeftButton);
        QVERIFY(!overlay.isVisible());
        // The first click asked for closing while the overlay was still hidden and then showed it;
        // the second asked while it was still visible and then hid it. Acting first would give
        // true, false.
        QCOMPARE(overlayWhenDismissed, (QList<bool>{false, true}));

        QVERIFY(!window.window());
        QTest::mouseClick(view.openLibraryButton(), Qt::LeftButton);
        QVERIFY(window.window() && window.window()->isVisible());
        // Opening the library asks the panel to close as well, which makes the third entry.
        QCOMPARE(overlayWhenDismissed.size(), 3);

        // The pointers are static and outlive this function, while the objects they point to do
        // not.
        MainWindow::presenter = nullptr;
        MainWindow::updateChecker = nullptr;
        MainWindow::model = nullptr;
        ContextOverlay::presenter = nullptr;
        ContextOverlay::model = nullptr;
    }
};

QTEST_MAIN(TestMenuBarView)
#include "tst_menubarview.moc"
