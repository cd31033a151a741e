#pragma once

#include "platform/Preferences.h"

#include <QHash>

/// An in-memory store that records every write, for tests.
class FakePreferences : public Preferences
{
public:
    QVariant object(const QString &key) const override { return m_values.value(key); }
    bool setObject(const QString &key, const QVariant &value) override
    {
        ++m_writeCount;
        m_writtenKeys.append(key);
        if (!value.isValid()) {
            m_values.remove(key);
            return !m_failWrites;
        }
        QVariant stored = canonical(value);
        if (!stored.isValid())
            return false;
        m_values.insert(key, stored);
        return !m_failWrites;
    }

    /// Puts a value in place without counting it as a write (a store as found at start-up).
    void seed(const QString &key, const QVariant &value) { m_values.insert(key, canonical(value)); }
    /// Puts a value of any type in place, also one the real store could not hold.
    void seedRaw(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    int writeCount() const { return m_writeCount; }
    const QStringList &writtenKeys() const { return m_writtenKeys; }
    const QHash<QString, QVariant> &values() const { return m_values; }
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    QHash<QString, QVariant> m_values;
    QStringList m_writtenKeys;
    int m_writeCount = 0;
    bool m_failWrites = false;
};
