#include "platform/xdg/XdgLoginItems.h"

#include "platform/PlatformError.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/XdgPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    const QString path = entryPath();
    if (!QFileInfo(path).isFile())
        return Status::notRegistered;
    // An entry that can't be read can't be started either.
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    if (!entry || entry->isTrue(QStringLiteral("Hidden")))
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(file.errorString());
    const QByteArray bytes = contents.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(file.errorString());
}

void XdgLoginItems::unregisterItem()
{
    QFile file(entryPath());
    if (!file.exists())
        return;
    if (!file.remove())
        throw PlatformError(file.errorString());
}
