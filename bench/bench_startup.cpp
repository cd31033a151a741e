// Kavrino's start-up and idle cost beside a minimal Qt tray program (the floor), on the desktop
// this runs in (scripts/test-desktop), with a tray of its own:
//   - exec to the tray icon embedded in the tray;
//   - RSS and PSS after 5 s of idling;
//   - CPU time and wake-ups (context switches of all threads) over 30 s of idling, with every
//     monitor installed (accessibility is on in the test desktop);
//   - Ctrl+Alt+Space to the library window mapped, the first press and later ones.
//   scripts/test-desktop build/bench/bench/bench_startup
#include "e2e/DesktopProbe.h"
#include "e2e/DesktopTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <vector>

using DesktopTestSupport::Program;

namespace {

constexpr int kIdleBeforeMemoryMs = 5000;
constexpr int kIdleMeasureMs = 30000;
constexpr int kHotKeyPresses = 10;

struct ProcessStats
{
    // Total since the process started, so it takes two snapshots to get the use over a period.
    double cpuSeconds = 0;
    /// Context switches by thread id: a thread that ends takes its count along.
    QHash<QString, qint64> contextSwitches;
};

// Walks the threads of the later snapshot. A thread that is new there counts from zero, and one
// that has ended is left out: {a: 10, b: 5} followed by {a: 14, c: 3} gives 4 + 3 = 7.
qint64 switchesBetween(const ProcessStats &before, const ProcessStats &after)
{
    qint64 total = 0;
    for (auto it = after.contextSwitches.cbegin(); it != after.contextSwitches.cend(); ++it)
        total += it.value() - before.contextSwitches.value(it.key(), 0);
    return total;
}

// Whatever cannot be read under /proc leaves its value at zero or its thread out; no error is
// reported.
ProcessStats statsOf(qint64 pid)
{
    ProcessStats stats;
    // The kernel gives CPU time in clock ticks. At 100 ticks a second, 250 ticks are 2.5 s.
    const long ticks = sysconf(_SC_CLK_TCK);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may itself contain spaces or parentheses, so
        // the split starts after the last one. Index 0 is then field 3 of the line, which puts
        // field 14 at index 11.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
        stats.cpuSeconds = (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(ticks);
    }
    for (const QString &task :
         QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread may end between the listing and this open; it is then skipped.
        QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // Both kinds of switch are added up under the same thread id.
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                stats.contextSwitches[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return stats;
}

// Resident and proportional set sizes in MiB, from smaps_rollup.
std::pair<double, double> memoryOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    double rss = 0, pss = 0;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            // The kernel pads the columns with spaces, which simplified() reduces to one each. The
            // key is compared whole, so lines such as Pss_Anon do not match, and the kB value is
            // divided down to MiB.
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.value(0) == "Rss:")
                rss = words.value(1).toDouble() / 1024;
            else if (words.value(0) == "Pss:")
                pss = words.value(1).toDouble() / 1024;
        }
    }
    return {rss, pss};
}

// Recognises the icon by its shape and place: a small visible window near the top edge, where main
// puts a tray 24 pixels high. Moving the tray or making it taller means changing these bounds.
bool iconEmbedded(DesktopProbe &desktop, qint64 pid)
{
    for (xcb_window_t window : desktop.windowsOf(pid)) {
        const QRect geometry = desktop.geometry(window);
        if (desktop.isViewable(window) && geometry.width() <= 64 && geometry.height() <= 64 &&
            geometry.top() < 40)
            return true;
    }
    return false;
}

// Menus and tooltips are normally override-redirect windows and are passed over; class and minimum
// width rule out the program's other windows. XCB_WINDOW_NONE also serves callers as the sign that
// the window has closed.
xcb_window_t libraryWindow(DesktopProbe &desktop, qint64 pid)
{
    for (xcb_window_t window : desktop.windowsOf(pid)) {
        if (desktop.isViewable(window) && !desktop.isOverrideRedirect(window) &&
            desktop.windowClass(window) == "Kavrino" && desktop.geometry(window).width() >= 980)
            return window;
    }
    return XCB_WINDOW_NONE;
}

// Sleeps half a millisecond between tries, which together with the cost of the condition limits
// how finely a time can be measured. No Qt events are processed meanwhile.
template <typename Condition>
bool poll(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (condition())
            return true;
        usleep(500);
    }
    return false;
}

struct Figures
{
    // Stays -1 when the icon does not appear in time; the other figures are still taken.
    double iconMs = -1;
    double rss = 0, pss = 0;
    double cpuMs = 0;
    qint64 wakeUps = 0;
};

Figures measure(DesktopProbe &desktop, const QString &program, const QProcessEnvironment &environment,
                std::unique_ptr<Program> &kept)
{
    Figures figures;
    QElapsedTimer clock;
    // Started before the process is created, so that launching it is part of the time.
    clock.start();
    auto started = std::make_unique<Program>(program, QStringList(), environment);
    if (poll([&] { return iconEmbedded(desktop, started->pid()); }, 30000))
        figures.iconMs = clock.nsecsElapsed() / 1e6;
    // Counted from the icon's appearance, or from the end of the wait for it.
    usleep(kIdleBeforeMemoryMs * 1000);
    std::tie(figures.rss, figures.pss) = memoryOf(started->pid());
    // The two snapshots enclose nothing but a sleep, so the probe sends no queries that could
    // disturb the idle program.
    const ProcessStats before = statsOf(started->pid());
    usleep(kIdleMeasureMs * 1000);
    const ProcessStats after = statsOf(started->pid());
    figures.cpuMs = (after.cpuSeconds - before.cpuSeconds) * 1000;
    figures.wakeUps = switchesBetween(before, after);
    // Hands the running program to the caller, which still needs Kavrino for the hot key presses.
    kept = std::move(started);
    return figures;
}

