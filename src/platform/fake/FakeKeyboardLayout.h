#pragma once

#include "platform/KeyboardLayout.h"

#include <QHash>
#include <QPair>

/// A layout of the keys a test names, by keycode: the text of each without and with Shift.
class FakeKeyboardLayout : public KeyboardLayout
{
public:
    QString charactersIgnoringModifiers(quint32 nativeKeycode, quint32, bool shift) override
    {
        ++m_queries;
        const auto key = m_keys.constFind(nativeKeycode);
        if (key == m_keys.cend())
            return QString();
        return shift ? key->second : key->first;
    }

    void setKey(quint32 keycode, const QString &plain, const QString &shifted)
    {
        m_keys.insert(keycode, {plain, shifted});
    }
    int queries() const { return m_queries; }

private:
    QHash<quint32, QPair<QString, QString>> m_keys;
    int m_queries = 0;
};
