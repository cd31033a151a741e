#pragma once

#include "platform/x11/XcbReply.h"

#include <QtGlobal>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <functional>

/// Questions about windows asked of the X server over any xcb connection: the main thread's
/// X11Connection and the accessibility thread's connection of its own share them.
namespace X11WindowQueries {

/// XCB_ATOM_NONE when the server can't be asked.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);
/// Whether the server has XRes 1.2 or later, which reports the process of a window's client.
bool hasXRes(xcb_connection_t *connection);
/// Whether the window carries the property, of whatever type.
bool hasProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);

/// The pid in an XRes client id reply, 0 when it holds none.
qint32 pidFromClientIds(const xcb_res_query_client_ids_reply_t *reply);
/// The process of the client that owns the window: _NET_WM_PID, else the server's record when
/// `useXRes`. 0 when unknown.
qint32 windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmPid, bool useXRes);

/// The client window in or at `topLevel`: a window manager puts each client into a frame of its
/// own, so this descends through `childOf` to the window that carries WM_STATE. `topLevel` when no
/// window below carries it.
xcb_window_t clientWindowBelow(xcb_connection_t *connection, xcb_window_t topLevel, xcb_atom_t wmState,
                               const std::function<xcb_window_t(xcb_window_t)> &childOf);

}  // namespace X11WindowQueries
