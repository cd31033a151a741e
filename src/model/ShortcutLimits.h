#pragma once

#include <QString>
#include <QStringList>

/// The most a shortcut record may hold, far beyond any real shortcut. A field over its limit makes
/// a stored record not decode, so every place that makes records (the editor, the menu reader,
/// the backup merge) refuses such a record instead of storing one its own reader would reject.
/// Checked before any Unicode normalisation, whose cost grows fast with the length.
namespace ShortcutLimits {

constexpr qsizetype kIdLength = 1024;
constexpr qsizetype kTitleLength = 300;
constexpr qsizetype kDetailLength = 2000;
constexpr qsizetype kAppNameLength = 200;
constexpr qsizetype kAppCount = 32;
constexpr qsizetype kKeyTokenLength = 16;
constexpr qsizetype kKeyCount = 32;

inline bool fitsList(const QStringList &list, qsizetype count, qsizetype length)
{
    if (list.size() > count)
        return false;
    for (const QString &element : list) {
        if (element.size() > length)
            return false;
    }
    return true;
}

/// Whether the fields of a record are within the limits.
inline bool fits(const QString &id, const QString &title, const QStringList &keys, const QStringList &apps,
                 const QString &detail)
{
    return id.size() <= kIdLength && title.size() <= kTitleLength && detail.size() <= kDetailLength &&
           fitsList(keys, kKeyCount, kKeyTokenLength) && fitsList(apps, kAppCount, kAppNameLength);
}

}  // namespace ShortcutLimits
