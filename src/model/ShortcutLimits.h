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
/// Combining marks in a row. Normalisation reorders such a run in time that grows with the square
/// of its length, so a limit on the field alone still lets a large backup of them take a minute;
/// Unicode's stream-safe text keeps runs to this length.
constexpr qsizetype kCombiningRun = 30;

/// At most `length` UTF-16 units, and no run of more than kCombiningRun combining marks.
inline bool fitsText(const QString &text, qsizetype length)
{
    if (text.size() > length)
        return false;
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = begin + text.size();
    qsizetype run = 0;
    for (const char16_t *p = begin; p != end; ++p) {
        // No combining mark comes before U+0300.
        if (*p < 0x300) {
            run = 0;
            continue;
        }
        char32_t c = *p;
        if (QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[1]);
            ++p;
        }
        run = QChar::combiningClass(c) != 0 ? run + 1 : 0;
        if (run > kCombiningRun)
            return false;
    }
    return true;
}

inline bool fitsList(const QStringList &list, qsizetype count, qsizetype length)
{
    if (list.size() > count)
        return false;
    for (const QString &element : list) {
        if (!fitsText(element, length))
            return false;
    }
    return true;
}

/// Whether the fields of a record are within the limits.
inline bool fits(const QString &id, const QString &title, const QStringList &keys, const QStringList &apps,
                 const QString &detail)
{
    return fitsText(id, kIdLength) && fitsText(title, kTitleLength) && fitsText(detail, kDetailLength) &&
           fitsList(keys, kKeyCount, kKeyTokenLength) && fitsList(apps, kAppCount, kAppNameLength);
}

}  // namespace ShortcutLimits
