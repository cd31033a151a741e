#pragma once

#include <QHash>
#include <QString>

#include <optional>

/// The [Desktop Entry] group of a .desktop file: its keys with their values unescaped.
/// Localized keys (Name[cs]) are kept under their full name.
class DesktopEntry
{
public:
    /// None when the file can't be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString &path);
    static std::optional<DesktopEntry> parse(const QByteArray &contents);

    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    /// True only for the value "true", as desktop entries write Booleans.
    bool isTrue(const QString &key) const { return m_values.value(key) == QLatin1String("true"); }

    /// Escapes a string value for writing (\s for a leading space, \n, \t, \r, \\).
    static QString escape(const QString &value);

private:
    QHash<QString, QString> m_values;
};
