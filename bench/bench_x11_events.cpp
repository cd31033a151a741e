// Prints how long input injected into the X server (XTest, as a device would deliver it) takes
// to reach our callbacks, what the workspace queries cost, and the CPU the services use while
// nothing happens. Needs an X display: scripts/test-desktop build/bench/bench_x11_events
#include "app/HotKeyCenter.h"
#include "platform/GlobalEventMonitor.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

int quietErrors(Display *, XErrorEvent *)
{
    return 0;
}

struct Latencies
{
    QList<double> ms;

    void print(const char *what) const
    {
        if (ms.isEmpty()) {
            std::printf("%-58s no events arrived\n", what);
            return;
        }
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return sorted[qsizetype(q * double(sorted.size() - 1))]; };
        std::printf("%-58s n=%3lld  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what,
                    static_cast<long long>(sorted.size()), at(0.5), at(0.95), sorted.last());
    }
};

QEventLoop *waiting = nullptr;

/// Called by every callback: ends the wait of the loop below.
void arrived()
{
    if (waiting)
        waiting->quit();
}

/// Runs the event loop, sleeping as an application does, until `done` says so (at most two
/// seconds).
bool waitFor(const std::function<bool()> &done, int timeoutMs = 2000)
{
    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(timeoutMs);
    waiting = &loop;
    while (!done() && !timedOut)
        loop.exec();
    waiting = nullptr;
    return done();
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Window makeWindow(Display *display, const char *className, int index)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 40 + index * 7, 40 + index * 5, 200, 120, 0,
                            0, WhitePixel(display, DefaultScreen(display)));
    XClassHint hint;
    hint.res_name = const_cast<char *>(className);
    hint.res_class = const_cast<char *>(className);
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    return window;
}

void activate(Display *display, Window window)
{
    // What a pager (and xdotool) does: ask the window manager.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("needs an X display (run it inside scripts/test-desktop)\n");
        return 1;
    }
    XSetErrorHandler(quietErrors);
    X11Services services;
    if (!services.hasDisplay()) {
        std::printf("our own connection could not be opened\n");
        return 1;
    }
    constexpr int rounds = 200;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    const auto sinceSent = [&] { return double(clock.nsecsElapsed() - sentAt) / 1e6; };

    // Modifier flags: Shift down and up.
    {
        Latencies latencies;
        int seen = 0;
        auto token = services.eventMonitor().addFlagsChangedMonitor([&](ModifierFlags) {
            latencies.ms.append(sinceSent());
            ++seen;
            arrived();
        });
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        for (int i = 0; i < rounds; ++i) {
            for (const bool down : {true, false}) {
                const int before = seen;
                XTestFakeKeyEvent(display, shift, down, CurrentTime);
                sentAt = clock.nsecsElapsed();
                XFlush(display);
                waitFor([&] { return seen > before; });
            }
        }
        latencies.print("flags changed: XTest key -> monitor callback");
    }

    // Left button presses over the root window (no client of ours there).
    {
        Latencies latencies;
        int seen = 0;
        auto token = services.eventMonitor().addLeftMouseDownMonitor([&](QPoint) {
            latencies.ms.append(sinceSent());
            ++seen;
            arrived();
        });
        XTestFakeMotionEvent(display, -1, 5, 5, CurrentTime);
        for (int i = 0; i < rounds; ++i) {
            const int before = seen;
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            sentAt = clock.nsecsElapsed();
            XFlush(display);
            waitFor([&] { return seen > before; });
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
        }
        latencies.print("left mouse down: XTest button -> monitor callback");
    }

    // The hot key, to the registrar's callback and to the main window's show in the next turn.
    {
        Latencies shown;
        int shownCount = 0;
        HotKeyCenter::install(services.hotKeyRegistrar(), [&] {
            shown.ms.append(sinceSent());
            ++shownCount;
            arrived();
        });
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
        const KeyCode space = XKeysymToKeycode(display, XK_space);
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, alt, True, CurrentTime);
        XSync(display, False);
        for (int i = 0; i < rounds; ++i) {
            const int before = shownCount;
            XTestFakeKeyEvent(display, space, True, CurrentTime);
            sentAt = clock.nsecsElapsed();
            XFlush(display);
            waitFor([&] { return shownCount > before; });
            XTestFakeKeyEvent(display, space, False, CurrentTime);
            XFlush(display);
        }
        XTestFakeKeyEvent(display, alt, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
        shown.print("hot key: XTest Space with Ctrl+Alt -> show (next turn)");
    }

    // The workspace with 30 client windows of 30 "applications" (one connection, so one pid).
    {
        QList<Window> windows;
        for (int i = 0; i < 30; ++i)
            windows.append(makeWindow(display, "BenchApp", i));
        XSync(display, False);
        Workspace &workspace = services.workspace();
        waitFor([&] { return workspace.frontmostApplication().has_value(); });

        Latencies frontmost, running, activation;
        for (int i = 0; i < rounds; ++i) {
            sentAt = clock.nsecsElapsed();
            workspace.frontmostApplication();
            frontmost.ms.append(sinceSent());
        }
        for (int i = 0; i < 50; ++i) {
            sentAt = clock.nsecsElapsed();
            workspace.runningApplications();
            running.ms.append(sinceSent());
        }
        frontmost.print("frontmostApplication()");
        running.print("runningApplications() with 30 client windows");

        // Alternate between our benchmark windows and a window of another client, so that each
        // switch is an application switch; it includes the settling time after openbox's None.
        const Window otherWindow = makeWindow(display, "OtherApp", 31);
        // Named as another process's window, so that switching to it switches applications.
        const unsigned long parent = static_cast<unsigned long>(getppid());
        XChangeProperty(display, otherWindow, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&parent), 1);
        XSync(display, False);
        int activations = 0;
        QObject::connect(&workspace, &Workspace::applicationActivated, [&] {
            activation.ms.append(sinceSent());
            ++activations;
            arrived();
        });
        for (int i = 0; i < 40; ++i) {
            const int before = activations;
            activate(display, i % 2 ? windows[i % windows.size()] : otherWindow);
            sentAt = clock.nsecsElapsed();
            XFlush(display);
            waitFor([&] { return activations > before; });
        }
        activation.print("applicationActivated: _NET_ACTIVE_WINDOW request -> signal");
    }

    // Idle: every monitor installed, nothing happening.
    {
        auto flags = services.eventMonitor().addFlagsChangedMonitor([](ModifierFlags) {});
        auto clicks = services.eventMonitor().addLeftMouseDownMonitor([](QPoint) {});
        QCoreApplication::processEvents();
        const double before = cpuMs();
        waitFor([] { return false; }, 3000);
        std::printf("%-58s %.2f ms of CPU in 3 s\n", "idle with both monitors and the hot key installed",
                    cpuMs() - before);
    }
    XCloseDisplay(display);
    return 0;
}
