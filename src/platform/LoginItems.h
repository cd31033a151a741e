#pragma once

/// Registration of the application to start at login.
class LoginItems
{
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItems() = default;

    virtual Status status() const = 0;
    /// Throws PlatformError with the system's error text when the registration can't be written.
    virtual void registerItem() = 0;
    /// Throws PlatformError with the system's error text when the registration can't be removed.
    virtual void unregisterItem() = 0;
};
