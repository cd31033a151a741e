#pragma once

// Files the tests lay out for the code under test to find, special files in their place, and
// places where writing fails.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace FileTestSupport {

/// Writes the file, making the directories it needs; a failure fails the running test.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/// The whole file, or "<unreadable>".
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

/// What a hostile or broken data file can be instead of a regular file.
enum class SpecialFile {
    /// A pipe nobody writes to: reading it waits for ever.
    fifo,
    symlinkToFifo,
    /// Endless, and its size says 0.
    symlinkToDevZero,
    directory,
};

/// Puts the special file at `path` (a FIFO for a symlink goes beside it). False on failure.
inline bool makeSpecialFile(const QString &path, SpecialFile kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case SpecialFile::fifo:
            return ::mkfifo(native.constData(), 0600) == 0;
        case SpecialFile::symlinkToFifo: {
            const QByteArray fifo = native + ".fifo";
            return ::mkfifo(fifo.constData(), 0600) == 0 &&
                   ::symlink(fifo.constData(), native.constData()) == 0;
        }
        case SpecialFile::symlinkToDevZero:
            return ::symlink("/dev/zero", native.constData()) == 0;
        case SpecialFile::directory: {
            QFile inside(path + QStringLiteral("/inside"));
            return QDir().mkpath(path) && inside.open(QIODevice::WriteOnly);
        }
    }
    return false;
}

/// Runs `work` on a thread of its own and waits for it at most `timeout`. False when it is still
/// running then: the thread is left behind, blocked, and the test fails instead of hanging.
inline bool finishesWithin(std::chrono::milliseconds timeout, std::function<void()> work)
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        work();
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock lock(state->mutex);
    return state->done.wait_for(lock, timeout, [&state] { return state->finished; });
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

/// A tmpfs of `bytes` mounted on a temporary directory for as long as the object lives. Mounting
/// needs root (CAP_SYS_ADMIN) and a system that lets this process mount: see why() when it fails.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(qint64 bytes)
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary directory");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            m_why =
                QStringLiteral("can't mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &why() const { return m_why; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    /// Fills what is left with one file, until the file system refuses another byte.
    bool fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // Block by block until the last page, then byte by byte for what a smaller write fits in.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    QString m_why;
    bool m_mounted = false;
};

}  // namespace FileTestSupport
