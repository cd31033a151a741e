#pragma once

// Files the tests lay out for the code under test to find, and places where writing fails.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace FileTestSupport {

/// Writes the file, making the directories it needs; a failure fails the running test.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The directory refuses new entries, also to root, for as long as the object lives: root passes
// over permission bits, so for root the directory is made immutable instead (a file system flag
// that binds every user; it needs a file system that has it, such as ext4).
class UnwritableDirectory
{
public:
    explicit UnwritableDirectory(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_done = ::chmod(m_path.constData(), 0555) == 0;
            return;
        }
        m_fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) != 0)
            return;
        int immutable = m_flags | FS_IMMUTABLE_FL;
        m_done = ::ioctl(m_fd, FS_IOC_SETFLAGS, &immutable) == 0;
    }
    ~UnwritableDirectory()
    {
        if (m_fd >= 0) {
            if (m_done)
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
            ::close(m_fd);
        } else if (m_done) {
            ::chmod(m_path.constData(), 0755);
        }
    }
    bool isDone() const { return m_done; }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_flags = 0;
    bool m_done = false;
};

// Files may grow to `bytes` and no further, as on a disk that is about full; the limit binds root
// as well. The signal such a write raises is ignored, so the write itself fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_done = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isDone() const { return m_done; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_done = false;
};

}  // namespace FileTestSupport
