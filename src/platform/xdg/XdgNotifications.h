#pragma once

#include "platform/DesktopNotifications.h"

#include <optional>

/// Notifications through the desktop's notification server (org.freedesktop.Notifications on
/// the session bus). Available while that name has an owner.
class XdgNotifications : public DesktopNotifications
{
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";

    bool isAvailable() const override;
    void notify(const QString &summary, const QString &body) override;

    /// The body as the server reads it: servers that take markup in bodies get the text escaped.
    static QString bodyFor(const QString &text, bool serverTakesMarkup);

private:
    mutable std::optional<bool> m_takesMarkup;
};
