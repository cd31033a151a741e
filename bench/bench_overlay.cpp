// Prints the time from the end of a 350 ms Control+Alt hold to the overlay panel being on the
// screen, and what the installed flags monitor costs while nothing happens.
// Needs an X display: scripts/test-desktop <build>/bench/bench_overlay
#include "app/HoldToShowObserver.h"
#include "entry/AppServices.h"
#include "platform/GlobalEventMonitor.h"
#include "ui/shell/OverlayPresenter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib names an event type like Qt does.
#undef Expose

#include <xcb/xcb.h>

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Started once in main before any handler is installed. Each mark is a reading of this one clock,
// so marks taken on different threads can be subtracted from one another.
QElapsedTimer clock_;
// Null until main has fetched the presenter from the services.
const OverlayPresenter *s_presenter = nullptr;

double nowMs()
{
    return double(clock_.nsecsElapsed()) / 1e6;
}

// Passes everything through and notes when exactly Control+Option arrives.
class TimingMonitor : public GlobalEventMonitor
{
public:
    // The inner monitor is held by reference and must outlive this object. In main the services
    // are declared first and so are destroyed last.
    explicit TimingMonitor(GlobalEventMonitor &inner) : m_inner(inner) {}

    // Start of the latest hold, empty when none has been seen since main cleared it at the start
    // of the round.
    std::optional<double> holdStartedAtMs;

    bool isAvailable() const override { return m_inner.isAvailable(); }
    ModifierFlags currentFlags() const override { return m_inner.currentFlags(); }
    std::unique_ptr<Token> addFlagsChangedMonitor(std::function<void(ModifierFlags)> handler) override
    {
        // The wrapper captures this object, so it must outlive the registration. The time is taken
        // before the handler runs, so whatever the observer does in it counts towards the measured
        // delay.
        return m_inner.addFlagsChangedMonitor([this, handler = std::move(handler)](ModifierFlags flags) {
            // Compares for equality after masking, so a hold with a further modifier in the mask
            // leaves no mark. With Control pressed first, the mark comes with Alt.
            if ((quint32(flags.toInt()) & HoldToShowObserver::kDeviceIndependentMask) ==
                HoldToShowObserver::kHoldFlags)
                holdStartedAtMs = nowMs();
            handler(flags);
        });
    }
    std::unique_ptr<Token> addLeftMouseDownMonitor(std::function<void(QPoint)> handler) override
    {
        return m_inner.addLeftMouseDownMonitor(std::move(handler));
    }

private:
    GlobalEventMonitor &m_inner;
};

// Notes when the panel is shown and when its window is exposed, which follows its mapping.
class PanelWatcher : public QObject
{
public:
    std::optional<double> shownAtMs;
    std::optional<double> exposedAtMs;
    std::optional<double> hiddenAtMs;

    void reset()
    {
        shownAtMs.reset();
        exposedAtMs.reset();
        hiddenAtMs.reset();
    }

    // Installed on the application, so it sees the events of other objects too and picks out the
    // panel by pointer. It returns false on each path, so no event is held back.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Asked again at each event, because the panel does not exist before its first showing.
        const QWidget *panel = s_presenter ? s_presenter->panel() : nullptr;
        if (!panel)
            return false;
        if (watched == panel && event->type() == QEvent::Show)
            shownAtMs = nowMs();
        if (watched == panel && event->type() == QEvent::Hide)
            hiddenAtMs = nowMs();
        // Expose goes to the QWindow, not the widget, and is also sent when a window stops being
        // exposed, hence the isExposed() test. The first exposure of a round is kept; later ones
        // do not move the mark. While there is no window handle, the pointer comparison fails and
        // nothing is dereferenced.
        if (event->type() == QEvent::Expose && watched == panel->windowHandle() &&
            panel->windowHandle()->isExposed() && !exposedAtMs)
            exposedAtMs = nowMs();
        return false;
    }
};

struct Figures
{
    QList<double> ms;

    void print(const char *what) const
    {
        if (ms.isEmpty()) {
            std::printf("%-52s none\n", what);
            return;
        }
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // Picks a measured value by rounding the rank down, without interpolation. With 30 values,
        // q = 0.9 gives 26.1 and so index 26, and the median is index 14, the lower of the two
        // middle ones.
        const auto at = [&](double q) { return sorted[qsizetype(q * double(sorted.size() - 1))]; };
        std::printf("%-52s n=%2lld  median %6.2f ms  p90 %6.2f ms  max %6.2f ms\n", what,
                    static_cast<long long>(sorted.size()), at(0.5), at(0.9), sorted.last());
    }
};

// User and system time of the whole process, all threads together, so the map watcher's thread is
// included. The difference of two readings is what counts.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The conditions depend on marks set by event handlers on this thread, so events must be processed
// while waiting. The condition is tested once more at the end, so a success in the last slice
// still counts.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

}  // namespace

