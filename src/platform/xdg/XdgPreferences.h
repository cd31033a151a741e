#pragma once

#include "platform/Preferences.h"

#include <QHash>
#include <QJsonObject>

/// Preferences kept in one JSON file, rewritten atomically on every set. Each value carries its
/// type, so a stored false comes back as a Boolean and data as data.
class XdgPreferences : public Preferences
{
public:
    explicit XdgPreferences(QString path);

    QVariant object(const QString &key) const override;
    bool setObject(const QString &key, const QVariant &value) override;

    const QString &path() const { return m_path; }
    /// Where a file that could not be parsed is kept before the first write replaces it.
    QString unreadableCopyPath() const { return m_path + QStringLiteral(".unreadable"); }

    static QJsonValue encode(const QVariant &value);
    /// Invalid QVariant for anything that is not a well-formed tagged value.
    static QVariant decode(const QJsonValue &json);

private:
    void load();
    bool write();

    QString m_path;
    // The stored form, kept whole: an entry that does not decode is written back untouched
    // until its own key is set.
    QJsonObject m_stored;
    QHash<QString, QVariant> m_values;
    bool m_fileUnreadable = false;
};
