/*
 * Answers workspace queries from values a test sets, and counts how often the frontmost
 * application is asked for. The setters change state silently; activate() is the one that also
 * emits the signal. It doesn't touch the running list, so a test that needs the application there
 * must set it too.
 */
#pragma once

#include "platform/Workspace.h"

/// A workspace that tests set up and drive.
class FakeWorkspace : public Workspace
{
public:
    explicit FakeWorkspace(qint32 ownPid = 4242) : m_ownPid(ownPid) {}

    bool isAvailable() const override { return m_available; }
    std::optional<RunningApplication> frontmostApplication() const override
    {
        ++m_frontmostQueries;
        return m_frontmost;
    }
    QList<RunningApplication> runningApplications() const override { return m_running; }
    qint32 ownPid() const override { return m_ownPid; }

    void setAvailable(bool available) { m_available = available; }
    void setFrontmost(std::optional<RunningApplication> application) { m_frontmost = std::move(application); }
    void setRunning(QList<RunningApplication> applications) { m_running = std::move(applications); }
    /// Makes the application frontmost and tells the observers, as a switch by the user would.
    void activate(const RunningApplication &application)
    {
        // Set before the signal, so an observer that calls frontmostApplication() in its slot
        // already gets the new application.
        m_frontmost = application;
        emit applicationActivated(application);
    }
    int frontmostQueries() const { return m_frontmostQueries; }

private:
    qint32 m_ownPid;
    bool m_available = true;
    std::optional<RunningApplication> m_frontmost;
    QList<RunningApplication> m_running;
    // Mutable because the const query counts itself.
    mutable int m_frontmostQueries = 0;
};
