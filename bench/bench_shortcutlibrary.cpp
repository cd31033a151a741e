/*
 * Times ShortcutLibrary::all: the first call for each language, then ten million calls with one
 * language, with both taking turns, and with the caller keeping a copy. The first calls must stay
 * ahead of the loops, or they would no longer be first.
 */
#include "model/ShortcutLibrary.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Keeps the optimiser from dropping the calls.
volatile qsizetype g_sink = 0;

// The average includes the loop itself and the volatile read and write, so it is slightly above
// the cost of the call.
double nanosecondsPerCall(AppLanguage language, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        g_sink = g_sink + ShortcutLibrary::all(language).size();
    return double(timer.nsecsElapsed()) / calls;
}

// Even steps ask for Czech and odd ones for English, so no two successive calls share a language.
double nanosecondsPerAlternatingCall(int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        g_sink = g_sink + ShortcutLibrary::all(i % 2 ? AppLanguage::en : AppLanguage::cs).size();
    return double(timer.nsecsElapsed()) / calls;
}

}  // namespace

int main()
{
    constexpr int calls = 10'000'000;

    QElapsedTimer timer;
    timer.start();
    ShortcutLibrary::all(AppLanguage::cs);
    const qint64 firstCs = timer.nsecsElapsed();
    timer.restart();
    ShortcutLibrary::all(AppLanguage::en);
    const qint64 firstEn = timer.nsecsElapsed();

    std::printf("ShortcutLibrary::all first call (cs, builds the rows): %.1f us\n", firstCs / 1000.0);
    std::printf("ShortcutLibrary::all first call (en): %.1f us\n", firstEn / 1000.0);
    std::printf("ShortcutLibrary::all cached (cs): %.2f ns/call over %d calls\n",
                nanosecondsPerCall(AppLanguage::cs, calls), calls);
    std::printf("ShortcutLibrary::all cached (en): %.2f ns/call over %d calls\n",
                nanosecondsPerCall(AppLanguage::en, calls), calls);
    std::printf("ShortcutLibrary::all cached, alternating languages: %.2f ns/call over %d calls\n",
                nanosecondsPerAlternatingCall(calls), calls);

    // A caller that keeps its own copy of the array only shares the stored records.
    timer.restart();
    for (int i = 0; i < calls; ++i) {
        // The copy is made and destroyed within the timed loop, so both are in the figure.
        const QList<Shortcut> kept = ShortcutLibrary::all(AppLanguage::cs);
        g_sink = g_sink + kept.size();
    }
    std::printf("ShortcutLibrary::all cached, copied by the caller: %.2f ns/call over %d calls\n",
                double(timer.nsecsElapsed()) / calls, calls);
    return 0;
}
