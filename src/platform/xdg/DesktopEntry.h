#pragma once

#include <QHash>
#include <QString>

#include <optional>

/// The [Desktop Entry] group of a .desktop file: its keys with their values unescaped.
/// Localized keys (Name[cs]) are kept under their full name.
class DesktopEntry
{
public:
    /// A larger file is not read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

    /// None when the file is no regular file, is larger than kMaxFileSize, can't be read or has
    /// no [Desktop Entry] group. Never blocks.
    static std::optional<DesktopEntry> read(const QString &path);
    static std::optional<DesktopEntry> parse(const QByteArray &contents);

    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    /// True only for the value "true", as desktop entries write Booleans.
    bool isTrue(const QString &key) const { return m_values.value(key) == QLatin1String("true"); }
    /// True only for the value "false".
    bool isFalse(const QString &key) const { return m_values.value(key) == QLatin1String("false"); }

    /// Escapes a string value for writing (\s for a leading space, \n, \t, \r, \\).
    static QString escape(const QString &value);

private:
    QHash<QString, QString> m_values;
};
