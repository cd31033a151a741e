#include "platform/xdg/XdgLoginItems.h"

#include "platform/PlatformError.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/XdgPaths.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kEntryName[] = "kavrino.desktop";

/// A program path as one Exec argument: quoted when it holds anything the Exec syntax
/// reserves, with the characters that stay special inside quotes escaped. '%' starts a field
/// code everywhere, so it is doubled.
QString execArgument(const QString &path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = path.isEmpty();
    for (const QChar c : path)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString escaped;
    for (const QChar c : path) {
        if (c == u'%') {
            escaped.append(QLatin1String("%%"));
            continue;
        }
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            escaped.append(u'\\');
        escaped.append(c);
    }
    return needsQuotes ? u'"' + escaped + u'"' : escaped;
}

// QFile and QSaveFile answer "Unknown error" for several failures (a directory in the way, among
// others), so the files are handled with the system's calls and their errno is what is told.
[[noreturn]] void throwSystemError(int error)
{
    throw PlatformError(QString::fromLocal8Bit(std::strerror(error)));
}

/// Writes the file whole or not at all: into a temporary file beside it, then renamed over it.
void writeAtomically(const QString &path, const QByteArray &contents)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throwSystemError(errno);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        throwSystemError(error);
    };
    for (qsizetype written = 0; written < contents.size();) {
        const ssize_t n = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        written += n;
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwSystemError(error);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwSystemError(error);
    }
}

}  // namespace

XdgLoginItems::XdgLoginItems(QString executable, QString configHome)
    : m_executable(std::move(executable)), m_configHome(std::move(configHome))
{}

QString XdgLoginItems::entryPath() const
{
    const QString configHome = m_configHome.isEmpty() ? XdgPaths::configHome() : m_configHome;
    return configHome + QStringLiteral("/autostart/") + QLatin1String(kEntryName);
}

LoginItems::Status XdgLoginItems::status() const
{
    // An entry that can't be read can't be started either; one that says it is off isn't.
    const std::optional<DesktopEntry> entry = DesktopEntry::read(entryPath());
    if (!entry || entry->isTrue(QStringLiteral("Hidden")) ||
        entry->isFalse(QStringLiteral("X-GNOME-Autostart-enabled")))
        return Status::notRegistered;
    return Status::enabled;
}

void XdgLoginItems::registerItem()
{
    const QString path = entryPath();
    std::error_code error;
    std::filesystem::create_directories(QFileInfo(path).absolutePath().toStdString(), error);
    if (error)
        throw PlatformError(QString::fromLocal8Bit(error.message()));

    // The whole entry is written anew, so one that said Hidden=true is enabled again.
    const QString contents = QStringLiteral(
                                 "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Kavrino\n"
                                 "Exec=%1\n")
                                 .arg(DesktopEntry::escape(execArgument(m_executable)));
    writeAtomically(path, contents.toUtf8());
}

void XdgLoginItems::unregisterItem()
{
    if (::unlink(QFile::encodeName(entryPath()).constData()) != 0 && errno != ENOENT)
        throwSystemError(errno);
}
