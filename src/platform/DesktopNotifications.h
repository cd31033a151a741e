#pragma once

#include <QString>

/// The desktop's notifications: a short message beside the screen's edge that goes by itself.
/// Main thread only.
class DesktopNotifications
{
public:
    virtual ~DesktopNotifications() = default;

    /// Whether a notification sent now would be shown.
    virtual bool isAvailable() const = 0;
    /// Shows a notification; both texts are plain text, shown as they are. Failures are not
    /// reported.
    virtual void notify(const QString &summary, const QString &body) = 0;
};
