// Prints the cost of one preferences write (a whole atomic rewrite of the file) with a store of
// realistic size, and with the largest store that the backup merge lets come about: the merge,
// the restart that loads it again, and a setting changed afterwards (goal: under 100 ms).
//   bench_preferences [directory]   (a temporary directory under it; default the system's)
#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/SystemRandomSource.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/xdg/XdgPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void realisticStore(const QString &directory)
{
    // Qt replaces the XXXXXX with a unique suffix, and the directory is removed again when this
    // object goes out of scope.
    QTemporaryDir dir(directory + QStringLiteral("/bench-XXXXXX"));
    XdgPreferences store(dir.filePath(QStringLiteral("kavrino/preferences.json")));
    QVariantMap counts;
    for (int i = 0; i < 200; ++i)
        counts.insert(QStringLiteral("shortcut-%1").arg(i), qint64(i));
    store.setObject(QStringLiteral("usageCounts"), counts);
    store.setObject(QStringLiteral("customShortcuts"), QByteArray(60 * 1024, 'x'));

    constexpr int rounds = 200;
    QElapsedTimer timer;
    timer.start();
    // The value flips at each step, so successive writes differ from what is stored.
    for (int i = 0; i < rounds; ++i)
        store.setBool(QStringLiteral("learningMode"), i % 2);
    // Nanoseconds over rounds over 1000 gives microseconds: 40 ms for 200 writes is 200 us each.
    const double perWrite = double(timer.nsecsElapsed()) / rounds / 1000.0;
    std::printf("Preferences write (file with 200 counts and 60 KiB of data): %.1f us/write\n", perWrite);
}

// Menu records with long Czech titles and details, as many as the store keeps.
AppModel::Backup largestBackup()
{
    AppModel::Backup backup;
    // Starts with the two brackets of a JSON array. Each record then adds its compact JSON and one
    // byte for a comma, so the estimate is never below the real length.
    qsizetype size = 2;
    // Has no end condition of its own: it stops at the first record that would pass the limit, and
    // that record is not added.
    for (int i = 0;; ++i) {
        // Forty application names repeat, while the running number in the title keeps the ids
        // distinct.
        const QString app = QStringLiteral("Aplikace %1").arg(i % 40);
        const QString title = QStringLiteral("Přepnout zobrazení „panelů“ a nástrojů č. %1").arg(i);
        const QStringList keys{QStringLiteral("⌃"), QStringLiteral("⌥"), QString(QChar(u'A' + i % 26))};
        const Shortcut record(QStringLiteral("menu-%1-%2-%3").arg(app, title, keys.join(QString())), title,
                              keys, Shortcut::Category::zaklady, {app},
                              QStringLiteral("Importováno z menu aplikace %1.").arg(app));
        const qsizetype more = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact).size() + 1;
        if (size + more > AppModel::kMaxCustomShortcutsBytes)
            break;
        size += more;
        backup.customShortcuts.append(record);
    }
    // Favorite ids up to their budget, less room for the four defaults the merge unites them with.
    for (qsizetype size = 2;;) {
        // The number is the current length of the list, so ids do not repeat. The size is counted
        // in UTF-8, where accented letters take two bytes, plus two quotes and a comma.
        const QString id = QStringLiteral("menu-Aplikace-Oblíbená-položka-%1").arg(backup.favorites.size());
        size += id.toUtf8().size() + 3;
        if (size > AppModel::kMaxFavoritesBytes - 100)
            break;
        backup.favorites.append(id);
    }
    return backup;
}

// Works in two phases on one file: a first store and model merge the backup and are destroyed,
// then a second pair loads what they left behind. The setting changes are timed on that second
// pair, with the full data in place.
void largestStore(const QString &directory)
{
    // Static, because the pointer registered below stays registered after this function returns.
    static FakePreferences languageStore;
    Preferences::setStandard(&languageStore);
    FakeWorkspace workspace(4242);
    FakeLoginItems loginItems;
    FakeClock clock;
    SystemRandomSource random;

    QTemporaryDir dir(directory + QStringLiteral("/bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("kavrino/preferences.json"));
    const AppModel::Backup backup = largestBackup();
    // Serialised before the timer starts, so the merge time does not include producing the backup.
    const QByteArray file = backup.toJson();

    QElapsedTimer timer;
    double merge = 0;
    {
        // This pair lives in a block of its own, so that the later one starts from the file and
        // shares no state with it.
        XdgPreferences store(path);
        AppModel model(AppModel::Services{store, workspace, loginItems, {}, clock, random, nullptr});
        timer.start();
        if (!model.importBackup(file)) {
            std::fprintf(stderr, "The largest backup was not merged.\n");
            return;
        }
        merge = milliseconds(timer);
    }

    timer.start();
    // The restart time covers both constructors, the store's and the model's.
    XdgPreferences store(path);
    AppModel model(AppModel::Services{store, workspace, loginItems, {}, clock, random, nullptr});
    const double restart = milliseconds(timer);
    // A short load would make the following times look better than they are, so the number of
    // records is checked first.
    if (model.customShortcuts().size() != backup.customShortcuts.size()) {
        std::fprintf(stderr, "The restart lost custom shortcuts.\n");
        return;
    }

    std::vector<double> writes;
    for (int i = 0; i < 40; ++i) {
        timer.start();
        model.setLearningMode(i % 2 == 0);
        writes.push_back(milliseconds(timer));
    }
    std::sort(writes.begin(), writes.end());
    std::printf(
        "Largest accepted backup: %lld custom shortcuts, %lld favorites, %.1f MiB file; merged in %.0f ms\n",
        static_cast<long long>(backup.customShortcuts.size()),
        static_cast<long long>(backup.favorites.size()), double(file.size()) / (1 << 20), merge);
    std::printf("  store of %.1f MiB (read limit %lld MiB): restart loads it all in %.0f ms\n",
                double(QFileInfo(path).size()) / (1 << 20),
                static_cast<long long>(XdgPreferences::kMaxFileSize >> 20), restart);
    // The times are sorted by now: of 40 values the median shown is index 20, the upper of the two
    // middle ones, and the last is the worst.
    std::printf(
        "  a setting change then writes in median %.1f ms, worst %.1f ms over %zu (goal: under 100 ms)\n",
        writes[writes.size() / 2], writes.back(), writes.size());
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The cost of a write depends on the file system, so the caller can choose which one is
    // measured.
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    std::printf("In %s\n", qPrintable(directory));
    realisticStore(directory);
    largestStore(directory);
    return 0;
}
