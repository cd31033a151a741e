/*
 * Finds the process that owns the window under a screen point by asking the X server. The
 * connection opens on the first query and is kept for later ones, together with the root window
 * and atoms read from it. Once opening fails, later queries answer 0 without another try.
 */
#include "platform/atspi/AtspiWindowLocator.h"

#include "platform/x11/X11WindowQueries.h"
#include "platform/x11/XcbReply.h"

AtspiWindowLocator::~AtspiWindowLocator()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool AtspiWindowLocator::connect()
{
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    if (m_failed)
        return false;
    // A connection that broke after it worked is released here and replaced, so losing it does not
    // by itself set m_failed.
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() never returns null: a failed attempt still yields an object that must be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_failed = true;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the display's default screen: a screenNumber of 1 advances once, and rem reaches 0
    // if that screen is not listed.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        m_failed = true;
        return false;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_netWmPid = X11WindowQueries::internAtom(connection, "_NET_WM_PID");
    m_wmState = X11WindowQueries::internAtom(connection, "WM_STATE");
    m_hasXRes = X11WindowQueries::hasXRes(connection);
    return true;
}

qint32 AtspiWindowLocator::processAt(QPoint point)
{
    if (!connect())
        return 0;
    XcbReply<xcb_translate_coordinates_reply_t> top(xcb_translate_coordinates_reply(
        m_connection,
        xcb_translate_coordinates(m_connection, m_root, m_root, int16_t(point.x()), int16_t(point.y())),
        nullptr));
    if (!top || top->child == XCB_NONE)
        return 0;

    // Menus are override-redirect windows without a frame or WM_STATE: the top-level window then.
    const xcb_window_t window = X11WindowQueries::clientWindowBelow(
        m_connection, top->child, m_wmState, [this, point](xcb_window_t parent) {
            // Asks for the child of this parent under the point; a parent that has vanished gives
            // no reply, which counts as no child.
            XcbReply<xcb_translate_coordinates_reply_t> inner(xcb_translate_coordinates_reply(
                m_connection,
                xcb_translate_coordinates(m_connection, m_root, parent, int16_t(point.x()),
                                          int16_t(point.y())),
                nullptr));
            return inner ? inner->child : xcb_window_t(XCB_NONE);
        });
    return X11WindowQueries::windowPid(m_connection, window, m_netWmPid, m_hasXRes);
}
