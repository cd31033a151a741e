/*
 * Checks the observer that turns mouse clicks on menu items into their titles, using fakes for
 * accessibility and for the global event monitor. A simulated click starts a lookup on the
 * accessibility fake's job thread; a title found there is handed to the callback on the main
 * thread in a later turn of the event loop. Tests therefore click, call waitForJobs(), then
 * processEvents(), and only then look at Reports. In another order the title might not have been
 * queued yet.
 */
#include "app/SmartShortcutObserver.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeGlobalEventMonitor.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

using ElementRef = Accessibility::ElementRef;

QString attribute(const char *name)
{
    return QString::fromLatin1(name);
}

/// What reached the owner, and on which thread.
struct Reports
{
    // Both lists grow together, one entry each per report. They have no lock, as reports are
    // expected on the main thread only.
    QStringList titles;
    QList<QThread *> threads;

    // The callback keeps a pointer to this object, so Reports must outlive the observer and must
    // not move. The tests declare it before the observer, which is therefore destroyed first.
    std::function<void(const QString &)> callback()
    {
        return [this](const QString &title) {
            titles.append(title);
            threads.append(QThread::currentThread());
        };
    }
};

}  // namespace

class TestSmartShortcutObserver : public QObject
{
    Q_OBJECT

private slots:
    // start() looks at the trust without asking for it: no prompt appears, and neither clicks nor
    // menus are watched.
    void startWhileNotTrustedInstallsNothing()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        QSignalSpy prompts(&accessibility, &Accessibility::trustPromptRequested);

        observer.start();
        QVERIFY(!observer.isWatching());
        QCOMPARE(events.mouseMonitorCount(), 0);
        QCOMPARE(accessibility.menuWatchCount(), 0);
        QCOMPARE(prompts.count(), 0);

