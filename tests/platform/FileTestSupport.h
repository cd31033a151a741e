#pragma once

// Files the platform tests lay out for the code under test to find.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace FileTestSupport {

/// Writes the file, making the directories it needs; a failure fails the running test.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace FileTestSupport
