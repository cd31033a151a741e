#pragma once

#include "platform/DesktopNotifications.h"

class QSystemTrayIcon;

/// Notifications as messages of the tray icon (on an XEmbed tray, Qt's balloon beside it): for
/// desktops without a notification server.
class TrayNotifications : public DesktopNotifications
{
public:
    /// The icon must outlive this.
    explicit TrayNotifications(QSystemTrayIcon &icon) : m_icon(icon) {}

    bool isAvailable() const override;
    void notify(const QString &summary, const QString &body) override;

private:
    QSystemTrayIcon &m_icon;
};
