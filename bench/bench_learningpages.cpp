// The learning pages over the built-in library and 1,000 custom shortcuts, on the offscreen
// platform: the visual keyboard from a modifier filter toggled to the page painted again, and
// the daily trio computed from the model.
#include "ui/library/LibraryFixture.h"

#include "ui/learning/DailyLearningView.h"
#include "ui/learning/KeyCapButton.h"
#include "ui/learning/VisualKeyboardView.h"
#include "ui/library/ModifierFilterBar.h"
#include "ui/library/ShortcutCard.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the sizes of the computed trios, so that the timed calls have a visible effect and cannot
// be optimised away.
volatile qsizetype g_sink = 0;

// Half of them Command shortcuts, so that the filter keeps many; every one for an application.
QList<Shortcut> customShortcuts(int count)
{
    QList<Shortcut> list;
    for (int i = 0; i < count; ++i) {
        const QString modifier = i % 2 ? QStringLiteral("⌘") : QStringLiteral("⌃");
        // For example, i = 27 gives "custom-27" with ⌘⇧B for "Application 27".
        list.append(Shortcut(QStringLiteral("custom-%1").arg(i), QStringLiteral("Custom command %1").arg(i),
                             {modifier, QStringLiteral("⇧"), QString(QChar(u'A' + i % 26))},
                             Shortcut::Category::profi, {QStringLiteral("Application %1").arg(i % 40)},
                             QStringLiteral("Runs custom command %1.").arg(i)));
    }
    return list;
}

// Takes the samples by value because it sorts them, and needs at least one. They are always in
// milliseconds; scale converts them for display and has to match unit, as 1000 does for "us".
void print(const char *what, std::vector<double> ms, const char *unit = "ms", double scale = 1)
{
    std::sort(ms.begin(), ms.end());
    // Picks the sample at position q of the sorted list: with 60 samples, q = 0.5 reads element
    // 30. The clamp keeps q = 1 from reading past the end.
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))] * scale; };
    std::printf("%-52s n=%4zu  median %8.3f %s  p95 %8.3f %s  max %8.3f %s\n", what, ms.size(), at(0.5), unit,
                at(0.95), unit, ms.back() * scale, unit);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LibraryFixture::installLanguageStore();
    LibraryFixture::setLanguage(AppLanguage::en);
    LibraryFixture fixture(customShortcuts(1000));
    AppModel &model = *fixture.model;
    std::printf("shortcuts: %lld\n", qlonglong(model.allShortcuts().size()));

    {
        model.setSelection(SidebarSelection::keyboard());
        VisualKeyboardView page(model);
        page.resize(749, 584);  // the page's share of a 980 × 650 window
        page.show();
        // Gets the first layout and paint done now, so that they don't land in the first toggle's
        // sample.
        QCoreApplication::processEvents();
        std::vector<double> synchronous, laidOut, withPaint;
        QElapsedTimer timer;
        // Every round takes three readings of one timer that is not restarted between them, so
        // each figure includes the one before it. The filters go ⌘, ⌘, ⇧, ⇧: one is switched on
        // and off again before the other's turn, and after 60 rounds both are back as they were.
        for (int i = 0; i < 60; ++i) {
            timer.start();
            // What a pill of the filter bar does.
            model.toggleModifier(i % 4 < 2 ? ModifierFilter::command : ModifierFilter::shift);
            synchronous.push_back(timer.nsecsElapsed() / 1e6);
            // The posted layout and the update of what changed.
            QCoreApplication::processEvents();
            laidOut.push_back(timer.nsecsElapsed() / 1e6);
            page.repaint();
            withPaint.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("filter toggle -> caps and cards updated", synchronous);
        print("... laid out and painted where it changed (< 16 ms)", laidOut);
        print("... and then the whole page painted once more", withPaint);

        std::vector<double> select;
        for (int i = 0; i < 40; ++i) {
            timer.start();
            // Alternates between two caps, so that each click lands on another key than the click
            // before. The page needs at least 16 caps for these indexes.
            page.caps().at(i % 2 ? 14 : 15)->click();
            QCoreApplication::processEvents();
            page.repaint();
            select.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("key clicked -> selection and cards painted", select);
        // Where a repaint's time goes.
        const auto repaintOf = [&](const char *what, QWidget *widget) {
            std::vector<double> ms;
            for (int i = 0; i < 20; ++i) {
                timer.start();
                // repaint() paints before it returns, whereas update() would only post a paint
                // event and leave the timer nothing to measure.
                widget->repaint();
                ms.push_back(timer.nsecsElapsed() / 1e6);
            }
            print(what, ms);
        };
        repaintOf("repaint: the whole page, nothing changed", &page);
        repaintOf("repaint: the keyboard and its 49 caps", page.caps().first()->parentWidget());
        repaintOf("repaint: the filter bar", page.filterBar());
        repaintOf("repaint: the grid of cards", page.grid());
        model.setModifierFilters({});
    }

    {
        // Counts for a few hundred shortcuts, as after long use.
        QVariantMap counts;
        const QList<Shortcut> all = model.allShortcuts();
        // Every third shortcut gets a count from 0 to 16. Zero occurs as a stored value too, for
        // instance at i = 51.
        for (qsizetype i = 0; i < all.size(); i += 3)
            counts.insert(all[i].id(), qint64(i % 17));
        // Seeded before the new model is constructed on the same preferences, so that it starts
        // out with these counts.
        fixture.preferences.seed(QString::fromLatin1(AppModel::kUsageCountsKey), counts);
        // Replaces the model that the reference `model` refers to, which must not be used from
        // here on. The keyboard page built on it is already gone with its block; the rest goes
        // through `counted`.
        fixture.model = std::make_unique<AppModel>(AppModel::Services{
            fixture.preferences, fixture.workspace, fixture.loginItems, {}, fixture.clock, fixture.random});
        // Custom shortcuts 39, 79 and so on up to 999 belong to this application, so 25 of them
        // match the active one.
        fixture.workspace.activate({QStringLiteral("Application 39"), 4242, true});
        QCoreApplication::processEvents();
        AppModel &counted = *fixture.model;
        DailyLearningView page(counted, fixture.preferences, fixture.clock);

        std::vector<double> fromModel, computation;
        QElapsedTimer timer;
        for (int i = 0; i < 400; ++i) {
            timer.start();
            // Goes through the page, so the sample includes what trio() reads from the model as
            // well as the choice itself.
            g_sink = g_sink + page.trio().size();
            fromModel.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The list and the daily shortcut are fetched once, outside the timing. The active
        // application and the usage counts are still read inside each sample.
        const QList<Shortcut> library = counted.allShortcuts();
        const Shortcut daily = counted.dailyShortcut();
        for (int i = 0; i < 400; ++i) {
            timer.start();
            g_sink =
                g_sink +
                DailyLearningView::trio(library, daily, counted.activeApp(), counted.usageCounts()).size();
            computation.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Shown in microseconds, so the goal of 1 ms corresponds to 1000 in this row.
        print("trio read from the model (goal < 1 ms)", fromModel, "us", 1000);
        print("... the computation alone, inputs at hand", computation, "us", 1000);
    }
    return 0;
}