// Has to run before the programs start, so that Kavrino finds these values when it reads its
// configuration.
void writePreferences(const QString &configHome)
{
    QDir().mkpath(configHome + QStringLiteral("/kavrino"));
    QFile file(configHome + QStringLiteral("/kavrino/preferences.json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"format": 1, "values": {"hasLaunchedBefore": {"bool": true},
            "hasSeenOnboarding": {"bool": true}}})");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes before anything else touches the display, because the benchmark later sends key
    // presses to whatever desktop it is on.
    if (!DesktopTestSupport::onTestDesktop()) {
        std::fprintf(stderr, "run inside scripts/test-desktop\n");
        return 2;
    }
    DesktopProbe desktop;
    Program tray(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("24")});
    // The tray must be there before the first program starts; otherwise its own start-up would be
    // counted in the icon time.
    if (!poll([&] { return desktop.hasTray(); }, 15000)) {
        std::fprintf(stderr, "no tray\n");
        return 1;
    }

    QTemporaryDir config, runtime;
    // A copy for the child processes. Both programs get the same one, and the temporary
    // directories keep the user's own settings out of the measurement.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    writePreferences(config.path());

    std::unique_ptr<Program> floor, kavrino;
    const Figures floorFigures = measure(desktop, QStringLiteral(TRAY_FLOOR_PATH), environment, floor);
    // Let go before Kavrino starts, so that the two are not measured side by side. PSS divides
    // shared pages among the processes using them, so a second Qt program would lower it.
    floor.reset();
    const Figures kavrinoFigures = measure(desktop, QStringLiteral(KAVRINO_PATH), environment, kavrino);

    std::vector<double> presses;
    for (int i = 0; i < kHotKeyPresses; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Returns once xdotool has exited, and the polling starts after that, so a press cannot
        // measure less than xdotool's own run time.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
        if (!poll([&] { return libraryWindow(desktop, kavrino->pid()) != XCB_WINDOW_NONE; }, 30000)) {
            std::fprintf(stderr, "press %d: the window did not come\n", i + 1);
            break;
        }
        presses.push_back(clock.nsecsElapsed() / 1e6);
        // Closed as a user closes it, so that the program knows it is hidden.
        if (!poll([&] { return desktop.activeWindow() == libraryWindow(desktop, kavrino->pid()); }, 10000))
            std::fprintf(stderr, "press %d: the window did not become active\n", i + 1);
        // Ctrl+W goes to the window with the focus, which is why the library window was first
        // given time to become active.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+w")});
        if (!poll([&] { return libraryWindow(desktop, kavrino->pid()) == XCB_WINDOW_NONE; }, 30000))
            std::fprintf(stderr, "press %d: the window did not close\n", i + 1);
        usleep(300 * 1000);
    }
    // xdotool itself takes a few milliseconds to start; measured alone for comparison.
    QElapsedTimer xdotoolClock;
    xdotoolClock.start();
    // A command that sends no input, so its time is mostly that of starting the tool.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
    const double xdotoolMs = xdotoolClock.nsecsElapsed() / 1e6;

    std::printf("%-44s %12s %12s %8s\n", "", "floor", "kavrino", "ratio");
    // The ratio is printed as 0.00 when the floor value is not positive, as with an icon time of
    // -1.
    auto row = [](const char *what, double floorValue, double kavrinoValue) {
        std::printf("%-44s %12.1f %12.1f %8.2f\n", what, floorValue, kavrinoValue,
                    floorValue > 0 ? kavrinoValue / floorValue : 0.0);
    };
    row("exec -> tray icon embedded (ms)", floorFigures.iconMs, kavrinoFigures.iconMs);
    row("RSS after 5 s idle (MiB)", floorFigures.rss, kavrinoFigures.rss);
    row("PSS after 5 s idle (MiB)", floorFigures.pss, kavrinoFigures.pss);
    row("CPU over 30 s idle (ms)", floorFigures.cpuMs, kavrinoFigures.cpuMs);
    row("wake-ups over 30 s idle", double(floorFigures.wakeUps), double(kavrinoFigures.wakeUps));
    if (!presses.empty()) {
        // The first press is reported apart from the rest. Ten successful presses leave nine later
        // ones, with the median at index 4; a single one leaves the list empty, and zeros are
        // printed.
        std::vector<double> later(presses.begin() + 1, presses.end());
        std::sort(later.begin(), later.end());
        std::printf("hot key -> window mapped: first %.1f ms; later median %.1f ms, max %.1f ms (n=%zu)\n",
                    presses.front(), later.empty() ? 0.0 : later[later.size() / 2],
                    later.empty() ? 0.0 : later.back(), later.size());
        std::printf("(each includes starting xdotool, alone %.1f ms)\n", xdotoolMs);
    } else {
        std::printf("hot key -> window mapped: the window never came\n");
    }
    return 0;
}
