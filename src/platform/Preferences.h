#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/// The user's preferences store: typed values under string keys, durable across restarts.
/// Value types: bool, qint64, double, QString, QByteArray (data), QVariantList, QVariantMap.
/// Main thread only.
class Preferences
{
public:
    virtual ~Preferences() = default;

    /// The stored value, or an invalid QVariant when the key is absent.
    virtual QVariant object(const QString &key) const = 0;
    /// Stores the values under their keys, all or none; an invalid QVariant removes its key.
    /// Every later read sees them at once. Returns false, and changes nothing, when they could
    /// not be made durable or a value has an unsupported type: later reads still see the old
    /// values, and a restart loads what it would have loaded before.
    virtual bool setObjects(const QVariantMap &values) = 0;

    /// setObjects() for one key.
    bool setObject(const QString &key, const QVariant &value) { return setObjects({{key, value}}); }

    /// False when absent or not a Boolean.
    bool boolForKey(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    std::optional<QByteArray> dataForKey(const QString &key) const;
    /// None when absent or not an array made only of strings.
    std::optional<QStringList> stringArrayForKey(const QString &key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const;
    std::optional<qint64> integerForKey(const QString &key) const;
    bool setBool(const QString &key, bool value) { return setObject(key, QVariant(value)); }

    /// The process-wide store that the application entry (or a test) installed; there is none
    /// before that.
    static Preferences &standard();
    /// The store must outlive every user.
    static void setStandard(Preferences *store);

protected:
    /// Brings the value into the stored forms (QStringList to QVariantList, int to qint64, …);
    /// an invalid QVariant for an unsupported type.
    static QVariant canonical(const QVariant &value);
};
