#pragma once

#include "platform/Preferences.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>

/// Preferences kept in one JSON file, rewritten atomically on every set. Each value carries its
/// type, so a stored false comes back as a Boolean and data as data.
class XdgPreferences : public Preferences
{
public:
    /// A larger file is not read: it is kept aside as unreadable at the first write.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    /// A set that would make the file larger is refused, so that whatever was written always
    /// loads again.
    static constexpr qint64 kMaxWrittenSize = 32 * 1024 * 1024;

    explicit XdgPreferences(QString path);

    QVariant object(const QString &key) const override;
    bool setObjects(const QVariantMap &values) override;

    const QString &path() const { return m_path; }
    /// Where a file that could not be read is kept before the first write replaces it.
    QString unreadableCopyPath() const { return m_path + QStringLiteral(".unreadable"); }

    static QJsonValue encode(const QVariant &value);
    /// Invalid QVariant for anything that is not a well-formed tagged value.
    static QVariant decode(const QJsonValue &json);

private:
    void load();
    bool write();

    QString m_path;
    // Each entry as the file holds it ("key":value, compact), kept whole: an entry that does not
    // decode is written back untouched until its own key is set.
    QMap<QString, QByteArray> m_entries;
    QHash<QString, QVariant> m_values;
    bool m_fileUnreadable = false;
};