        // Trust granted later counts only from the next start.
        accessibility.setTrusted(true);
        QCOMPARE(events.mouseMonitorCount(), 0);
        observer.start();
        QCOMPARE(events.mouseMonitorCount(), 1);
    }

    // stop() before any start() does nothing, a second start() adds nothing, and a stopped
    // observer can be started again.
    void startStopLifecycle()
    {
        FakeAccessibility accessibility;
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());

        observer.stop();
        QVERIFY(!observer.isWatching());
        observer.start();
        observer.start();
        QVERIFY(observer.isWatching());
        QCOMPARE(events.mouseMonitorCount(), 1);
        // mouseMonitorCount() alone would also be 1 if the second start() had swapped the monitor
        // for a new one. The number of installs rules that out.
        QCOMPARE(events.installCount(), 1);
        QCOMPARE(events.flagsMonitorCount(), 0);
        // The menus that applications open are followed just as long as clicks are watched.
        QCOMPARE(accessibility.menuWatchCount(), 1);
        observer.stop();
        QVERIFY(!observer.isWatching());
        QCOMPARE(events.mouseMonitorCount(), 0);
        QCOMPARE(accessibility.menuWatchCount(), 0);
        observer.start();
        QCOMPARE(events.mouseMonitorCount(), 1);
        QCOMPARE(accessibility.menuWatchCount(), 1);
    }

    // Starting is all or nothing: when clicks can't be monitored, no menu watch may be left behind
    // either.
    void unavailableMonitorLeavesItStopped()
    {
        FakeAccessibility accessibility;
        FakeGlobalEventMonitor events;
        events.setAvailable(false);
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();
        QVERIFY(!observer.isWatching());
        QCOMPARE(accessibility.menuWatchCount(), 0);
    }

    // A title is reported only when the role is exactly "AXMenuItem", case included, and the title
    // is a non-empty string. It is passed on untrimmed.
    void clickReportsMenuItemTitles_data()
    {
        QTest::addColumn<Accessibility::Value>("role");
        QTest::addColumn<Accessibility::Value>("title");
        QTest::addColumn<QStringList>("expected");
        const Accessibility::Value menuItem(QStringLiteral("AXMenuItem"));
        QTest::newRow("menu item") << menuItem << Accessibility::Value(QStringLiteral("Save As…"))
                                   << QStringList{"Save As…"};
        QTest::newRow("title kept as it is")
            << menuItem << Accessibility::Value(QStringLiteral(" Tab  ")) << QStringList{" Tab  "};
        QTest::newRow("menu bar title") << Accessibility::Value(QStringLiteral("AXMenuBarItem"))
                                        << Accessibility::Value(QStringLiteral("File")) << QStringList();
        QTest::newRow("button") << Accessibility::Value(QStringLiteral("AXButton"))
                                << Accessibility::Value(QStringLiteral("OK")) << QStringList();
        QTest::newRow("empty title") << menuItem << Accessibility::Value(QString()) << QStringList();
        QTest::newRow("no title") << menuItem << Accessibility::Value() << QStringList();
        QTest::newRow("number title") << menuItem << Accessibility::Value(qint64(3)) << QStringList();
        QTest::newRow("no role") << Accessibility::Value() << Accessibility::Value(QStringLiteral("Save"))
                                 << QStringList();
        QTest::newRow("role of another case")
            << Accessibility::Value(QStringLiteral("axmenuitem"))
            << Accessibility::Value(QStringLiteral("Save")) << QStringList();
    }

    void clickReportsMenuItemTitles()
    {
        QFETCH(Accessibility::Value, role);
        QFETCH(Accessibility::Value, title);
        QFETCH(QStringList, expected);

        FakeAccessibility accessibility;
        const ElementRef element = accessibility.addElement();
        // Rows without a value leave the attribute unset on the bare element.
        if (!std::holds_alternative<std::monostate>(role))
            accessibility.setAttribute(element, attribute(Accessibility::kRoleAttribute), role);
        if (!std::holds_alternative<std::monostate>(title))
            accessibility.setAttribute(element, attribute(Accessibility::kTitleAttribute), title);
        accessibility.setElementAtPosition([element](QPointF) { return element; });
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();

        events.sendLeftMouseDown(QPoint(300, 200));
        accessibility.waitForJobs();
        // The title arrives in a later turn of the main thread's event loop.
        QVERIFY(reports.titles.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(reports.titles, expected);
        // Rows that expect no title have no threads to check, so the loop does nothing for them.
        for (QThread *thread : reports.threads)
            QCOMPARE(thread, QThread::currentThread());
        // Holds for the rejected rows too: the lookup is always made, with the click's own point,
        // and the filtering comes after it.
        QCOMPARE(accessibility.positionsAsked(), QList<QPointF>{QPointF(300, 200)});
    }

    void nothingAtThePointReportsNothing()
    {
        FakeAccessibility accessibility;
        accessibility.setElementAtPosition([](QPointF) { return ElementRef(); });
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();
        events.sendLeftMouseDown(QPoint(1, 1));
        accessibility.waitForJobs();
        QCoreApplication::processEvents();
        QVERIFY(reports.titles.isEmpty());
        // The single read is the hit test itself. With no element found, neither role nor title is
        // asked for.
        QCOMPARE(accessibility.readCount(), 1);
    }

    // The point must go through unchanged. If y were flipped against the screen height, a click 5
    // below the top would be looked up near the bottom.
    void pointNearTheTopIsLookedUpThere()
    {
        FakeAccessibility accessibility;
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();
        events.sendLeftMouseDown(QPoint(120, 5));
        accessibility.waitForJobs();
        QCOMPARE(accessibility.positionsAsked(), QList<QPointF>{QPointF(120, 5)});
    }

    // Two clicks on the same item are two reports; equal titles are not merged.
    void eachClickIsLookedUp()
    {
        FakeAccessibility accessibility;
        const ElementRef item = accessibility.addMenuItem(QStringLiteral("Copy"));
        accessibility.setElementAtPosition([item](QPointF) { return item; });
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();
        events.sendLeftMouseDown(QPoint(10, 10));
        events.sendLeftMouseDown(QPoint(20, 20));
        accessibility.waitForJobs();
        QCoreApplication::processEvents();
        QCOMPARE(reports.titles, (QStringList{"Copy", "Copy"}));
    }

    // Stopping removes the monitor, so the click doesn't even lead to a lookup.
    void stoppedObserverReportsNothing()
    {
        FakeAccessibility accessibility;
        const ElementRef item = accessibility.addMenuItem(QStringLiteral("Copy"));
        accessibility.setElementAtPosition([item](QPointF) { return item; });
        FakeGlobalEventMonitor events;
        Reports reports;
        SmartShortcutObserver observer(accessibility, events, reports.callback());
        observer.start();
        observer.stop();
        events.sendLeftMouseDown(QPoint(10, 10));
        accessibility.waitForJobs();
        QCoreApplication::processEvents();
        QVERIFY(reports.titles.isEmpty());
        QVERIFY(accessibility.positionsAsked().isEmpty());
    }

    // The observer may be destroyed while a lookup is running. Its title must then be dropped,
    // since the callback belongs to an owner that may be gone as well.
    void titleOfAGoneObserverIsDropped()
    {
        FakeAccessibility accessibility;
        const ElementRef item = accessibility.addMenuItem(QStringLiteral("Copy"));
        accessibility.setElementAtPosition([item](QPointF) { return item; });
        QSemaphore looking;
        QSemaphore proceed;
        // Runs on the job thread at a read: it reports that the lookup has begun, then holds it
        // there until the test lets it go on.
        accessibility.setReadHook([&](const QString &) {
            looking.release();
            proceed.acquire();
        });
        FakeGlobalEventMonitor events;
        Reports reports;
        auto observer = std::make_unique<SmartShortcutObserver>(accessibility, events, reports.callback());
        observer->start();
        events.sendLeftMouseDown(QPoint(10, 10));

        // The hit test is under way on the job thread when the observer goes.
        looking.acquire();
        // The job is still blocked in the hook here, so a destructor that waited for it would hang
        // the test.
        observer.reset();
        // One permit frees the waiting read; the second lets one more read pass, which would
        // otherwise block the job and keep waitForJobs() from returning.
        proceed.release(2);
        accessibility.waitForJobs();
        QCoreApplication::processEvents();
        QVERIFY(reports.titles.isEmpty());
    }

    // The factory holds on to the two fakes and needs only a callback to make an observer, which
    // is used here through its base class.
    void factoryMakesWorkingObservers()
    {
        FakeAccessibility accessibility;
        const ElementRef item = accessibility.addMenuItem(QStringLiteral("Paste"));
        accessibility.setElementAtPosition([item](QPointF) { return item; });
        FakeGlobalEventMonitor events;
        Reports reports;
        const MenuClickObserverFactory factory = SmartShortcutObserver::factory(accessibility, events);
        std::unique_ptr<MenuClickObserver> observer = factory(reports.callback());
        observer->start();
        QCOMPARE(events.mouseMonitorCount(), 1);
        events.sendLeftMouseDown(QPoint(10, 10));
        accessibility.waitForJobs();
        QCoreApplication::processEvents();
        QCOMPARE(reports.titles, QStringList{"Paste"});
        // Destroyed without stop(): the destructor has to remove the monitor itself.
        observer.reset();
        QCOMPARE(events.mouseMonitorCount(), 0);
    }
};

// The QCoreApplication made here is what lets processEvents() deliver the queued titles.
QTEST_GUILESS_MAIN(TestSmartShortcutObserver)
#include "tst_smartshortcutobserver.moc"
