#pragma once

#include "platform/HotKeyRegistrar.h"

#include <QList>

/// A hot-key registrar that records registrations; tests press the keys.
class FakeHotKeyRegistrar : public HotKeyRegistrar
{
public:
    struct Registration
    {
        Qt::Key key;
        ModifierFlags modifiers;
        std::function<void()> onPressed;
    };

    bool isAvailable() const override { return m_result != Result::unavailable; }
    Result registerHotKey(Qt::Key key, ModifierFlags modifiers, std::function<void()> onPressed) override
    {
        m_attempts.append({key, modifiers, onPressed});
        if (m_result == Result::registered)
            m_registrations.append({key, modifiers, std::move(onPressed)});
        return m_result;
    }

    /// What the next registrations give: registered, refused (another client owns the key) or
    /// unavailable (no display).
    void setResult(Result result) { m_result = result; }
    /// Every call of registerHotKey(), refused ones included.
    const QList<Registration> &attempts() const { return m_attempts; }
    const QList<Registration> &registrations() const { return m_registrations; }
    /// Presses a registered combination; false when none matches.
    bool press(Qt::Key key, ModifierFlags modifiers) const
    {
        for (const Registration &registration : m_registrations) {
            if (registration.key == key && registration.modifiers == modifiers) {
                registration.onPressed();
                return true;
            }
        }
        return false;
    }

private:
    Result m_result = Result::registered;
    QList<Registration> m_attempts;
    QList<Registration> m_registrations;
};
