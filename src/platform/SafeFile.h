#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <variant>

/// Reading and writing whole data files without blocking on special files, reading without end,
/// or leaving a truncated file behind. Any thread.
namespace SafeFile {

enum class ReadError {
    /// Nothing at the path (told by the open itself, not by a look beforehand).
    missing,
    /// A directory, a pipe, a device or a socket.
    notRegular,
    /// More than the limit.
    tooLarge,
    /// Anything else: no permission, an I/O error.
    failed,
};
using ReadResult = std::variant<QByteArray, ReadError>;

/// The whole content of a regular file of at most `limit` bytes. Never blocks on a pipe and reads
/// at most limit + 1 bytes whatever the file claims.
ReadResult readBounded(const QString &path, qint64 limit);

/// Writes `data` beside the file and renames it over the path only once all of it is on the disk;
/// false, and the old file untouched, otherwise.
bool writeAtomically(const QString &path, const QByteArray &data);
/// The same, the new file with these permissions whatever the old one had.
bool writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions);

}  // namespace SafeFile
