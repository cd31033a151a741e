/*
 * Keeps each summary and body given to notify() in call order for sent(); the availability flag is
 * only reported, so messages sent while unavailable are recorded too.
 */
#pragma once

#include "platform/DesktopNotifications.h"

#include <QList>
#include <QPair>

/// Notifications that tests read back.
class FakeDesktopNotifications : public DesktopNotifications
{
public:
    bool isAvailable() const override { return m_available; }
    void notify(const QString &summary, const QString &body) override { m_sent.append({summary, body}); }

    void setAvailable(bool available) { m_available = available; }
    const QList<QPair<QString, QString>> &sent() const { return m_sent; }

private:
    bool m_available = true;
    QList<QPair<QString, QString>> m_sent;
};
