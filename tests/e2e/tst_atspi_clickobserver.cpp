// The mouse-click observer on the test desktop: the real left-mouse-down monitor, the real
// accessibility bus and a Qt fixture whose menus are opened and clicked with xdotool.
#include "AtspiTestSupport.h"
#include "app/SmartShortcutObserver.h"
#include "platform/atspi/AtspiAccessibility.h"
#include "platform/x11/X11Services.h"

#include <QApplication>
#include <QHash>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <functional>

using namespace AtspiTestSupport;

namespace {

// How long a test watches that no title comes: far beyond the few milliseconds a hit test takes,
// also on a busy machine.
constexpr int kQuietMs = 3000;
// Together with kOpenTimeoutMs this bounds openMenu: three attempts of 5000 ms each, so about 15
// seconds of waiting before it gives up.
constexpr int kOpenAttempts = 3;
constexpr int kOpenTimeoutMs = 5000;

}  // namespace

// The tests share one fixture process, one running observer and the geometry the fixture has
// printed so far. Nothing arrives by itself: the fixture's lines and the observer's titles come in
// while a Qt wait runs the event loop, which is why the checks for something expected are QTRY or
// qWaitFor checks. A test opens a menu, takes a rect by its text from m_items, presses there and
// compares the whole of m_titles, so an extra title fails it as much as a missing one.
class TestAtspiClickObserver : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the observer is built from the accessibility layer and the event monitor
    // of m_services, so both have to exist first. A QVERIFY that fails here returns at once and
    // leaves the later members null.
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        m_services = std::make_unique<X11Services>();
        QVERIFY(m_services->hasDisplay());
        m_accessibility = std::make_unique<AtspiAccessibility>();
        QVERIFY(m_accessibility->isProcessTrusted());
        m_fixture = startReadable(*m_accessibility, QStringLiteral(ATSPI_FIXTURE_PATH),
                                  {QStringLiteral("--name"), QStringLiteral("click_fixture"),
                                   QStringLiteral("--submenu"), QStringLiteral("--edit")});
        QVERIFY(m_fixture);
        m_fixture->setReadChannel(QProcess::StandardOutput);
        // readGeometry drains every complete line it finds, so lines still buffered from before
        // this connection are taken along at the next signal.
        connect(m_fixture.get(), &QProcess::readyReadStandardOutput, this,
                &TestAtspiClickObserver::readGeometry);
        // The callback only appends, so m_titles keeps the order and the number of the reports,
        // duplicates included.
        m_observer =
            std::make_unique<SmartShortcutObserver>(*m_accessibility, m_services->eventMonitor(),
                                                    [this](const QString &title) { m_titles.append(title); });
        m_observer->start();
        QVERIFY(m_observer->isWatching());
    }

    // QtTest also calls this when initTestCase skipped or failed, hence the check for a null
    // fixture. The observer goes first because it was given references to the accessibility layer
    // and to the event monitor, and must not outlive either.
    void cleanupTestCase()
    {
        m_observer.reset();
        if (m_fixture)
            stop(*m_fixture);
        m_fixture.reset();
        m_accessibility.reset();
        m_services.reset();
    }

    void init()
    {
        // Two Escapes, because one closes just the innermost menu: the first closes an open
        // submenu, the second the menu below it. A menu left open by the test before would
        // otherwise swallow the next key or click.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
        QVERIFY(activateFixture());
        // What was seen is forgotten, but m_items, m_titleGeometry and m_widget are kept. Their
        // rects stay from earlier tests until the fixture prints the same text again.
        m_titles.clear();
        m_shown.clear();
    }

    void clickOnAnOpenMenuItemReportsItsTitle()
    {
        QVERIFY(openFileMenu());
        QCOMPARE(describeElementAt(m_items.value(QStringLiteral("Item 0-5"))),
                 QStringLiteral("AXMenuItem Item 0-5"));
        // The button stays down until the title has arrived. Letting it go on an item triggers the
        // item and closes the menu, and the hit test could then find what lies below it.
        QVERIFY(press(m_items.value(QStringLiteral("Item 0-2"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Item 0-2"}, 10000);
        release();
    }

    void clickInAnOpenSubmenuReportsItsTitle()
    {
        QVERIFY(openFileMenu());
        const QRect more = m_items.value(QStringLiteral("More"));
        QVERIFY(!more.isEmpty());
        // Emptied so that "More" can only get in through the hover that follows.
        m_shown.clear();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(more.center().x()),
                         QString::number(more.center().y())}));
        QTRY_VERIFY_WITH_TIMEOUT(m_shown.contains(QStringLiteral("More")), 10000);
        // The submenu's items are looked up only after it has shown, as their places are printed
        // by the fixture.
        const QRect deep = m_items.value(QStringLiteral("Deep Item"));
        // First sideways, then down: this goes to the column of Deep Item but stays on the row of
        // More. With More centred at (100, 200) and Deep Item at (300, 230) the pointer goes to
        // (300, 200), and press then moves it to (300, 230). So it enters the submenu level with
        // its opener and crosses no other item of the parent menu, which could close the submenu.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(deep.center().x()),
                         QString::number(more.center().y())}));
        QVERIFY(press(deep));
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Deep Item"}, 10000);
        release();
    }

    void clickInAContextMenuReportsItsTitle()
    {
        QVERIFY(openContextMenu());
        QCOMPARE(describeElementAt(m_items.value(QStringLiteral("Paste"))),
                 QStringLiteral("AXMenuItem Paste"));
        QVERIFY(press(m_items.value(QStringLiteral("Select All"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Select All"}, 10000);
        release();

        // Closed, it is no longer what lies there.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        // Retried, since the menu takes a moment to vanish after Escape. The label is what the
        // context menu was opened on, so it is what shows again at that point.
        QTRY_COMPARE_WITH_TIMEOUT(describeElementAt(m_items.value(QStringLiteral("Paste"))),
                                  QStringLiteral("AXLabel Plain label"), 10000);
    }

    void clickOnAMenuBarTitleReportsNothing()
    {
        QVERIFY(openFileMenu());  // learns where the titles are
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
        // What lies there is found, and is no menu item.
        QCOMPARE(describeElementAt(m_titleGeometry.value(QStringLiteral("Menu 1"))),
                 QStringLiteral("AXMenuBarItem Menu 1"));
        // No title is awaited here, so the button is let go at once. The quiet time in
        // expectNothingThenControl covers a hit test that is still running.
        QVERIFY(press(m_titleGeometry.value(QStringLiteral("Menu 1"))));
        release();
        expectNothingThenControl();
    }

    void clickOnAPlainWidgetReportsNothing()
    {
        QVERIFY(openFileMenu());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
        // The inset leaves the centre, and so the point that is tested, where it was. What it adds
        // is a minimum size: a label of 200 by 100 becomes 160 by 60, while one of 40 pixels or
        // less in either direction becomes empty, and press refuses an empty rect.
        QCOMPARE(describeElementAt(m_widget.adjusted(20, 20, -20, -20)),
                 QStringLiteral("AXLabel Plain label"));
        QVERIFY(press(m_widget.adjusted(20, 20, -20, -20)));
        release();
        expectNothingThenControl();
    }

    void clickInOurOwnWindowReportsNothing()
    {
        QWidget own;
        own.setWindowTitle(QStringLiteral("Own window"));
        own.resize(300, 200);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        // The --sync option makes xdotool wait until the window is active, so the click cannot
        // come before the window is in front.
        QVERIFY(xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(own.winId())}));
        // The local point (100, 80) with a size of 10 by 10 has its centre at (104, 84), well
        // within the 300 by 200 window.
        const QRect inside(own.mapToGlobal(QPoint(100, 80)), QSize(10, 10));
        QVERIFY(press(inside));
        release();

        // Not even asked directly does the layer look into our own process.
        Accessibility::ElementRef element;
        QCOMPARE(m_accessibility->copyElementAtPosition(m_accessibility->createSystemWide(),
                                                        float(inside.center().x()),
                                                        float(inside.center().y()), &element),
                 Accessibility::Error::noValue);
        QVERIFY(!element);
        // The control click at the end opens the File menu by keyboard, so the own window has to
        // go and the fixture has to be active again first.
        own.hide();
        QVERIFY(activateFixture());
        expectNothingThenControl();
    }

    void stoppedObserverReportsNothing()
    {
        m_observer->stop();
        QVERIFY(openFileMenu());
        QVERIFY(press(m_items.value(QStringLiteral("Item 0-1"))));
        release();
        // The full quiet time has to pass before the list is checked: directly after the click it
        // would be empty even if a report were on its way.
        QTest::qWait(kQuietMs);
        QVERIFY(m_titles.isEmpty());

        // Started again, it reports again.
        m_observer->start();
        QVERIFY(activateFixture());
        QVERIFY(openFileMenu());
        QVERIFY(press(m_items.value(QStringLiteral("Item 0-1"))));
        // The list must hold this one title. A click made while stopped that was merely held back
        // would show up here as a second entry.
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Item 0-1"}, 10000);
        release();
    }

    void goneObserverReportsNothing()
    {
        // Declared before the observer, whose callback refers to it. Locals are destroyed in
        // reverse order, so the list outlives the observer also when a QVERIFY returns early.
        QStringList late;
        auto observer =
            std::make_unique<SmartShortcutObserver>(*m_accessibility, m_services->eventMonitor(),
                                                    [&late](const QString &title) { late.append(title); });
        observer->start();
        QVERIFY(openFileMenu());
        QVERIFY(press(m_items.value(QStringLiteral("Item 0-3"))));
        // Gone while its hit test may still be under way.
        observer.reset();
        // The shared observer is still running and sees the same click. Its report proves that the
        // click was a reportable one, so the empty list below is due to the other observer being
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Item 0-3"}, 10000);
        release();
        QTest::qWait(kQuietMs);
        QVERIFY(late.isEmpty());
    }

private:
    // Returns false when xdotool does not finish, finds no window or cannot activate it. The
    // search is limited to the fixture's process and window title.
    bool activateFixture()
    {
        QProcess search;
        search.start(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(m_fixture->processId()),
             QStringLiteral("--name"), QStringLiteral("Accessibility Fixture")});
        if (!search.waitForFinished(10000))
            return false;
        // xdotool prints one window id per line, and the last one is taken: "12\n34\n" gives 34.
        // Splitting empty output gives one empty entry and not an empty list, hence the second
        // check below.
        const QList<QByteArray> windows = search.readAllStandardOutput().trimmed().split('\n');
        if (windows.isEmpty() || windows.last().isEmpty())
            return false;
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                        QString::fromLatin1(windows.last())});
    }

    bool openFileMenu()
    {
        // The key goes to whichever window has the focus, so the fixture has to be active before
        // this is called.
        return openMenu(QStringLiteral("File"), [] {
            return xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
        });
    }

    bool openContextMenu()
    {
        // Where the label is, the fixture tells when a menu shows.
        if (m_widget.isEmpty() && !openFileMenu())
            return false;
        const QPoint inside = m_widget.center();
        // openMenu sends Escape before it runs this, which also closes a File menu opened above
        // just to learn where the label is.
        return openMenu(QStringLiteral("Context"), [inside] {
            return xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                            QString::number(inside.y())}) &&
                   xdotool({QStringLiteral("click"), QStringLiteral("3")});
        });
    }

    /// Opens a menu and waits until the fixture tells that it shows. On a busy desktop a key or a
    /// click now and then opens a menu that closes again at once: then it is opened once more.
    bool openMenu(const QString &title, const std::function<bool()> &open)
    {
        for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
            // Cleared for each attempt, so that a menu that showed too late in the last one is not
            // taken for this one. A failing xdotool ends the loop at once; only a menu that does
            // not show is tried again.
            m_shown.clear();
            if (!xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}) ||
                !open())
                return false;
            // The wait runs the event loop, and only so can readGeometry fill m_shown meanwhile.
            // It ends as soon as the title is there.
            if (QTest::qWaitFor([&] { return m_shown.contains(title); }, kOpenTimeoutMs))
                return true;
            qWarning("attempt %d: %s did not show; opening it again", attempt, qPrintable(title));
        }
        return false;
    }

    // Leaves the button down, so the caller has to call release. An unknown name gives a null rect
    // from the hashes, and that is refused here instead of clicking somewhere near the corner of
    // the screen.
    bool press(const QRect &rect)
    {
        if (rect.isEmpty())
            return false;
        return xdotool({QStringLiteral("mousemove"), QString::number(rect.center().x()),
                        QString::number(rect.center().y())}) &&
               xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    }

    /// The role and title of what the accessibility layer finds at the middle of `rect`.
    QString describeElementAt(const QRect &rect)
    {
        Accessibility::ElementRef element;
        const Accessibility::Error error = m_accessibility->copyElementAtPosition(
            m_accessibility->createSystemWide(), float(rect.center().x()), float(rect.center().y()),
            &element);
        // An error becomes part of the returned text, so a failed comparison prints its number. In
        // the same way a "?" stands for a role or title that did not come as a string.
        if (error != Accessibility::Error::success)
            return QStringLiteral("error %1").arg(int(error));
        Accessibility::Value role;
        Accessibility::Value title;
        m_accessibility->copyAttributeValue(element, QString::fromLatin1(Accessibility::kRoleAttribute),
                                            &role);
        m_accessibility->copyAttributeValue(element, QString::fromLatin1(Accessibility::kTitleAttribute),
                                            &title);
        const QString *roleText = std::get_if<QString>(&role);
        const QString *titleText = std::get_if<QString>(&title);
        return (roleText ? *roleText : QStringLiteral("?")) + u' ' +
               (titleText ? *titleText : QStringLiteral("?"));
    }

    // A QVERIFY in a helper returns from the helper only: the test is marked as failed, but its
    // remaining lines still run.
    void release() { QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")})); }

    /// Nothing arrived for the clicks before; a click on a menu item afterwards is reported alone.
    void expectNothingThenControl()
    {
        QTest::qWait(kQuietMs);
        QCOMPARE(m_titles, QStringList());
        QVERIFY(openFileMenu());
        QVERIFY(press(m_items.value(QStringLiteral("Item 0-4"))));
        // The whole list is compared, so a late title from the earlier clicks would fail here too.
        // The control also shows that the observer was working all along and the silence before
        // was real.
        QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{"Item 0-4"}, 10000);
        release();
    }

    void readGeometry()
    {
        // Only whole lines are taken; the start of a line stays buffered until the rest has come.
        // The fields are separated by tabs: "shown", "File" tells that a menu shows, and "item",
        // "Item 0-2", "10 40 120 22" gives a place as x, y, width and height. Lines of another
        // shape are skipped.
        while (m_fixture->canReadLine()) {
            const QList<QByteArray> fields = m_fixture->readLine().trimmed().split('\t');
            if (fields.size() == 2 && fields[0] == "shown") {
                m_shown.append(QString::fromUtf8(fields[1]));
                continue;
            }
            if (fields.size() != 3)
                continue;
            const QList<QByteArray> numbers = fields[2].split(' ');
            if (numbers.size() != 4)
                continue;
            // A number that cannot be parsed counts as 0. A width or height lost that way makes
            // the rect empty, which press refuses.
            const QRect rect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
            const QString text = QString::fromUtf8(fields[1]);
            if (fields[0] == "item")
                m_items.insert(text, rect);
            else if (fields[0] == "title")
                m_titleGeometry.insert(text, rect);
            else if (fields[0] == "widget")
                m_widget = rect;
        }
    }

    // The observer is declared after what it refers to, so destruction in reverse order takes it
    // down first even without cleanupTestCase.
    std::unique_ptr<X11Services> m_services;
    std::unique_ptr<AtspiAccessibility> m_accessibility;
    std::unique_ptr<QProcess> m_fixture;
    std::unique_ptr<SmartShortcutObserver> m_observer;
    QStringList m_titles;
    QStringList m_shown;
    // The places are in screen coordinates, as they go to xdotool unchanged. A rect is only as
    // fresh as the last time the fixture printed that text.
    QHash<QString, QRect> m_items;
    QHash<QString, QRect> m_titleGeometry;
    QRect m_widget;
};

QTEST_MAIN(TestAtspiClickObserver)
#include "tst_atspi_clickobserver.moc"
