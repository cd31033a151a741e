#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

/// The applications' desktop entries under $XDG_DATA_HOME and $XDG_DATA_DIRS, for naming a
/// window's application the way the desktop's menus name it. Read on first use and again when
/// entries have come or gone, which is looked at no more often than every `recheckMs`.
/// Safe to use from any thread.
class DesktopEntryIndex
{
public:
    /// The directories holding "applications/", most important first; empty means the XDG ones.
    explicit DesktopEntryIndex(QStringList dataDirs = {}, int recheckMs = 2000);

    /// The Name= of the entry whose StartupWMClass is the window's class (or instance), else of
    /// the entry whose file name is the class (or instance). None when no entry matches.
    std::optional<QString> nameForWindowClass(const QString &instance, const QString &className);

private:
    struct Entry
    {
        QString id;
        QString name;
        QString startupWmClass;
    };

    QStringList directories() const;
    QStringList stamps(const QStringList &directories) const;
    void rebuild(const QStringList &directories);

    QStringList m_dataDirs;
    int m_recheckMs;
    QElapsedTimer m_sinceCheck;
    QMutex m_mutex;
    bool m_built = false;
    QStringList m_builtFrom;
    QStringList m_builtStamps;
    QList<Entry> m_entries;
};
