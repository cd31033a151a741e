// Time from a search keystroke, a language switch or a step of resizing the window to the library
// page being laid out and painted again, over the built-in library and 1,000 custom shortcuts, on
// the offscreen platform.
#include "ui/library/LibraryFixture.h"

#include "ui/library/LibraryView.h"
#include "ui/library/SearchField.h"
#include "ui/library/ShortcutGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QList<Shortcut> customShortcuts(int count)
{
    QList<Shortcut> list;
    const QString apps[] = {QStringLiteral("Figma"), QStringLiteral("Visual Studio Code"),
                            QStringLiteral("Notion")};
    for (int i = 0; i < count; ++i) {
        // For example, i = 28 gives "custom-28" with ⌃⌥C for Visual Studio Code. Every title
        // contains "select" and "command", two of the words typed below, and is long, to give the
        // card layout real text to break.
        list.append(Shortcut(QStringLiteral("custom-%1").arg(i),
                             QStringLiteral("Custom command number %1 for the selected item").arg(i),
                             {QStringLiteral("⌃"), QStringLiteral("⌥"), QString(QChar(u'A' + i % 26))},
                             Shortcut::Category::profi, {apps[i % 3]},
                             QStringLiteral("Runs custom command %1 on whatever is selected in the window, "
                                            "a description long enough to need its second line.")
                                 .arg(i)));
    }
    return list;
}

// Collects the samples of one measurement in the order they were taken; print() sorts a copy and
// leaves them alone. At least one sample is needed, since the index of the last would otherwise
// wrap around.
struct Figures
{
    std::vector<double> ms;

    void print(const char *what) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1, size_t(q * sorted.size()))];
        };
        std::printf("%-44s n=%4zu  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, sorted.size(),
                    at(0.5), at(0.95), sorted.back());
    }
};

