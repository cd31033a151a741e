#pragma once

#include "platform/LoginItems.h"
#include "platform/PlatformError.h"

#include <optional>

/// A login-item service whose status and failures tests choose.
class FakeLoginItems : public LoginItems
{
public:
    Status status() const override { return m_status; }
    void registerItem() override
    {
        ++m_registerCalls;
        if (m_failure)
            throw PlatformError(*m_failure);
        m_status = m_statusAfterRegister;
    }
    void unregisterItem() override
    {
        ++m_unregisterCalls;
        if (m_failure)
            throw PlatformError(*m_failure);
        m_status = Status::notRegistered;
    }

    void setStatus(Status status) { m_status = status; }
    /// What a successful registerItem() leads to (requiresApproval where the user must agree first).
    void setStatusAfterRegister(Status status) { m_statusAfterRegister = status; }
    /// Every later register or unregister throws a PlatformError with this text; none to stop.
    void setFailure(std::optional<QString> text) { m_failure = std::move(text); }
    int registerCalls() const { return m_registerCalls; }
    int unregisterCalls() const { return m_unregisterCalls; }

private:
    Status m_status = Status::notRegistered;
    Status m_statusAfterRegister = Status::enabled;
    std::optional<QString> m_failure;
    int m_registerCalls = 0;
    int m_unregisterCalls = 0;
};
