// Time to make the cheat sheet's PDF, per format and language, with the page's 24 essentials;
// the first call of a run (fonts loaded, library built) apart from the rest.
//   bench_cheatsheet [--out DIR]   also writes each PDF to DIR, for looking at
#include "ui/library/LibraryFixture.h"

#include "ui/learning/CheatSheetSize.h"
#include "ui/learning/PrintService.h"
#include "ui/learning/StickerView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, because that is when Qt picks its platform
    // plugin. With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LibraryFixture::installLanguageStore();
    QCommandLineParser parser;
    parser.addOption({"out", "write the PDFs to this directory", "dir"});
    parser.process(app);
    const QString out = parser.value("out");

    constexpr int kRuns = 50;
    // True for the very first row only. The later rows also have a "first" column, but there it is
    // the first call for that size and language in a process already warmed up.
    bool first = true;
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::cs}) {
        LibraryFixture::setLanguage(language);
        // Fetched again after each language switch and before the timer starts, so gathering the
        // shortcuts is not counted as making the PDF.
        const QList<Shortcut> essentials = StickerView::sticker();
        for (const CheatSheetSize size : CheatSheetSizes::allCases) {
            QElapsedTimer timer;
            timer.start();
            std::optional<QByteArray> pdf = PrintService::makePDF(essentials, size);
            const double firstMs = timer.nsecsElapsed() / 1e6;
            std::vector<double> ms;
            for (int i = 0; i < kRuns; ++i) {
                timer.restart();
                pdf = PrintService::makePDF(essentials, size);
                ms.push_back(timer.nsecsElapsed() / 1e6);
            }
            // Sorting lets the figures be read by index: of 50 samples the median is element 25
            // and the p95 element 47, from 47.5 rounded down.
            std::sort(ms.begin(), ms.end());
            const QString name = CheatSheetSizes::rawValue(size) + u'-' + AppLanguages::rawValue(language);
            std::printf(
                "makePDF %-12s %s  first %6.2f ms  median %6.2f ms  p95 %6.2f ms  max %6.2f ms  %6lld "
                "bytes\n",
                qPrintable(name), first ? "(first of run)" : "              ", firstMs, ms[ms.size() / 2],
                ms[size_t(ms.size() * 0.95)], ms.back(), qlonglong(pdf ? pdf->size() : 0));
            first = false;
            // Writing happens after all timing and keeps the PDF of the last run. A run that made
            // none is reported as 0 bytes and leaves no file.
            if (!out.isEmpty() && pdf) {
                QDir().mkpath(out);
                QFile file(QDir(out).filePath(QStringLiteral("Kavrino-%1.pdf").arg(name)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(*pdf);
            }
        }
    }
    return 0;
}
