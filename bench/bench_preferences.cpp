// Prints the cost of one preferences write (a whole atomic rewrite of the file) with a store of
// realistic size.
#include "platform/xdg/XdgPreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    XdgPreferences store(dir.filePath(QStringLiteral("kavrino/preferences.json")));
    QVariantMap counts;
    for (int i = 0; i < 200; ++i)
        counts.insert(QStringLiteral("shortcut-%1").arg(i), qint64(i));
    store.setObject(QStringLiteral("usageCounts"), counts);
    store.setObject(QStringLiteral("customShortcuts"), QByteArray(60 * 1024, 'x'));

    constexpr int rounds = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        store.setBool(QStringLiteral("learningMode"), i % 2);
    const double perWrite = double(timer.nsecsElapsed()) / rounds / 1000.0;
    std::printf("Preferences write (file with 200 counts and 60 KiB of data): %.1f us/write\n", perWrite);
    return 0;
}
