// The overlay's content: header, rows and buttons following the model and the UI language.
#include "app/ContextOverlay.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/fake/FakeMenuClickObserver.h"
#include "platform/Preferences.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"
#include "ui/common/KeyCaps.h"
#include "ui/learning/ContextOverlayView.h"
#include "ui/shell/OverlayPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Put in front before the model is built; the tests come back to Finder by name through
// activate().
const RunningApplication kFinder{QStringLiteral("Finder"), 501, true};

}  // namespace

// One model and one view serve every test here, so the active application, the custom shortcuts
// and the usage counts a test leaves behind are still there for the next. QTest runs the slots in
// the order they are declared. That is why the tests expecting Finder's fixed titles and ids stand
// before rowsFollowUsageCounts(), which leaves "Get Info" counted and at the top.
class TestContextOverlayView : public QObject
{
    Q_OBJECT

    FakePreferences m_preferences;
    FakeWorkspace m_workspace;
    FakeLoginItems m_loginItems;
    FakeClock m_clock;
    FakeRandomSource m_random;
    // Shared between the observer the factory makes for the model and the test, which passes it to
    // click() to play a menu click.
    std::shared_ptr<FakeMenuClickObserver::State> m_clicks = std::make_shared<FakeMenuClickObserver::State>();
    // Declared after the fakes and before the view: members are destroyed in reverse order, so the
    // view goes first, then the model, then the services the model was given.
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<ContextOverlayView> m_view;

    // What one row shows, copied out as values, so that a list taken before a change can be
    // compared with one taken after it.
    struct ShownRow
    {
        QString title;
        QStringList keys;
        bool compact;
    };

    // Reads the rows from the widgets, not from the model, so comparing the result with the
    // model's tips says something about the view. Each widget named "row" must hold a label named
    // "rowTitle" and a KeyCaps, since both are used without a check.
    QList<ShownRow> rows() const
    {
        QList<ShownRow> result;
        const auto widgets = m_view->findChildren<QWidget *>(QStringLiteral("row"));
        QList<QWidget *> ordered(widgets.begin(), widgets.end());
        // findChildren() follows the object tree, which need not be the order on the screen. y()
        // is relative to the parent, so the sort relies on the rows having the same one.
        std::sort(ordered.begin(), ordered.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        for (QWidget *row : ordered) {
            const auto *title = row->findChild<QLabel *>(QStringLiteral("rowTitle"));
            const auto *keys = row->findChild<KeyCaps *>();
            result.append({title->text(), keys->keys(), keys->isCompact()});
        }
        return result;
    }

    // Walks the widgets again on each call, so two calls around a change give the state before and
    // after it.
    QStringList rowTitles() const
    {
        QStringList titles;
        for (const ShownRow &row : rows())
            titles.append(row.title);
        return titles;
    }

    // Looks for a label first and for a button second. The name must belong to one of the two,
    // because the button is used without a check.
    QString text(const char *name) const
    {
        if (const auto *label = m_view->findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        return m_view->findChild<QAbstractButton *>(QLatin1String(name))->text();
    }

    // Waits until the model has taken the application over, running the event loop meanwhile. On a
    // timeout the macro records the failure and returns from this helper only; the calling test
    // goes on.
    void activate(const QString &name)
    {
        m_workspace.activate({name, 777, true});
        QTRY_COMPARE(m_model->activeApp(), name);
    }

private slots:
    void initTestCase()
    {
        // Comes before the model and the view are built, so that code asking for the standard
        // preferences gets the fake from the start.
        Preferences::setStandard(&m_preferences);
        m_workspace.setFrontmost(kFinder);
        m_model = std::make_unique<AppModel>(AppModel::Services{m_preferences, m_workspace, m_loginItems,
                                                                FakeMenuClickObserver::factory(m_clicks),
                                                                m_clock, m_random});
        m_view = std::make_unique<ContextOverlayView>(*m_model);
        // The view has to be on the screen with its layout done, because rows() sorts by position.
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Runs before every test function and every data row, so a row that ended in Czech doesn't
    // affect the next.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    void textsInBothLanguages_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("finderTitles");
        QTest::newRow("en") << AppLanguage::en << QStringLiteral("Best shortcuts right now")
                            << QStringLiteral("Open Full Library")
                            << QStringList{"New Folder", "Go to Folder", "Move to Trash", "Quick Look"};
        // The empty list means that no fixed titles are checked; the Czech rows are compared with
        // the model's titles alone.
        QTest::newRow("cs") << AppLanguage::cs << QStringLiteral("Nejlepší zkratky právě teď")
                            << QStringLiteral("Otevřít celou knihovnu") << QStringList{};
    }

    // A language switch changes the caption, the button and the built-in titles at once.
    void textsInBothLanguages()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(QStringList, finderTitles);
        activate(QStringLiteral("Finder"));
        // The application was activated in English, so the Czech row sees a switch in a view
        // already filled.
        Localization::shared().setLanguage(language);
        QCOMPARE(text("appName"), QStringLiteral("Finder"));
        QCOMPARE(text("caption"), caption);
        QCOMPARE(text("openLibraryButton"), button);

        QStringList expected;
        // Read after the switch, so the model's titles are in the new language as well.
        for (const Shortcut &shortcut : m_model->contextual())
            expected.append(shortcut.title());
        QCOMPARE(rowTitles(), expected);
        if (!finderTitles.isEmpty())
            QCOMPARE(rowTitles(), finderTitles);
    }

    void titlesFollowTheLanguage()
    {
        activate(QStringLiteral("Finder"));
        const QStringList english = rowTitles();
        Localization::shared().setLanguage(AppLanguage::cs);
        // The same number of rows with other titles, the first of them "New Folder" in Czech: the
        // language changes the wording and not the choice of tips.
        QCOMPARE(rowTitles().size(), english.size());
        QVERIFY(rowTitles() != english);
        QCOMPARE(rowTitles().first(), QStringLiteral("Nová složka"));
    }

    void rowsAreTheContextualTips_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("Finder") << QStringLiteral("Finder")
                                << QStringList{"new-folder", "go-folder", "trash", "quick-look"};
        // With no shortcut for the application, the model falls back to four general ones.
        QTest::newRow("an application no shortcut names")
            << QStringLiteral("Unheard Of") << QStringList{"copy", "paste", "undo", "redo"};
    }

