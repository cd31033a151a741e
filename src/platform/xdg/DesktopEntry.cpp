/*
 * Turns the text of a desktop entry into a key and value table, and escapes strings for writing.
 * read() fetches the file within the size limit and hands the bytes to parse(), which keeps the
 * main group's lines and passes each value through unescape(). escape() is the counterpart for
 * single values.
 */
#include "platform/xdg/DesktopEntry.h"

#include "platform/SafeFile.h"

namespace {

// Goes through the value once from left to right, so an escaped backslash can't start another
// escape: backslash, backslash, n gives a backslash and an n, not a line break.
QString unescape(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the very end has nothing to escape and stays as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                result.append(u' ');
                break;
            case 'n':
                result.append(u'\n');
                break;
            case 't':
                result.append(u'\t');
                break;
            case 'r':
                result.append(u'\r');
                break;
            case '\\':
                result.append(u'\\');
                break;
            // An unknown escape keeps its backslash, so nothing is lost for a caller that gives it
            // a meaning, such as an escaped semicolon in a list.
            default:
                result.append(u'\\');
                result.append(next);
                break;
        }
    }
    return result;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    // Entries are a few kilobytes; anything huge is not one. A pipe or a device named like an
    // entry is no entry either, and must not block the reader.
    const SafeFile::ReadResult contents = SafeFile::readBounded(path, kMaxFileSize);
    if (const auto *data = std::get_if<QByteArray>(&contents))
        return parse(*data);
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &contents)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        // Trimming also takes the carriage return off files with CRLF line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // The next group header ends the main group, and nothing after it is read.
            if (sawMainGroup && inMainGroup)
                break;
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign (-1) and lines with an empty key (0).
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of duplicate keys wins. The value is trimmed before it is unescaped; the other
        // way round, a leading space written as \s would be lost.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescape(QStringView(line).mid(equals + 1).trimmed()));
    }
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::escape(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
            case '\\':
                result.append(QLatin1String("\\\\"));
                break;
            case '\n':
                result.append(QLatin1String("\\n"));
                break;
            case '\t':
                result.append(QLatin1String("\\t"));
                break;
            case '\r':
                result.append(QLatin1String("\\r"));
                break;
            case ' ':
                // Only the first character needs this: two leading spaces become \s and a plain
                // space, and the reader's trimming stops at the backslash.
                result.append(i == 0 ? QLatin1String("\\s") : QLatin1String(" "));
                break;
            default:
                result.append(c);
        }
    }
    return result;
}
