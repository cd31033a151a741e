#pragma once

#include <QPoint>

#include <xcb/xcb.h>

/// Which application's window is at a point of the screen, asked of the X server on a connection
/// of its own, so that it can be used from the accessibility thread. Use on one thread only.
class AtspiWindowLocator
{
public:
    AtspiWindowLocator() = default;
    ~AtspiWindowLocator();
    AtspiWindowLocator(const AtspiWindowLocator &) = delete;
    AtspiWindowLocator &operator=(const AtspiWindowLocator &) = delete;

    /// The process of the top-level window at the point, in X screen pixels. 0 when there is
    /// none, or no X server to ask.
    qint32 processAt(QPoint point);

private:
    bool connect();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    bool m_hasXRes = false;
    bool m_failed = false;
};
