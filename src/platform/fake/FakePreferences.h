#pragma once

#include "platform/Preferences.h"

#include <QHash>

/// An in-memory store that records every write, for tests. A failing store changes nothing, as
/// the real one does when its file can't be written.
class FakePreferences : public Preferences
{
public:
    QVariant object(const QString &key) const override { return m_values.value(key); }
    bool setObjects(const QVariantMap &values) override
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_writtenKeys.append(it.key());
        if (m_failWrites)
            return false;
        QHash<QString, QVariant> next = m_values;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!it.value().isValid()) {
                next.remove(it.key());
                continue;
            }
            QVariant stored = canonical(it.value());
            if (!stored.isValid())
                return false;
            next.insert(it.key(), stored);
        }
        m_values = std::move(next);
        return true;
    }

    /// Puts a value in place without counting it as a write (a store as found at start-up).
    void seed(const QString &key, const QVariant &value) { m_values.insert(key, canonical(value)); }
    /// Puts a value of any type in place, also one the real store could not hold.
    void seedRaw(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    /// Every key asked to be written, failed writes included, one entry per key.
    int writeCount() const { return int(m_writtenKeys.size()); }
    const QStringList &writtenKeys() const { return m_writtenKeys; }
    const QHash<QString, QVariant> &values() const { return m_values; }
    /// Every later write fails and changes nothing.
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    QHash<QString, QVariant> m_values;
    QStringList m_writtenKeys;
    bool m_failWrites = false;
};
