#pragma once

#include "platform/Workspace.h"
#include "platform/x11/X11Clients.h"
#include "platform/xdg/DesktopEntryIndex.h"

#include <QTimer>

class X11Connection;

/// The workspace on an EWMH window manager: the active window's application, from
/// _NET_ACTIVE_WINDOW (the input focus when no window manager publishes one), the running
/// applications from _NET_CLIENT_LIST. An application is the set of client windows of one pid.
class X11Workspace : public Workspace
{
    Q_OBJECT

public:
    explicit X11Workspace(X11Connection &connection, QObject *parent = nullptr);
    ~X11Workspace() override;

    bool isAvailable() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    QList<RunningApplication> runningApplications() const override;
    qint32 ownPid() const override;

private:
    void handleEvent(const xcb_generic_event_t *event);
    void watchFocus(xcb_window_t window);
    void reportActivation();
    QString nameFor(const X11Clients::ClientInfo &info) const;

    X11Connection &m_connection;
    X11Clients m_clients;
    mutable DesktopEntryIndex m_entries;
    QTimer m_settle;
    int m_handlerId = 0;
    qint32 m_lastActivePid = 0;
};