int main(int argc, char **argv)
{
    // Tested before QApplication is built, which needs the display. Exit code 2 tells this apart
    // from a failed round, which returns 1.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run inside scripts/test-desktop\n");
        return 2;
    }
    QApplication app(argc, argv);
    clock_.start();

    // Another application is active, as when the user works in it.
    QProcess fixture;
    fixture.start(QStringLiteral(MENU_FIXTURE_PATH), {QStringLiteral("--name"), QStringLiteral("Finder")});
    fixture.waitForStarted();
    QTest::qWait(1500);

    AppServices services;
    // The observer is given this wrapper instead of the services' own monitor, so each hold is
    // stamped on its way through.
    TimingMonitor events(services.eventMonitor());
    services.installStaticSlots();
    s_presenter = &services.overlayPresenter();
    HoldToShowObserver observer(events, [] { return true; });
    observer.start();

    PanelWatcher watcher;
    app.installEventFilter(&watcher);

    Display *display = XOpenDisplay(nullptr);
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    // The last argument of XTestFakeKeyEvent is a delay, and CurrentTime is 0, so the key goes at
    // once. Without the flush the request could stay in Xlib's buffer.
    const auto key = [&](KeyCode code, bool down) {
        XTestFakeKeyEvent(display, code, down, CurrentTime);
        XFlush(display);
    };

    // The server's own word that the panel is mapped, read on a thread of its own so that the
    // main thread's work after the mapping does not count.
    std::atomic<double> mappedAtMs{-1};
    std::unique_ptr<std::thread> mapWatcher;
    xcb_connection_t *watchConnection = nullptr;
    // Needs an existing window, so it is called once, at the end of the first showing. X keeps
    // event masks per client, so selecting on a separate connection leaves Qt's own selection
    // alone.
    const auto watchMapping = [&](xcb_window_t panel) {
        watchConnection = xcb_connect(nullptr, nullptr);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(watchConnection, panel, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(watchConnection);
        mapWatcher = std::make_unique<std::thread>([&mappedAtMs, c = watchConnection] {
            // Ends when xcb returns null, which it does once the connection is broken; main brings
            // that about at the end. Each event belongs to the caller and has to be freed.
            while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
                // The top bit marks events sent by another client, so it is masked off before
                // comparing the type.
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mappedAtMs = nowMs();
                std::free(event);
            }
        });
    };

    Figures toShow, toMapped, toExposed;
    std::optional<double> coldShow, coldExposed;
    constexpr int kRounds = 31;
    for (int round = 0; round < kRounds; ++round) {
        // All marks are cleared before the keys go down; otherwise the waits below would be
        // satisfied by the previous round.
        events.holdStartedAtMs.reset();
        watcher.reset();
        mappedAtMs = -1;
        key(control, true);
        key(alt, true);
        if (!waitFor([&] { return watcher.exposedAtMs.has_value(); }, 3000)) {
            std::fprintf(stderr, "round %d: the panel did not show\n", round);
            return 1;
        }
        if (events.holdStartedAtMs) {
            // The moment the hold becomes long enough. A hold stamped at 1000 ms gives a mark of
            // 1350 ms, and a panel shown at 1356 ms counts as 6 ms.
            const double mark = *events.holdStartedAtMs + HoldToShowObserver::kThreshold.count();
            // The first showing also creates the panel, so it is kept out of the medians. That
            // leaves at most 30 samples from 31 rounds.
            if (round == 0) {
                coldShow = *watcher.shownAtMs - mark;
                coldExposed = *watcher.exposedAtMs - mark;
            } else {
                toShow.ms.append(*watcher.shownAtMs - mark);
                toExposed.ms.append(*watcher.exposedAtMs - mark);
                // The notice arrives on another thread and may be read after Qt's exposure. If it
                // does not come within a second, this sample is left out and n is smaller.
                if (waitFor([&] { return mappedAtMs >= 0; }, 1000))
                    toMapped.ms.append(mappedAtMs - mark);
            }
        }
        if (round == 0)
            watchMapping(xcb_window_t(s_presenter->panel()->winId()));
        key(alt, false);
        key(control, false);
        if (!waitFor([&] { return watcher.hiddenAtMs.has_value(); }, 3000)) {
            std::fprintf(stderr, "round %d: the panel did not hide\n", round);
            return 1;
        }
        // Keeps processing events for a while, so that stragglers of this round fall before the
        // next reset.
        QTest::qWait(100);
    }

    std::printf("From the 350 ms mark of a hold (monitor callback + 350 ms):\n");
    if (coldShow)
        std::printf("%-52s %6.2f ms to shown, %6.2f ms to mapped\n", "  first showing (creates the panel)",
                    *coldShow, *coldExposed);
    toShow.print("  to show() done (panel shown)");
    toMapped.print("  to mapped, as the X server reports it (goal < 20 ms)");
    toExposed.print("  to exposed, as Qt reports it");

    // Nothing happens: the monitor is installed, the panel hidden.
    QTest::qWait(500);
    int wakeups = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&wakeups] { ++wakeups; });
    const double cpuBefore = cpuMs();
    QElapsedTimer idle;
    idle.start();
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    // The one wake-up of the timer that ended the wait is not the monitor's.
    std::printf(
        "Idle for %.1f s with the monitor installed: %d event-loop wake-ups besides the end timer, "
        "%.2f ms CPU\n",
        double(idle.elapsed()) / 1e3, std::max(0, wakeups - 1), cpuMs() - cpuBefore);

    XCloseDisplay(display);
    // Ends the watcher's wait.
    shutdown(xcb_get_file_descriptor(watchConnection), SHUT_RDWR);
    // The thread must have left xcb before the connection it reads from is freed by the disconnect
    // below.
    mapWatcher->join();
    xcb_disconnect(watchConnection);
    fixture.terminate();
    fixture.waitForFinished(5000);
    return 0;
}
