/*
 * Resolves the directories from the environment afresh on each call. absoluteOrEmpty() turns
 * unset, empty and relative values into an empty string, for which configHome() and dataHome() put
 * in a default, while runtimeDir() passes it on to its caller.
 */
#include "platform/xdg/XdgPaths.h"

#include <QDir>
#include <QStringList>

namespace {

QString absoluteOrEmpty(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString home()
{
    return QDir::homePath();
}

}  // namespace

QString XdgPaths::configHome()
{
    const QString value = absoluteOrEmpty("XDG_CONFIG_HOME");
    return value.isEmpty() ? home() + QStringLiteral("/.config") : value;
}

QString XdgPaths::dataHome()
{
    const QString value = absoluteOrEmpty("XDG_DATA_HOME");
    return value.isEmpty() ? home() + QStringLiteral("/.local/share") : value;
}

QStringList XdgPaths::dataDirs()
{
    QStringList dirs;
    for (const QString &dir : qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are dropped singly: "/opt/share/:rel" gives /opt/share alone, without
        // the defaults.
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

QString XdgPaths::runtimeDir()
{
    return absoluteOrEmpty("XDG_RUNTIME_DIR");
}
