// The hold-to-show rules and the overlay panel, with a monitor the test drives and the real timer.
#include "app/ContextOverlay.h"
#include "app/HoldToShowObserver.h"
#include "model/AppModel.h"
#include "platform/Preferences.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeGlobalEventMonitor.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakeOverlayWindowSupport.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"
#include "ui/shell/OverlayPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// The exact combination that counts as a hold. The table's rows that add Shift, Caps Lock, Fn or
// Command to it expect no panel.
constexpr ModifierFlags kControl = ModifierFlag::control;
constexpr ModifierFlags kControlOption = ModifierFlag::control | ModifierFlag::option;

// How long a test waits for what must come, and how long it watches that nothing comes: far beyond
// the 350 ms of a hold, so that a busy machine cannot make either look right.
constexpr int kTimeoutMs = 10000;
// Unlike the timeout above, which ends as soon as its condition holds, this wait is spent in full
// wherever a test expects nothing to happen.
constexpr int kQuietMs = 1500;
// A step meant to come before a hold completes that went out later than this no longer tests
// what its row says; the row runs again.
constexpr int kLatenessMs = 100;
// The limit includes the first run: a row whose fifth run is late fails instead of starting again.
constexpr int kAttempts = 5;

// One change of the modifier keys; holdTable() plays a row's steps in order.
struct Step
{
    /// When the step is sent, counted from the first; kAfterShown: once the panel has shown.
    int atMs;
    // All the keys down after the step, not the difference from the one before: kControl after
    // kControlOption means that Option was let go.
    ModifierFlags flags;
    /// The keys change without an event reaching the monitor.
    bool silent = false;
};
// Negative, so that it cannot be mistaken for a time.
constexpr int kAfterShown = -1;
using Steps = QList<Step>;

// Lets the free functions and the recorder reach the panel without the test object. Null until
// initTestCase() sets it.
OverlayPresenter *s_presenter = nullptr;

// Null as well while the presenter has not created its panel, which the first test relies on.
// Asked anew at each use, so the recorder also recognises a panel created after it was installed.
const QWidget *overlayPanel()
{
    return s_presenter ? s_presenter->panel() : nullptr;
}

// Records when the panel is shown.
class ShowRecorder : public QObject
{
public:
    // Times both the showings and the sending of the steps; holdTable() subtracts one from the
    // other, which needs a common start.
    QElapsedTimer clock;
    QList<qint64> shownAtNs;

    // Installed on the application, so it sees the events of every object and has to pick out the
    // panel's own. It returns false to let each event go on to its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == overlayPanel())
            shownAtNs.append(clock.nsecsElapsed());
        return false;
    }
};

