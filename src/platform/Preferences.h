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
    /// Stores the value; an invalid QVariant removes the key. Every later read sees it at once.
    /// Returns false when the value could not be made durable (the previous file stays whole).
    virtual bool setObject(const QString &key, const QVariant &value) = 0;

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
