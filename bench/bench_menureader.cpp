// Prints the time of a whole menu read of a Qt application with 500 menu items (10 menus of 50),
// on the test desktop:  scripts/test-desktop build/bench/bench/bench_menureader
// For comparison it also walks the same tree with one plain libatspi call per read.
// Then the reads that an application can make costly, each in a process of its own so that its
// peak memory is its own: a dense graph and 200 titles of 1 MB in the fake accessibility tree
// (these also run without the test desktop), and 200 titles of 1 MB in a real application.
#undef signals
#include <atspi/atspi.h>
#define signals Q_SIGNALS

#include "app/MenuShortcutImporter.h"
#include "platform/atspi/AtspiAccessibility.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakePreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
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

// The peak resident memory of this process so far.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One costly read, timed, with how it ended and how far the peak memory grew during it.
void printCostlyRead(const char *what, const std::function<QList<Shortcut>()> &read,
                     const std::function<QString()> &extra = {})
{
    const double before = peakMiB();
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    try {
        outcome = QStringLiteral("%1 records").arg(read().size());
    } catch (const MenuImportError &error) {
        outcome = error.code() == MenuImportError::menu ? QStringLiteral("the menu error")
                                                        : QStringLiteral("another error");
    }
    const double elapsed = milliseconds(timer);
    std::printf("%s: ended with %s after %.0f ms (deadline %lld ms); peak memory grew by %.0f MiB%s\n", what,
                qPrintable(outcome), elapsed, static_cast<long long>(MenuReadBudget().deadline.count()),
                peakMiB() - before, extra ? qPrintable(extra()) : "");
    std::fflush(stdout);
}

using ElementRef = Accessibility::ElementRef;

// A menu bar of one menu with these items, as the application of pid 1.
void installMenu(FakeAccessibility &fake, const QList<ElementRef> &items)
{
    const ElementRef popup = fake.addContainer(items);
    const ElementRef title = fake.addMenuItem(QStringLiteral("File"));
    fake.setChildren(title, {popup});
    const ElementRef bar = fake.addContainer({title});
    const ElementRef application = fake.addElement();
    fake.setAttribute(application, QString::fromLatin1(Accessibility::kMenuBarAttribute), bar);
    fake.setApplication(1, application);
}

int denseFakeGraph()
{
    // 3,000 nodes, each listing all 3,000: 9 million children handed out to a walk without a budget.
    FakeAccessibility fake;
    QList<ElementRef> nodes;
    for (int i = 0; i < 3000; ++i)
        nodes.append(fake.addMenuItem(QStringLiteral("Item %1").arg(i), QStringLiteral("a"), 12));
    for (const ElementRef &node : nodes)
        fake.setChildren(node, nodes);
    installMenu(fake, nodes);
    int readsBefore = fake.readCount();
    const auto reads = [&] { return QStringLiteral("; %1 reads").arg(fake.readCount() - readsBefore); };
    printCostlyRead(
        "Dense fake graph of 3,000 nodes",
        [&] { return MenuShortcutImporter::importFromApplication(fake, 1, QStringLiteral("Bench")); }, reads);
    // For comparison, the same walk without its budget: every child handed out is fetched.
    MenuReadBudget unbounded;
    unbounded.fetches = unbounded.textBytes = std::numeric_limits<qint64>::max();
    unbounded.deadline = std::chrono::hours(1);
    readsBefore = fake.readCount();
    printCostlyRead(
        "  the same without the budget",
        [&] {
            return MenuShortcutImporter::importFromApplication(fake, 1, QStringLiteral("Bench"), unbounded);
        },
        reads);
    return 0;
}

int longFakeTitles()
{
    FakeAccessibility fake;
    QList<ElementRef> items;
    for (int i = 0; i < 200; ++i)
        items.append(fake.addMenuItem(QString(1000000, QChar(u'a' + i % 26)), QStringLiteral("a"), 12));
    installMenu(fake, items);
    printCostlyRead("200 titles of 1 MB, fake tree", [&] {
        return MenuShortcutImporter::importFromApplication(fake, 1, QStringLiteral("Bench"));
    });
    return 0;
}

int longBusTitles(qint32 pid)
{
    AtspiAccessibility accessibility;
    const auto readOnReadingThread = [&accessibility, pid] {
        QList<Shortcut> records;
        std::optional<MenuImportError> error;
        QSemaphore done;
        accessibility.runJob([&] {
            try {
                records =
                    MenuShortcutImporter::importFromApplication(accessibility, pid, QStringLiteral("Bench"));
            } catch (const MenuImportError &e) {
                error = e;
            }
            done.release();
        });
        done.acquire();
        if (error)
            throw *error;
        return records;
    };
    // It appears on the bus a while after it starts; its menu bar shows it is there, and reading
    // that much touches none of the long titles.
    for (int attempt = 0; attempt < 150; ++attempt) {
        Accessibility::Value bar;
        if (accessibility.copyAttributeValue(accessibility.createApplication(pid),
                                             QString::fromLatin1(Accessibility::kMenuBarAttribute),
                                             &bar) == Accessibility::Error::success)
            break;
        QThread::msleep(100);
    }
    printCostlyRead("200 titles of 1 MB in a Qt application, over the bus", readOnReadingThread,
                    [] { return QStringLiteral(" (the ten ordinary items are the records)"); });
    return 0;
}

// Runs one of the costly reads in a process of its own.
void runScenario(const QString &name, const QStringList &arguments = {})
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--scenario"), name} + arguments);
    child.waitForFinished(300000);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static FakePreferences languageStore;
    Preferences::setStandard(&languageStore);
    if (argc == 3 && qstrcmp(argv[1], "--plain-walk") == 0)
        return plainWalkMain(QByteArray(argv[2]).toLongLong());
    if (argc >= 3 && qstrcmp(argv[1], "--scenario") == 0) {
        if (qstrcmp(argv[2], "dense") == 0)
            return denseFakeGraph();
        if (qstrcmp(argv[2], "long-fake") == 0)
            return longFakeTitles();
        if (qstrcmp(argv[2], "long-bus") == 0 && argc == 4)
            return longBusTitles(qint32(QByteArray(argv[3]).toInt()));
        return 2;
    }
    runScenario(QStringLiteral("dense"));
    runScenario(QStringLiteral("long-fake"));
    if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP")) {
        std::fprintf(stderr, "Run inside scripts/test-desktop for the reads over the bus.\n");
        return 2;
    }
    {
        QProcess fixture;
        fixture.start(QStringLiteral(ATSPI_FIXTURE_PATH),
                      {QStringLiteral("--menus"), QStringLiteral("1"), QStringLiteral("--items"),
                       QStringLiteral("10"), QStringLiteral("--long-titles"), QStringLiteral("200"),
                       QStringLiteral("--title-length"), QStringLiteral("1000000")});
        if (!fixture.waitForStarted())
            return 1;
        runScenario(QStringLiteral("long-bus"), {QString::number(fixture.processId())});
        fixture.terminate();
        fixture.waitForFinished();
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