bool panelVisible()
{
    return overlayPanel() && overlayPanel()->isVisible();
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

class TestHoldToShow : public QObject
{
    Q_OBJECT

    FakePreferences m_preferences;
    FakeWorkspace m_workspace;
    FakeLoginItems m_loginItems;
    FakeClock m_clock;
    FakeRandomSource m_random;
    std::unique_ptr<AppModel> m_model;
    FakeOverlayWindowSupport m_windowSupport;
    // Keeps to the declaration order: the window support it is given is built before it and
    // destroyed after it.
    OverlayPresenter m_presenter{&m_windowSupport};
    FakeGlobalEventMonitor m_events;
    ShowRecorder m_recorder;

    // The toggle would open a hidden panel, so it is called only when there is one to close.
    void hidePanel()
    {
        if (panelVisible())
            ContextOverlay::toggle();
        QVERIFY(!panelVisible());
    }

private slots:
    void initTestCase()
    {
        Preferences::setStandard(&m_preferences);
        s_presenter = &m_presenter;
        m_workspace.setFrontmost(RunningApplication{QStringLiteral("Finder"), 501, true});
        // Built here but not yet given to ContextOverlay: init() does that, so that the first test
        // finds the slot empty.
        m_model = std::make_unique<AppModel>(
            AppModel::Services{m_preferences, m_workspace, m_loginItems, {}, m_clock, m_random});
        qApp->installEventFilter(&m_recorder);
        m_recorder.clock.start();
    }

    void init()
    {
        // qstrcmp gives 0 for equal names, so every test but that one gets the model and the
        // presenter.
        if (qstrcmp(QTest::currentTestFunction(), "entryPointsNeedTheModel") != 0) {
            ContextOverlay::model = m_model.get();
            ContextOverlay::presenter = &m_presenter;
        }
        // The fakes and the recorder are shared by all tests, so what the last one left is reset
        // here. The flags are set without sending an event.
        m_windowSupport.screen = nullptr;
        m_events.setCurrentFlags({});
        m_recorder.shownAtNs.clear();
    }

    // Runs after a failed test too, so that an open panel does not spoil the next one.
    void cleanup() { hidePanel(); }

    // Runs first: before the application has filled the slot, nothing is created or shown.
    void entryPointsNeedTheModel()
    {
        // Qt Test runs the slots in the order they are declared, and nothing empties the model
        // slot once init() has filled it, so this test has to stay first.
        QVERIFY(!ContextOverlay::model);
        ContextOverlay::show();
        ContextOverlay::toggle();
        QVERIFY(!overlayPanel());

        // Trusted, and given a full hold below, so that the missing model is the only thing
        // keeping the panel away.
        HoldToShowObserver observer(m_events, [] { return true; });
        observer.start();
        m_events.sendFlagsChanged(kControlOption);
        QTest::qWait(kQuietMs);
        QVERIFY(!overlayPanel());
        m_events.sendFlagsChanged({});
    }

    // "visible" is the state at the end of the row, and "shows" the number of times the panel
    // appeared on the way. "answeredStep" is an index into the steps, or -1 where no panel comes.
    void holdTable_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("shows");
        // The step whose press the showing answers: it comes at least 350 ms after it.
        QTest::addColumn<int>("answeredStep");

        const ModifierFlags none;
        const ModifierFlags option = ModifierFlag::option;
        const ModifierFlags shift = ModifierFlag::shift;
        QTest::newRow("released before 350 ms")
            << Steps{{0, kControlOption}, {150, none}} << false << 0 << -1;
        QTest::newRow("held 350 ms") << Steps{{0, kControlOption}} << true << 1 << 0;
        QTest::newRow("Option released after showing")
            << Steps{{0, kControlOption}, {kAfterShown, kControl}} << false << 1 << 0;
        QTest::newRow("Control released after showing")
            << Steps{{0, kControlOption}, {kAfterShown, option}} << false << 1 << 0;
        // The wait counts from the step that completes the pair: with Option at 100 ms, the panel
        // may come at 450 ms at the earliest.
        QTest::newRow("Control, then Option")
            << Steps{{0, kControl}, {100, kControlOption}} << true << 1 << 1;
        QTest::newRow("Option, then Control") << Steps{{0, option}, {60, kControlOption}} << true << 1 << 1;
        QTest::newRow("Shift added while shown")
            << Steps{{0, kControlOption}, {kAfterShown, kControlOption | shift}} << false << 1 << 0;
        QTest::newRow("with Shift") << Steps{{0, kControlOption | shift}} << false << 0 << -1;
        QTest::newRow("with Caps Lock on")
            << Steps{{0, kControlOption | ModifierFlag::capsLock}} << false << 0 << -1;
        QTest::newRow("with Fn") << Steps{{0, kControlOption | ModifierFlag::function}} << false << 0 << -1;
        QTest::newRow("with Command")
            << Steps{{0, kControlOption | ModifierFlag::command}} << false << 0 << -1;
        // Letting go at 100 ms drops the first wait and the press at 200 ms starts a new one, due
        // at 550 ms. A wait still running from the first press would show the panel at 350 ms,
        // only 150 ms after step 2, and fail the check on the waiting time.
        QTest::newRow("new press within 350 ms")
            << Steps{{0, kControlOption}, {100, kControl}, {200, kControlOption}} << true << 1 << 2;
        QTest::newRow("device-dependent bits ignored")
            << Steps{{0, ModifierFlags::fromInt(int(kControlOption.toInt()) | 0x0108)}} << true << 1 << 0;
        // No event tells the observer of the release, so the row passes only if the current flags
        // are looked at again when the wait ends.
        QTest::newRow("keys let go unseen before the end of the wait")
            << Steps{{0, kControlOption}, {100, kControl, true}} << false << 0 << -1;
    }

    void holdTable()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, visible);
        QFETCH(int, shows);
        QFETCH(int, answeredStep);

        for (int attempt = 1;; ++attempt) {
            hidePanel();
            m_recorder.shownAtNs.clear();
            // Made anew for each attempt and destroyed at its end, so a wait begun in a late
            // attempt cannot show the panel in the next one.
            HoldToShowObserver observer(m_events, [] { return true; });
            observer.start();
            QElapsedTimer elapsed;
            elapsed.start();
            QList<qint64> sentAtNs;
            bool onTime = true;
            for (const Step &step : steps) {
                if (step.atMs == kAfterShown) {
                    // Such a step has no time of its own, so it is exempt from the lateness check.
                    // The records were cleared above, so this waits for a showing of the current
                    // attempt.
                    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder.shownAtNs.isEmpty(), kTimeoutMs);
                } else {
                    // Measured from the common start, so delays do not add up: a step for 200 ms
                    // reached at 110 ms waits 90 ms.
                    const qint64 wait = step.atMs - elapsed.elapsed();
                    if (wait > 0)
                        QTest::qWait(int(wait));
                    // One late step spoils the whole attempt. A step for 150 ms may go out up to
                    // 250 ms, still short of the 350 ms of the hold.
                    onTime = onTime && elapsed.elapsed() <= step.atMs + kLatenessMs;
                }
                // Taken before the flags are sent. A time taken afterwards could make a full wait
                // look shorter than 350 ms.
                sentAtNs.append(m_recorder.clock.nsecsElapsed());
                if (step.silent)
                    m_events.setCurrentFlags(step.flags);
                else
                    m_events.sendFlagsChanged(step.flags);
            }
            if (!onTime) {
                // Lets the keys go before the row is given up or run again, so that the next
                // attempt starts with none held.
                m_events.sendFlagsChanged({});
                QVERIFY2(attempt < kAttempts, "the machine was too busy to send the steps on time");
                qWarning("attempt %d: a step went out late; the row runs again", attempt);
                continue;
            }

            // That nothing appears can only be seen by watching for a while; a showing can be
            // polled for and ends the wait early.
            if (shows == 0) {
                QTest::qWait(kQuietMs);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(m_recorder.shownAtNs.size(), shows, kTimeoutMs);
                // Polled separately, because in rows that end with a release the showing is
                // counted before the panel has been hidden again.
                QTRY_COMPARE_WITH_TIMEOUT(panelVisible(), visible, kTimeoutMs);
            }
            // For the rows without a showing, these are the checks that count; for the others they
            // confirm the state just reached.
            QCOMPARE(panelVisible(), visible);
            QCOMPARE(m_recorder.shownAtNs.size(), shows);
            if (answeredStep >= 0) {
                // Compared in nanoseconds, so that a hold cut short by a fraction of a millisecond
                // is not rounded up to a pass.
                const qint64 waitedNs = m_recorder.shownAtNs.first() - sentAtNs.at(answeredStep);
                QVERIFY2(waitedNs >= 350'000'000,
                         qPrintable(QStringLiteral("shown after %1 ns").arg(waitedNs)));
            }
            m_events.sendFlagsChanged({});
            return;
        }
    }

    // A panel that a button opened ignores the modifier keys until a hold shows it again.
    void toggledPanelSurvivesModifierChanges()
    {
        HoldToShowObserver observer(m_events, [] { return true; });
        observer.start();
        ContextOverlay::toggle();
        QVERIFY(panelVisible());

        m_events.sendFlagsChanged(kControl);
        m_events.sendFlagsChanged(kControlOption);
        // The hold starts waiting, and is let go well within its 350 ms.
        QCoreApplication::processEvents();
        // Gives up the hold by releasing Control; the next two changes go through other keys to
        // none. None of the three may close a panel that the toggle opened.
        m_events.sendFlagsChanged(ModifierFlag::option);
        m_events.sendFlagsChanged(ModifierFlag::shift);
        m_events.sendFlagsChanged({});
        QTest::qWait(kQuietMs);
        QVERIFY(panelVisible());
        // The one showing is the toggle's own, so the abandoned hold added none.
        QCOMPARE(m_recorder.shownAtNs.size(), 1);
    }

    void holdOverToggledPanelThenReleaseHides()
    {
        HoldToShowObserver observer(m_events, [] { return true; });
        observer.start();
        ContextOverlay::toggle();
        QVERIFY(panelVisible());

        // The completed hold shows the panel once more.
        const int shown = m_windowSupport.prepareRequests;
        // Counted by the requests to the window support, since a panel that is already visible
        // gets no further show event for the recorder to see.
        m_events.sendFlagsChanged(kControlOption);
        QTRY_COMPARE_WITH_TIMEOUT(m_windowSupport.prepareRequests, shown + 1, kTimeoutMs);
        QVERIFY(panelVisible());
        // After the completed hold the panel follows the keys again, so letting go of Option alone
        // is enough to hide it.
        m_events.sendFlagsChanged(kControl);
        QTRY_VERIFY_WITH_TIMEOUT(!panelVisible(), kTimeoutMs);
        m_events.sendFlagsChanged({});
    }

    // The close button closes through the toggle; a later hold shows the panel again.
    void holdAfterClosingShowsAgain()
    {
        HoldToShowObserver observer(m_events, [] { return true; });
        observer.start();
        m_events.sendFlagsChanged(kControlOption);
        QTRY_VERIFY_WITH_TIMEOUT(panelVisible(), kTimeoutMs);
        // Closes the panel while both keys are still down. The release that follows must not bring
        // it back.
        ContextOverlay::toggle();
        QVERIFY(!panelVisible());
        m_events.sendFlagsChanged({});
        QTest::qWait(kQuietMs);
        QVERIFY(!panelVisible());

        m_events.sendFlagsChanged(kControlOption);
        QTRY_VERIFY_WITH_TIMEOUT(panelVisible(), kTimeoutMs);
        // One showing for each of the two holds; closing and releasing in between added none.
        QCOMPARE(m_recorder.shownAtNs.size(), 2);
        m_events.sendFlagsChanged({});
        QTRY_VERIFY_WITH_TIMEOUT(!panelVisible(), kTimeoutMs);
    }

    void monitorNeedsTrustAtStart()
    {
        bool trusted = false;
        HoldToShowObserver observer(m_events, [&trusted] { return trusted; });
        observer.start();
        // Trust is asked for when the observer starts: without it no monitor is installed, and the
        // hold below goes unnoticed.
        QCOMPARE(m_events.flagsMonitorCount(), 0);
        m_events.sendFlagsChanged(kControlOption);
        QTest::qWait(kQuietMs);
        QVERIFY(!panelVisible());
        m_events.sendFlagsChanged({});

        trusted = true;
        // The monitor is shared by all tests and its count keeps growing, so only the difference
        // is meaningful. Two starts may add one installation, since a second monitor would handle
        // every change twice.
        const int installed = m_events.installCount();
        observer.start();
        observer.start();
        QCOMPARE(m_events.installCount(), installed + 1);
        QCOMPARE(m_events.flagsMonitorCount(), 1);
    }

    void observerGoneDuringTheWait()
    {
        auto observer = std::make_unique<HoldToShowObserver>(m_events, [] { return true; });
        observer->start();
        m_events.sendFlagsChanged(kControlOption);
        // The hold starts waiting; the observer goes well within its 350 ms.
        QCoreApplication::processEvents();
        // The destructor has to take back the monitor and also end the wait already running, or
        // the panel would appear during the quiet time.
        observer.reset();
        QCOMPARE(m_events.flagsMonitorCount(), 0);
        QTest::qWait(kQuietMs);
        QVERIFY(!panelVisible());
        m_events.sendFlagsChanged({});
    }

    // Queued handler calls that arrive after the observer is gone do nothing.
    void observerGoneBeforeTheEventIsHandled()
    {
        auto observer = std::make_unique<HoldToShowObserver>(m_events, [] { return true; });
        observer->start();
        m_events.sendFlagsChanged(kControlOption);
        // No event loop turns between the sending and this line, so the handler call is still
        // queued when its observer goes.
        observer.reset();
        QTest::qWait(kQuietMs);
        QVERIFY(!panelVisible());
        m_events.sendFlagsChanged({});
    }

    void panelWindow()
    {
        ContextOverlay::show();
        // Kept for the comparison at the end, which shows that closing and opening again reuse the
        // same widget.
        const QWidget *panel = overlayPanel();
        QVERIFY(panel);
        QVERIFY(panel->isWindow());
        const Qt::WindowFlags flags = panel->windowFlags();
        // The mask leaves only the window type, so this rules out a tool window or a popup, whose
        // type values differ from Qt::Window.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(panel->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(panel->size(), QSize(380, 300));
        QVERIFY(!panel->isActiveWindow());
        // Showing the panel must leave the application without an active window, so that it takes
        // no focus from what the user is working in.
        QCOMPARE(QApplication::activeWindow(), nullptr);

        // Created once, only hidden afterwards.
        ContextOverlay::toggle();
        QVERIFY(!panelVisible());
        ContextOverlay::toggle();
        QVERIFY(panelVisible());
        QCOMPARE(overlayPanel(), panel);
    }

    void placement_data()
    {
        QTest::addColumn<int>("activeScreen");
        QTest::newRow("no active window: the primary screen") << -1;
        QTest::newRow("active window on the primary screen") << 0;
        QTest::newRow("active window on the second screen") << 1;
    }

    // The top right corner of the main screen's available area, 22 points in from each edge,
    // also when the panel is already showing.
    void placement()
    {
        QFETCH(int, activeScreen);
        const QList<QScreen *> screens = QGuiApplication::screens();
        // Both screens come from the configuration that main() writes.
        QCOMPARE(screens.size(), 2);
        m_windowSupport.screen = activeScreen < 0 ? nullptr : screens.at(activeScreen);
        QScreen *expected = activeScreen < 0 ? QGuiApplication::primaryScreen() : screens.at(activeScreen);

        // The second pass runs with the panel already visible and no active screen. In the row for
        // the second screen it therefore has to move the panel back to the primary one.
        for (int showing = 0; showing < 2; ++showing) {
            const int requests = m_windowSupport.prepareRequests;
            ContextOverlay::show();
            QVERIFY(panelVisible());
            QCOMPARE(m_windowSupport.prepareRequests, requests + 1);
            const QRect area = expected->availableGeometry();
            const QRect frame = overlayPanel()->frameGeometry();
            // QRect::right() is the last column inside the area. If all of a 1280 pixel wide
            // screen at x 0 is available, that is 1279, and the frame has to end at 1257.
            QCOMPARE(frame.right(), area.right() - 22);
            QCOMPARE(frame.top(), area.top() + 22);
            m_windowSupport.screen = nullptr;
            expected = QGuiApplication::primaryScreen();
        }
    }
};

// Two screens for the placement table; the second one is the larger.
int main(int argc, char **argv)
{
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "first", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
    // The platform plugin reads the file by its name, so the text has to be on disk before the
    // application starts.
    screens.flush();
    // Has to come before the QApplication, which chooses and loads its platform while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    // Declared after the application so that it is destroyed first: its presenter has a panel, and
    // widgets must not outlive the QApplication.
    TestHoldToShow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_holdtoshow.moc"
