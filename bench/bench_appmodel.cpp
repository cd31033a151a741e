/*
 * Measures AppModel's search, contextual list and weighted practice draw over large sets of custom
 * shortcuts and prints median and worst times in microseconds. Each block in main builds a Bench,
 * whose constructor seeds the preference store, and only then an AppModel from its services, so
 * the data is in place when the model is constructed. measure() calls a lambda on that model again
 * and again and reduces the timings to Figures. Search, modifier filter and language are set
 * between measurements and stay set until changed, so the order of the blocks' steps decides what
 * each figure covers.
 */
#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/SystemRandomSource.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeWorkspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every measured result is added here. Writes to a volatile must really happen, so the compiler
// cannot drop the measured calls as unused.
volatile qsizetype g_sink = 0;

// Custom shortcuts shaped like imported menu items, with words that the searches below miss.
QList<Shortcut> customShortcuts(int count)
{
    static const char *const words[] = {"Render", "Timeline", "Layer", "Export", "Marker", "Bookmark", "Tab"};
    QList<Shortcut> shortcuts;
    shortcuts.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString app = QStringLiteral("Application %1").arg(i % 40);
        const QString title = QStringLiteral("%1 %2").arg(QString::fromLatin1(words[i % 7])).arg(i);
        const QStringList keys = {QStringLiteral("⌃"), QStringLiteral("⌥"), QString(QChar(u'A' + i % 26))};
        // The title ends in the counter, which keeps the ids unique although applications, words
        // and keys repeat: i = 0 gives "menu-Application 0-Render 0-⌃⌥A".
        shortcuts.append(Shortcut(QStringLiteral("menu-%1-%2-%3").arg(app, title, keys.join(QString())),
                                  title, keys, Shortcut::Category::profi, {app},
                                  QStringLiteral("Imported from the menu of %1.").arg(app)));
    }
    return shortcuts;
}

struct Figures
{
    double medianMicros;
    double worstMicros;
    qsizetype result;
};

// Needs runs of at least 1, since the median and the worst are read from the samples without a
// check for none. With 2000 runs the median is element 1000 of the sorted times, the upper of the
// two middle ones. The result kept is that of the last call.
template <typename F>
Figures measure(int runs, F f)
{
    std::vector<double> micros;
    micros.reserve(runs);
    qsizetype result = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = f();
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
        // Comes after the clock is read, so the volatile access is not part of the sample.
        g_sink = g_sink + result;
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros.back(), result};
}

struct Bench
{
    FakePreferences store;
    FakeWorkspace workspace;
    FakeLoginItems loginItems;
    FakeClock clock;
    SystemRandomSource random;

    explicit Bench(int customCount, int practisedCount = 0)
    {
        const QList<Shortcut> customs = customShortcuts(customCount);
        store.seed(QStringLiteral("customShortcuts"), Shortcut::arrayToJson(customs));
        QHash<QString, PracticeStat> stats;
        // Takes every second shortcut and wraps at customCount. With 4000 of 9909 the index runs
        // 0, 2, up to 7998 and never wraps, so 4000 different ids get an entry.
        for (int i = 0; i < practisedCount; ++i)
            stats.insert(customs.at(i * 2 % customCount).id(), PracticeStat{1 + i % 5, i % 3});
        store.seed(QStringLiteral("practiceStats"), PracticeStat::dictionaryToJson(stats));
    }

    AppModel::Services services() { return {store, workspace, loginItems, {}, clock, random}; }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to outlive everything that reads the standard preferences, as only its address is handed
    // over; it is installed before Localization is first used below.
    FakePreferences languageStore;
    Preferences::setStandard(&languageStore);
    constexpr int runs = 2000;

    {
        Bench bench(1000);
        AppModel model(bench.services());
        std::printf("filtered over %lld shortcuts (library + 1000 custom), %d runs:\n",
                    static_cast<long long>(model.allShortcuts().size()), runs);
        for (AppLanguage language : {AppLanguage::en, AppLanguage::cs}) {
            Localization::shared().setLanguage(language);
            const char *searches[] = {"", "copy", "select all", "kopír", "⇧⌘", "zzz"};
            for (const char *search : searches) {
                // Set outside measure(), so the figure is for filtered() alone, called repeatedly
                // with the same search.
                model.setSearch(QString::fromUtf8(search));
                const Figures f = measure(runs, [&] { return model.filtered().size(); });
                std::printf("  %s search \"%s\": median %.1f us, worst %.1f us (%lld found)\n",
                            language == AppLanguage::en ? "en" : "cs", search, f.medianMicros, f.worstMicros,
                            static_cast<long long>(f.result));
            }
        }
        // The loop above ends in Czech; the remaining figures are for English. The search and the
        // ⌘ filter set next also stay on while contextual() is measured.
        Localization::shared().setLanguage(AppLanguage::en);
        model.setSearch(QStringLiteral("copy"));
        model.toggleModifier(ModifierFilter::command);
        const Figures f = measure(runs, [&] { return model.filtered().size(); });
        std::printf("  en search \"copy\" with the ⌘ filter: median %.1f us, worst %.1f us\n", f.medianMicros,
                    f.worstMicros);
        const Figures c = measure(runs, [&] { return model.contextual().size(); });
        std::printf("contextual (no application match, sorts all): median %.1f us, worst %.1f us\n",
                    c.medianMicros, c.worstMicros);
    }

    {
        // 91 built-in candidates plus the custom ones make 10,000; half of the custom ones practised.
        Bench bench(10000 - 91, 4000);
        AppModel model(bench.services());
        // The limit is far above the size of the pool, so the length of the answer is the number
        // of candidates.
        const qsizetype candidates = model.weightedPracticeItems(1'000'000).size();
        const Figures f = measure(200, [&] { return model.weightedPracticeItems(8).size(); });
        std::printf(
            "weightedPracticeItems(8) over %lld candidates, 200 runs: median %.1f us, worst %.1f us\n",
            static_cast<long long>(candidates), f.medianMicros, f.worstMicros);
    }
    return 0;
}
