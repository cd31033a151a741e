// Prints the time of a whole menu read of a Qt application with 500 menu items (10 menus of 50),
// on the test desktop:  scripts/test-desktop build/bench/bench/bench_menureader
// For comparison it also walks the same tree with one plain libatspi call per read.
#undef signals
#include <atspi/atspi.h>
#define signals Q_SIGNALS

#include "app/MenuShortcutImporter.h"
#include "platform/atspi/AtspiAccessibility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int kRounds = 10;

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void printFigures(const char *what, std::vector<double> times, qsizetype records)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: %lld records; median %.1f ms, best %.1f ms, worst %.1f ms over %zu reads\n", what,
                static_cast<long long>(records), times[times.size() / 2], times.front(), times.back(),
                times.size());
}

// The walk of the menu reader, each read one libatspi call (or two), as a plain client does it.
int plainWalk(AtspiAccessible *element, int depth)
{
    if (depth > 64)
        return 0;
    int records = 0;
    const gint count = atspi_accessible_get_child_count(element, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible *child = atspi_accessible_get_child_at_index(element, i, nullptr)) {
            records += plainWalk(child, depth + 1);
            g_object_unref(child);
        }
    }
    gchar *name = atspi_accessible_get_name(element, nullptr);
    if (AtspiAction *action = atspi_accessible_get_action_iface(element)) {
        gchar *binding = atspi_action_get_key_binding(action, 0, nullptr);
        if (binding && *binding && count == 0 && name && *name)
            ++records;
        g_free(binding);
        g_object_unref(action);
    }
    g_free(name);
    return records;
}

AtspiAccessible *plainMenuBar(qint64 pid)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    AtspiAccessible *found = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < apps && !found; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
            AtspiAccessible *frame = atspi_accessible_get_child_at_index(app, 0, nullptr);
            if (frame) {
                const gint children = atspi_accessible_get_child_count(frame, nullptr);
                for (gint c = 0; c < children && !found; ++c) {
                    AtspiAccessible *child = atspi_accessible_get_child_at_index(frame, c, nullptr);
                    if (child && atspi_accessible_get_role(child, nullptr) == ATSPI_ROLE_MENU_BAR)
                        found = child;
                    else if (child)
                        g_object_unref(child);
                }
                g_object_unref(frame);
            }
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

int plainWalkMain(qint64 pid)
{
    if (atspi_init() >= 2)
        return 1;
    atspi_set_timeout(1000, 0);
    AtspiAccessible *bar = plainMenuBar(pid);
    if (!bar)
        return 1;
    std::vector<double> times;
    int records = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        records = plainWalk(bar, 0);
        times.push_back(milliseconds(timer));
    }
    printFigures("Reference: the same walk with one plain libatspi call per read", times, records);
    std::fflush(stdout);
    g_object_unref(bar);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--plain-walk") == 0)
        return plainWalkMain(QByteArray(argv[2]).toLongLong());
    if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP")) {
        std::fprintf(stderr, "Run inside scripts/test-desktop.\n");
        return 2;
    }
    AtspiAccessibility accessibility;
    QProcess fixture;
    fixture.start(QStringLiteral(ATSPI_FIXTURE_PATH), {QStringLiteral("--menus"), QStringLiteral("10"),
                                                       QStringLiteral("--items"), QStringLiteral("50")});
    if (!fixture.waitForStarted())
        return 1;
    const qint32 pid = qint32(fixture.processId());

    auto readOnce = [&] {
        try {
            return MenuShortcutImporter::importFromApplication(accessibility, pid, QStringLiteral("Bench"))
                .size();
        } catch (const MenuImportError &) {
            return qsizetype(-1);
        }
    };
    auto readOnReadingThread = [&](double *elapsed) {
        qsizetype records = 0;
        QSemaphore done;
        accessibility.runJob([&] {
            QElapsedTimer timer;
            timer.start();
            records = readOnce();
            *elapsed = milliseconds(timer);
            done.release();
        });
        done.acquire();
        return records;
    };

    // It appears on the bus a while after it starts.
    double unused = 0;
    qsizetype records = -1;
    for (int attempt = 0; attempt < 150 && records != 500; ++attempt) {
        records = readOnReadingThread(&unused);
        if (records != 500)
            QThread::msleep(100);
    }
    if (records != 500) {
        std::fprintf(stderr, "The fixture's 500 items could not be read (got %lld).\n",
                     static_cast<long long>(records));
        return 1;
    }

    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        double elapsed = 0;
        records = readOnReadingThread(&elapsed);
        times.push_back(elapsed);
    }
    printFigures("Menu read of 500 items, run on the accessibility thread (goal: under 1 s)", times, records);

    times.clear();
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        std::thread reader([&] {
            timer.start();
            records = readOnce();
        });
        reader.join();
        times.push_back(milliseconds(timer));
    }
    printFigures("Menu read of 500 items, run on another thread (each read handed over)", times, records);

    // libatspi in a process of its own: it would share our connection to the bus otherwise.
    QProcess plain;
    plain.setProcessChannelMode(QProcess::ForwardedChannels);
    plain.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--plain-walk"), QString::number(pid)});
    plain.waitForFinished(120000);

    fixture.terminate();
    fixture.waitForFinished();
    return 0;
}
