/*
 * Blocking questions to the X server about a window: whether it carries a property, which process
 * owns it and which window below a frame is the client's. No state is kept between calls; the
 * caller passes in the connection, the interned atoms and whether XRes is usable. The replies are
 * freed through XcbReply, and a null reply, as for a window already gone, turns into the
 * function's "unknown" value.
 */
#include "platform/x11/X11WindowQueries.h"

#include <cstdlib>
#include <cstring>

namespace X11WindowQueries {

namespace {

// Deeper than any real window tree: a guard against a server that reports a cycle.
constexpr int kMaxDepth = 32;

}  // namespace

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // An error not taken here would wait in the event queue of a connection nobody may read.
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), &error));
    std::free(error);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool hasXRes(xcb_connection_t *connection)
{
    // The extension data belongs to xcb's cache and must not be freed, hence no XcbReply. A
    // request to an absent extension would make xcb shut the connection down, so presence is
    // tested first.
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(connection, &xcb_res_id);
    if (!res || !res->present)
        return false;
    // Versions 1.2 and 2.0 pass, 1.1 does not, and no reply counts as no.
    XcbReply<xcb_res_query_version_reply_t> reply(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    // Client ids (and so pids) came with 1.2.
    return reply && (reply->server_major > 1 || (reply->server_major == 1 && reply->server_minor >= 2));
}

bool hasProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return false;
    // A length of 0 fetches no data; the reply's type alone tells, being None when the window
    // lacks the property.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return reply && reply->type != XCB_NONE;
}

qint32 pidFromClientIds(const xcb_res_query_client_ids_reply_t *reply)
{
    if (!reply)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        // The length accessor counts 32-bit words, so 1 is enough for a pid.
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) >= 1)
            return qint32(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}

qint32 windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmPid, bool useXRes)
{
    if (window == XCB_NONE)
        return 0;
    if (netWmPid != XCB_ATOM_NONE) {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // A property of another type comes back with its actual type and no data, so type, format
        // and length are checked before the value is read. The length here is in bytes.
        if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) >= 4) {
            const auto pid = qint32(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
            // Zero, or a value too large for a signed 32-bit number, is no pid and falls through
            // to XRes.
            if (pid > 0)
                return pid;
        }
    }
    // Some clients set no _NET_WM_PID; the server knows every client's process.
    if (!useXRes)
        return 0;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    return pidFromClientIds(reply.get());
}

xcb_window_t clientWindowBelow(xcb_connection_t *connection, xcb_window_t topLevel, xcb_atom_t wmState,
                               const std::function<xcb_window_t(xcb_window_t)> &childOf)
{
    xcb_window_t window = topLevel;
    // For a frame holding a client, depth 0 tests the frame and depth 1 what childOf returned for
    // it. XCB_NONE from childOf ends the descent.
    for (int depth = 0; window != XCB_NONE && depth < kMaxDepth; ++depth) {
        if (hasProperty(connection, window, wmState))
            return window;
        window = childOf(window);
    }
    return topLevel;
}

}  // namespace X11WindowQueries
