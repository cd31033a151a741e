// Shows the daily page, for looking at it on a display:
//   daily_page_demo [LearningDemo options] [--day YYYY-MM-DD] [--streak N] [--done]
//                   [--uses ID=COUNT]...
#include "LearningDemo.h"

#include "ui/learning/DailyLearningView.h"

// Turns the command line into stored state (the date, streak, last confirmed day and usage
// counts), then builds the daily page over it and hands it to LearningDemo to show or grab. The
// seeding comes first, so the page starts from the chosen state.
int main(int argc, char **argv)
{
    LearningDemo demo(argc, argv,
                      {{"day", "today", "date", "2026-03-09"},
                       {"streak", "the stored streak", "n"},
                       {"done", "the trio is confirmed today"},
                       {"uses", "a usage count", "id=count"}});
    LibraryFixture &fixture = demo.fixture();
    const QDate day = QDate::fromString(demo.options().value("day"), Qt::ISODate);
    fixture.clock.setToday(day);
    if (demo.options().isSet("streak"))
        fixture.preferences.seed(QString::fromLatin1(DailyLearningView::kStreakKey),
                                 demo.options().value("streak").toLongLong());
    if (demo.options().isSet("done"))
        fixture.preferences.seed(QString::fromLatin1(DailyLearningView::kLastLearnedDayKey),
                                 day.toString(Qt::ISODate));
    QVariantMap counts;
    // Splits at the first equals sign: copy=12 stores 12 under copy. A count that is no number
    // becomes 0; a repeated id keeps its last count.
    for (const QString &use : demo.options().values("uses"))
        counts.insert(use.section(u'=', 0, 0), use.section(u'=', 1).toLongLong());
    if (!counts.isEmpty()) {
        // Counts as the model finds them at start.
        fixture.preferences.seed(QString::fromLatin1(AppModel::kUsageCountsKey), counts);
        fixture.model = std::make_unique<AppModel>(AppModel::Services{
            fixture.preferences, fixture.workspace, fixture.loginItems, {}, fixture.clock, fixture.random});
    }
    // The model is fetched only here: with --uses the first one has been destroyed and replaced,
    // so an earlier reference would dangle.
    auto *page = new DailyLearningView(demo.model(), fixture.preferences, fixture.clock);
    return demo.run(page, &DailyLearningView::pageTitle);
}
