#include "platform/SafeFile.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

namespace SafeFile {

ReadResult readBounded(const QString &path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that opening a pipe with no writer returns at once.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadError::missing : ReadError::failed;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadError::failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadError::notRegular;
    }
    if (info.st_size > limit) {
        ::close(fd);
        return ReadError::tooLarge;
    }
    // The size may have changed since fstat: read until the end, at most one byte past the limit.
    QByteArray data;
    data.resize(qsizetype(info.st_size) + 1);
    qint64 total = 0;
    for (;;) {
        if (total == data.size()) {
            if (total > limit)
                break;
            data.resize(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(total * 2, 4096))));
        }
        const ssize_t got = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return ReadError::failed;
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    if (total > limit)
        return ReadError::tooLarge;
    data.truncate(qsizetype(total));
    return data;
}

namespace {

bool write(const QString &path, const QByteArray &data, std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Writes are buffered, and commit() renames even when the last flush wrote only part of the
    // data (a disk that fills up): flush first and look.
    const bool written = (!permissions || file.setPermissions(*permissions)) &&
                         file.write(data) == data.size() && file.flush();
    if (!written)
        file.cancelWriting();
    // False, and the temporary file gone, after a cancelled write or a failed rename.
    return file.commit();
}

}  // namespace

bool writeAtomically(const QString &path, const QByteArray &data)
{
    return write(path, data, std::nullopt);
}

bool writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    return write(path, data, permissions);
}

}  // namespace SafeFile
