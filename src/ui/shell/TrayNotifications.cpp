/*
 * Sends notifications through a borrowed tray icon, available only while the icon is visible and
 * the tray supports messages.
 */
#include "ui/shell/TrayNotifications.h"

#include <QSystemTrayIcon>

bool TrayNotifications::isAvailable() const
{
    return m_icon.isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
           QSystemTrayIcon::supportsMessages();
}

void TrayNotifications::notify(const QString &summary, const QString &body)
{
    m_icon.showMessage(summary, body, QSystemTrayIcon::NoIcon);
}