// sendEvent() delivers the event before it returns, so the line edit's reaction falls within the
// caller's timing, and the events can live on the stack. A character is inserted from the event's
// text, which is why the caller passes key 0 for letters; Backspace is recognised by its key code
// and needs no text.
void type(QLineEdit *edit, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &release);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LibraryFixture::installLanguageStore();
    LibraryFixture::setLanguage(AppLanguage::en);

    LibraryFixture fixture(customShortcuts(1000));
    {
        const QList<Shortcut> all = fixture.model->allShortcuts();
        QElapsedTimer layoutTimer;
        layoutTimer.start();
        qsizetype lines = 0;
        // Adding up the title lines uses every layout's result, so that the work cannot be
        // skipped; the sum is printed for the same reason.
        for (const Shortcut &shortcut : all)
            lines += ShortcutCard::layout(shortcut, 338.5).titleLines.size();
        std::printf("one card layout: %.1f us (%lld title lines)\n",
                    layoutTimer.nsecsElapsed() / 1e3 / all.size(), qlonglong(lines));
        {
            QImage canvas(800, 400, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            const ShortcutCard::Layout layout = ShortcutCard::layout(all.first(), 338.5);
            // One paint before the clock restarts, so that work done only the first time, such as
            // filling glyph caches, stays out of the 200 measured ones.
            ShortcutCard::paint(painter, layout, {20, 20}, {}, nullptr);
            layoutTimer.restart();
            for (int i = 0; i < 200; ++i)
                ShortcutCard::paint(painter, layout, {20, 20}, {}, nullptr);
            std::printf("one card painted: %.1f us\n", layoutTimer.nsecsElapsed() / 1e3 / 200);
        }
        layoutTimer.restart();
        qsizetype found = 0;
        // Switches between "se" and "sel" so that the search differs from the previous one on
        // every call. The sample thus covers setSearch() and filtered() together, and the count
        // printed is the sum over all 20 calls.
        for (int i = 0; i < 20; ++i) {
            fixture.model->setSearch(i % 2 ? QStringLiteral("sel") : QStringLiteral("se"));
            found += fixture.model->filtered().size();
        }
        // The page below is created with an empty search, the state in which each typed word also
        // has to begin and end.
        fixture.model->setSearch(QString());
        std::printf("AppModel::filtered: %.2f ms (%lld found)\n", layoutTimer.nsecsElapsed() / 1e6 / 20,
                    qlonglong(found));
    }
    LibraryView page(*fixture.model);
    // The field and the page know each other only through the model: a typed character goes from
    // the field into the model's search, and the page's grid follows the model.
    SearchField search;
    search.bindTo(*fixture.model);
    ShortcutGrid *grid = page.grid();

    QElapsedTimer timer;
    // Started before the resize, so that any layout caused by resizing, showing or the first
    // events is included.
    timer.start();
    page.resize(749, 584);  // the page's share of a 980 × 650 window
    page.show();
    QCoreApplication::processEvents();
    std::printf("shortcuts: %lld; first layout of every card at show: %.2f ms (%lld card layouts)\n",
                qlonglong(grid->shortcuts().size()), timer.nsecsElapsed() / 1e6, grid->layoutsMade());

    const QStringList queries = {QStringLiteral("select"), QStringLiteral("window"),
                                 QStringLiteral("custom 5"), QStringLiteral("copy"),
                                 QStringLiteral("command")};
    Figures synchronous, layoutOnly, withPaint;
    // The five words have 31 characters, each typed and deleted once per round, which makes 62
    // keystrokes a round and 310 samples in each of the three figures.
    for (int round = 0; round < 5; ++round) {
        for (const QString &query : queries) {
            // Typing the word, then deleting it again, one keystroke at a time.
            for (int i = 0; i <= 2 * query.size() - 1; ++i) {
                // The first half of the steps types and the second half deletes: for "copy", steps
                // 0 to 3 enter the letters and 4 to 7 are Backspace. The field is therefore empty
                // again before the next word.
                const bool typing = i < query.size();
                timer.restart();
                if (typing)
                    type(search.lineEdit(), 0, query.mid(i, 1));
                else
                    type(search.lineEdit(), Qt::Key_Backspace, QString());
                synchronous.ms.push_back(timer.nsecsElapsed() / 1e6);
                // Posted layout work (the scroll bar coming or going) belongs to the keystroke too.
                QCoreApplication::processEvents();
                const double laidOut = timer.nsecsElapsed() / 1e6;
                // The layout reading is taken before this extra repaint. All three samples count
                // from the same restart, so each contains the one before it.
                grid->viewport()->repaint();
                layoutOnly.ms.push_back(laidOut);
                withPaint.ms.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    // Text left over would mean that some keystroke did not take effect, and the timings would
    // then be for other searches than the intended ones. The run still goes on.
    if (!fixture.model->search().isEmpty())
        std::printf("warning: the search did not end empty\n");
    synchronous.print("keystroke -> list filtered, grid laid out");
    layoutOnly.print("... and posted events run (first paint too)");
    withPaint.print("... and one more full repaint of the grid");

    // A step as the user meets it: the grid laid out again (synchronous), then the posted
    // events of that turn run, the paint of the cards in sight among them.
    Figures language, languagePainted;
    // The language is English at this point, so starting with Czech makes each of the six steps a
    // real change. The last one returns to English for the resizing below.
    for (int i = 0; i < 6; ++i) {
        timer.restart();
        LibraryFixture::setLanguage(i % 2 ? AppLanguage::en : AppLanguage::cs);
        language.ms.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        languagePainted.ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    language.print("language switch -> grid laid out");
    languagePainted.print("... and posted events run (paint too)");

    Figures resize, resizePainted;
    for (int i = 0; i < 40; ++i) {
        timer.restart();
        // Widens the page by 10 pixels a step, from 759 to 1149, so that no step repeats a size,
        // which would cause no resize at all.
        page.resize(749 + 10 * (i + 1), 584);
        resize.ms.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        resizePainted.ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    resize.print("window width change -> grid laid out");
    resizePainted.print("... and posted events run (paint too)");
    timer.restart();
    // Cards out of sight may still be waiting for their layout, so events are run until the grid
    // reports that it has settled. WaitForMoreEvents lets the loop sleep when nothing is pending
    // instead of spinning.
    while (!grid->isLayoutSettled())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    std::printf("cards out of sight laid out after the last step: %.1f ms later\n",
                timer.nsecsElapsed() / 1e6);
    std::printf("card layouts made in all: %lld\n", grid->layoutsMade());
    return 0;
}
