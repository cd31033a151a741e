#include "platform/atspi/AtspiWindowLocator.h"

#include <xcb/res.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Deeper than any window manager's frames: a guard against a tree that never ends.
constexpr int kMaxDepth = 16;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    return reply->atom;
}

}  // namespace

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
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_failed = true;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        m_failed = true;
        return false;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_netWmPid = internAtom(connection, "_NET_WM_PID");
    m_wmState = internAtom(connection, "WM_STATE");
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(connection, &xcb_res_id);
    m_hasXRes = res && res->present;
    if (m_hasXRes) {
        Reply<xcb_res_query_version_reply_t> version(
            xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
        m_hasXRes = version && (version->server_major > 1 || version->server_minor >= 2);
    }
    return true;
}

qint32 AtspiWindowLocator::processAt(QPoint point)
{
    if (!connect())
        return 0;
    Reply<xcb_translate_coordinates_reply_t> top(xcb_translate_coordinates_reply(
        m_connection,
        xcb_translate_coordinates(m_connection, m_root, m_root, int16_t(point.x()), int16_t(point.y())),
        nullptr));
    if (!top || top->child == XCB_NONE)
        return 0;

    // A window manager puts each client into a frame of its own: descend to the window that
    // carries WM_STATE. Menus are override-redirect windows without a frame or WM_STATE.
    xcb_window_t window = top->child;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (hasProperty(window, m_wmState))
            return processOf(window);
        Reply<xcb_translate_coordinates_reply_t> inner(xcb_translate_coordinates_reply(
            m_connection,
            xcb_translate_coordinates(m_connection, m_root, window, int16_t(point.x()), int16_t(point.y())),
            nullptr));
        if (!inner || inner->child == XCB_NONE)
            break;
        window = inner->child;
    }
    return processOf(top->child);
}

bool AtspiWindowLocator::hasProperty(xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return reply && reply->type != XCB_NONE;
}

qint32 AtspiWindowLocator::processOf(xcb_window_t window)
{
    if (m_netWmPid != XCB_ATOM_NONE) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) == 4) {
            const auto pid = qint32(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
            if (pid > 0)
                return pid;
        }
    }
    // Some clients set no _NET_WM_PID; the server knows every client's process.
    if (!m_hasXRes)
        return 0;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
        m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr));
    if (!reply)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) >= 1)
            return qint32(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}