    // At most four rows, each the title and the compact caps of one tip, in the tips' order.
    void rowsAreTheContextualTips()
    {
        QFETCH(QString, app);
        QFETCH(QStringList, ids);
        activate(app);
        QCOMPARE(text("appName"), app);
        const QList<Shortcut> tips = m_model->contextual();
        QStringList tipIds;
        for (const Shortcut &tip : tips)
            tipIds.append(tip.id());
        // The model's tips are checked against fixed ids first and the rows against the tips
        // afterwards, so a failure tells which side is off.
        QCOMPARE(tipIds, ids);
        const QList<ShownRow> shown = rows();
        // Equal sizes are required before the loop, which indexes both lists with one counter.
        QCOMPARE(shown.size(), tips.size());
        for (qsizetype i = 0; i < tips.size(); ++i) {
            QCOMPARE(shown[i].title, tips[i].title());
            QCOMPARE(shown[i].keys, tips[i].keys());
            QVERIFY(shown[i].compact);
        }
    }

    // Usage counts reorder the rows while the view is showing.
    void rowsFollowUsageCounts()
    {
        m_model->setSmartSuggestions(true);
        activate(QStringLiteral("Finder"));
        QVERIFY(FakeMenuClickObserver::click(*m_clicks, QStringLiteral("Get Info")));
        // "Get Info" is not among the four titles expected for Finder without counts, so one click
        // is enough to bring it in. value(0) gives an empty string instead of failing if the list
        // is empty during the wait.
        QTRY_COMPARE(rowTitles().value(0), QStringLiteral("Get Info"));
        // The newcomer takes the place of another tip; the list doesn't grow to five.
        QCOMPARE(rowTitles().size(), 4);
    }

    // Names and titles from outside are plain text; fewer than four tips give fewer rows.
    void outsideTextIsPlain()
    {
        // Read as rich text, the tags would vanish from the label and the name would turn bold.
        const QString app = QStringLiteral("<b>Tom & Jerry</b>");
        m_model->addCustom(Shortcut(QStringLiteral("custom-1"), QStringLiteral("<i>Next</i> & more"),
                                    {QStringLiteral("⌃"), QStringLiteral("→")}, Shortcut::Category::profi,
                                    {app}, QString()));
        activate(app);
        QCOMPARE(text("appName"), app);
        const auto *name = m_view->findChild<QLabel *>(QStringLiteral("appName"));
        QCOMPARE(name->textFormat(), Qt::PlainText);
        const QList<ShownRow> shown = rows();
        // One shortcut names this application, so there is one row; the general tips don't fill up
        // the other three places.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("<i>Next</i> & more"));
        QCOMPARE(shown[0].keys, (QStringList{QStringLiteral("⌃"), QStringLiteral("→")}));
        for (const QLabel *label : m_view->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);

        // Two keys give exactly two elements, so the compact layout puts nothing between the caps,
        // and the second is marked as an arrow.
        const QList<KeyCaps::Element> elements = KeyCaps::layout(shown[0].keys, true);
        QCOMPARE(elements.size(), 2);
        QVERIFY(elements[1].isArrow);
    }

    void viewShape()
    {
        QCOMPARE(m_view->width(), ContextOverlayView::kWidth);
        QVERIFY(!m_view->isInteractive());
        // No child accepts the focus, so neither Tab nor a click can move the keyboard into the
        // overlay.
        for (const QWidget *child : m_view->findChildren<QWidget *>())
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }

    // Both buttons close the panel through the toggle; "Open Full Library" then asks for the
    // library window, which does nothing while the application has not filled its slots.
    void buttonsCloseThePanel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("close") << QStringLiteral("closeButton");
        QTest::newRow("Open Full Library") << QStringLiteral("openLibraryButton");
    }

    void buttonsCloseThePanel()
    {
        QFETCH(QString, button);
        // Built anew for each data row, so each button is tried on a panel of its own.
        OverlayPresenter presenter(nullptr);
        ContextOverlay::model = m_model.get();
        ContextOverlay::presenter = &presenter;
        // Kept to show after the click that opening and closing the panel left the active window
        // as it was.
        QWidget *activeBefore = QApplication::activeWindow();
        ContextOverlay::show();
        const QWidget *panel = presenter.panel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(!panel->isActiveWindow());
        // Looked up inside the panel, because m_view has buttons of the same names and those don't
        // sit in the panel.
        auto *inPanel = panel->findChild<QAbstractButton *>(button);
        QVERIFY(inPanel);
        QTest::mouseClick(inPanel, Qt::LeftButton);
        // The pointer is used again after the click, so closing has to hide the panel and not
        // delete it.
        QVERIFY(!panel->isVisible());
        QCOMPARE(QApplication::activeWindow(), activeBefore);
        // Both pointers are static and outlive this function, while the presenter ends with it;
        // left set, they would point to a destroyed object.
        ContextOverlay::model = nullptr;
        ContextOverlay::presenter = nullptr;
    }
};

QTEST_MAIN(TestContextOverlayView)
#include "tst_contextoverlayview.moc"
