/*
 * Maps a window's class to the display name of its desktop entry through an in-memory list. A
 * lookup first compares the present entry paths with those the list was built from, at most once
 * per recheck interval, and reads the entries again only when they differ. It then searches the
 * list, whose order follows the importance of the directories. One mutex, held for the whole
 * lookup, guards the list and the record of what it was built from.
 */
#include "platform/xdg/DesktopEntryIndex.h"

#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/XdgPaths.h"

#include <QDirIterator>
#include <QSet>

DesktopEntryIndex::DesktopEntryIndex(QStringList dataDirs, int recheckMs)
    : m_dataDirs(std::move(dataDirs)), m_recheckMs(recheckMs)
{}

QStringList DesktopEntryIndex::directories() const
{
    QStringList dataDirs = m_dataDirs;
    // Directories given to the constructor replace the XDG ones rather than add to them.
    if (dataDirs.isEmpty())
        dataDirs = QStringList{XdgPaths::dataHome()} + XdgPaths::dataDirs();
    QStringList result;
    for (const QString &dir : dataDirs)
        result.append(dir + QStringLiteral("/applications"));
    return result;
}

QStringList DesktopEntryIndex::stamps(const QStringList &directories) const
{
    // Names only, which a directory listing gives without opening anything: entries that come
    // or go are seen at the next lookup. (A directory's time alone is too coarse for that.)
    QStringList result;
    for (const QString &dir : directories) {
        result.append(dir);
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            result.append(it.next());
    }
    return result;
}

void DesktopEntryIndex::rebuild(const QStringList &directories)
{
    m_entries.clear();
    QSet<QString> seen;
    for (const QString &dir : directories) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths.append(it.next());
        // A directory listing has no fixed order; sorting makes it predictable which entry wins
        // when two share an id or a class.
        paths.sort();
        for (const QString &path : paths) {
            // The desktop file id: the path below applications/, with '/' as '-'.
            QString id = path.mid(dir.size() + 1);
            // For example, kde/foo.desktop loses its suffix and becomes the id kde-foo.
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            // An entry of a more important directory hides the same id further down, also
            // when it is hidden itself.
            if (seen.contains(id))
                continue;
            // Marked before the file is read, so an entry that can't be read or has no name hides
            // its namesakes too.
            seen.insert(id);
            const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
            if (!entry || entry->isTrue(QStringLiteral("Hidden")))
                continue;
            const QString name = entry->value(QStringLiteral("Name"));
            if (name.isEmpty())
                continue;
            m_entries.append({id, name, entry->value(QStringLiteral("StartupWMClass"))});
        }
    }
}

std::optional<QString> DesktopEntryIndex::nameForWindowClass(const QString &instance,
                                                             const QString &className)
{
    QMutexLocker lock(&m_mutex);
    // The timer is not started before the first lookup, so m_built has to be tested first.
    if (!m_built || m_sinceCheck.elapsed() >= m_recheckMs) {
        m_sinceCheck.start();
        const QStringList dirs = directories();
        // Listed before the rebuild: an entry that arrives in between is missing from this list,
        // so the next check sees a difference. Listed afterwards, it could be recorded without
        // having been read.
        QStringList now = stamps(dirs);
        if (!m_built || dirs != m_builtFrom || now != m_builtStamps) {
            rebuild(dirs);
            m_built = true;
            m_builtFrom = dirs;
            m_builtStamps = std::move(now);
        }
    }

    // Returns a copy of the first match, which stays valid when another thread rebuilds the list
    // after the lock is released.
    const auto find = [this](auto matches) -> std::optional<QString> {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (matches(entry))
                return entry.name;
        }
        return std::nullopt;
    };
    // An empty class must be skipped, as it would equal the empty startupWmClass of every entry
    // that sets none.
    for (const QString &wanted : {className, instance}) {
        if (wanted.isEmpty())
            continue;
        if (auto name = find([&](const Entry &e) { return e.startupWmClass == wanted; }))
            return name;
    }
    // Reached only when no StartupWMClass matched, for the class or the instance. Case is ignored
    // here, so the class Firefox finds firefox.desktop.
    for (const QString &wanted : {className, instance}) {
        if (wanted.isEmpty())
            continue;
        if (auto name = find([&](const Entry &e) { return e.id.compare(wanted, Qt::CaseInsensitive) == 0; }))
            return name;
    }
    return std::nullopt;
}
