#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

class X11Connection;

/// What the X server knows about the client windows (the top-level windows of applications):
/// which one is active, which one is under the pointer, whose they are.
class X11Clients
{
public:
    struct WindowClass
    {
        QString instance;
        QString className;
    };

    struct ClientInfo
    {
        xcb_window_t window = XCB_NONE;
        std::optional<WindowClass> windowClass;
        qint32 pid = 0;
        /// A normal or dialog window that doesn't keep out of the taskbar.
        bool regular = false;
    };

    explicit X11Clients(X11Connection &connection) : m_connection(connection) {}

    /// The active client window, or none.
    xcb_window_t activeWindow() const;
    /// The client window under the pointer, or none, and the pointer's root position.
    xcb_window_t windowUnderPointer(QPoint *rootPosition) const;
    /// The client windows in the window manager's order (mapping order), else the mapped
    /// top-level windows in stacking order.
    QList<xcb_window_t> clientWindows() const;

    /// Class, pid and kind of each window, asked in one pipelined batch.
    QList<ClientInfo> describe(const QList<xcb_window_t> &windows) const;
    /// The process of the client that owns the window: _NET_WM_PID, else the server's record.
    /// 0 when unknown.
    qint32 pid(xcb_window_t window) const;

private:
    xcb_window_t clientWindowFor(xcb_window_t window) const;

    X11Connection &m_connection;
};
