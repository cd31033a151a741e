/*
 * Asks the X server which client windows exist, which one is active or under the pointer, and
 * which class and process they belong to. The properties a window manager keeps on the root window
 * come first; without them the answers come from the input focus or the window tree. Nothing is
 * cached, so each call waits for the server. Work on many windows sends all requests before it
 * reads the first reply, which saves a round trip per window. Windows can vanish between request
 * and reply, so a null reply is treated as an ordinary case.
 */
#include "platform/x11/X11Clients.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowQueries.h"
#include "platform/x11/XcbReply.h"

#include <xcb/res.h>

namespace {

// Deeper than any real window tree: a guard against a server that reports a cycle.
constexpr int kMaxDepth = 32;

// Blocks until the reply is there. Passing no error pointer makes a failed request, such as one
// for a destroyed window, come back as null. Each cookie may be redeemed only once.
XcbReply<xcb_get_property_reply_t> takeProperty(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
}

// Only sends the request. The length counts 32-bit units, so 1024 allows 4096 bytes; a longer
// value is cut off there.
xcb_get_property_cookie_t askProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, uint32_t longs)
{
    return xcb_get_property(c, 0, window, property, type, 0, longs);
}

// Gives an empty list when the property is missing or of another type or item size, so callers
// need no checks of their own.
template <typename T>
QList<T> values(const xcb_get_property_reply_t *reply, xcb_atom_t type)
{
    QList<T> result;
    if (!reply || reply->type != type || reply->format != sizeof(T) * 8)
        return result;
    const auto *data = static_cast<const T *>(xcb_get_property_value(reply));
    // The length is in bytes: 8 bytes of 32-bit items make 2 values. xcb packs such items into 4
    // bytes on 64-bit systems too, so T must have exactly the item's size.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(T));
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(data[i]);
    return result;
}

QString decodeText(const char *data, int length)
{
    // ICCCM says Latin-1; many clients write UTF-8 there anyway.
    const QString utf8 = QString::fromUtf8(data, length);
    // Bytes that aren't valid UTF-8 decode to the replacement character. A lone 0xE9 does so, and
    // is then read as the Latin-1 "é".
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(data, length) : utf8;
}

// Splits the two null-terminated strings of WM_CLASS. For "xterm\0XTerm\0" the length is 12, end
// is 5, start is 6 and classEnd is 11, giving "xterm" and "XTerm".
std::optional<X11Clients::WindowClass> windowClassFrom(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    int end = 0;
    while (end < length && data[end] != '\0')
        ++end;
    X11Clients::WindowClass result;
    result.instance = decodeText(data, end);
    const int start = end + 1;
    int classEnd = start;
    while (classEnd < length && data[classEnd] != '\0')
        ++classEnd;
    // Without a terminator after the first string, start lies past the data, and the class name
    // stays empty.
    if (start < length)
        result.className = decodeText(data + start, classEnd - start);
    if (result.instance.isEmpty() && result.className.isEmpty())
        return std::nullopt;
    return result;
}

}  // namespace

xcb_window_t X11Clients::activeWindow() const
{
    xcb_connection_t *c = m_connection.xcb();
    auto reply =
        takeProperty(c, askProperty(c, m_connection.root(), m_connection.atom(X11Connection::netActiveWindow),
                                    XCB_ATOM_WINDOW, 1));
    if (reply && reply->type == XCB_ATOM_WINDOW) {
        // Once the property exists its answer is final: an empty value or a zero window means that
        // none is active, and the focus isn't asked.
        const QList<xcb_window_t> windows = values<xcb_window_t>(reply.get(), XCB_ATOM_WINDOW);
        return windows.isEmpty() ? XCB_NONE : windows.first();
    }
    // No window manager says which window is active: the keyboard focus does.
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_NONE)
        return XCB_NONE;
    // In this mode the keyboard follows the pointer, so the window under it stands for the focused
    // one.
    if (focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return windowUnderPointer(nullptr);
    // The focus is often on an inner window of a client, so climb to the window that represents
    // the client.
    return clientWindowFor(focus->focus);
}

xcb_window_t X11Clients::windowUnderPointer(QPoint *rootPosition) const
{
    xcb_connection_t *c = m_connection.xcb();
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection.root()), nullptr));
    if (!pointer)
        return XCB_NONE;
    // Written only when the server answers; on failure the caller's point keeps its old value.
    if (rootPosition)
        *rootPosition = QPoint(pointer->root_x, pointer->root_y);
    return X11WindowQueries::clientWindowBelow(
        c, pointer->child, m_connection.atom(X11Connection::wmState), [c](xcb_window_t window) {
            // Gives the child of this window that holds the pointer, one level further down, or
            // none at the innermost window or when the window is gone.
            XcbReply<xcb_query_pointer_reply_t> inner(
                xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
            return inner ? inner->child : xcb_window_t(XCB_NONE);
        });
}

QList<xcb_window_t> X11Clients::clientWindows() const
{
    xcb_connection_t *c = m_connection.xcb();
    auto list =
        takeProperty(c, askProperty(c, m_connection.root(), m_connection.atom(X11Connection::netClientList),
                                    XCB_ATOM_WINDOW, 1u << 16));
    // A list that is present but empty is returned as it is; only a missing one leads to the tree
    // search.
    if (list && list->type == XCB_ATOM_WINDOW)
        return values<xcb_window_t>(list.get(), XCB_ATOM_WINDOW);

    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, m_connection.root()), nullptr));
    if (!tree)
        return {};
    // Points into the reply, so tree must outlive both loops below.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QList<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies.append(xcb_get_window_attributes(c, children[i]));
    QList<xcb_window_t> result;
    for (int i = 0; i < count; ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        // Keeps top-level windows that are on screen and not override-redirect, which leaves out
        // menus and tooltips. A window destroyed meanwhile has no reply and is skipped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect)
            result.append(children[i]);
    }
    return result;
}

// Returns one entry per window in the order given, also for windows that no longer answer. Ten
// windows mean forty property requests sent before the first wait.
QList<X11Clients::ClientInfo> X11Clients::describe(const QList<xcb_window_t> &windows) const
{
    xcb_connection_t *c = m_connection.xcb();
    struct Pending
    {
        xcb_get_property_cookie_t windowClass, pid, type, state;
    };
    QList<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t window : windows) {
        pending.append(
            {askProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024),
             askProperty(c, window, m_connection.atom(X11Connection::netWmPid), XCB_ATOM_CARDINAL, 1),
             askProperty(c, window, m_connection.atom(X11Connection::netWmWindowType), XCB_ATOM_ATOM, 64),
             askProperty(c, window, m_connection.atom(X11Connection::netWmState), XCB_ATOM_ATOM, 64)});
    }
    QList<ClientInfo> result;
    result.reserve(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        ClientInfo info;
        info.window = windows[i];
        auto windowClass = takeProperty(c, pending[i].windowClass);
        info.windowClass = windowClassFrom(windowClass.get());
        auto pid = takeProperty(c, pending[i].pid);
        const QList<uint32_t> pids = values<uint32_t>(pid.get(), XCB_ATOM_CARDINAL);
        // Zero stands for an unknown pid and marks the entry for the second pass below.
        info.pid = pids.isEmpty() ? 0 : qint32(pids.first());
        auto type = takeProperty(c, pending[i].type);
        const QList<xcb_atom_t> types = values<xcb_atom_t>(type.get(), XCB_ATOM_ATOM);
        auto state = takeProperty(c, pending[i].state);
        const QList<xcb_atom_t> states = values<xcb_atom_t>(state.get(), XCB_ATOM_ATOM);
        // A window without a type counts as regular. One typed only as a dock doesn't, and
        // skip-taskbar rules out even a normal window.
        info.regular =
            (types.isEmpty() || types.contains(m_connection.atom(X11Connection::netWmWindowTypeNormal)) ||
             types.contains(m_connection.atom(X11Connection::netWmWindowTypeDialog))) &&
            !states.contains(m_connection.atom(X11Connection::netWmStateSkipTaskbar));
        result.append(info);
    }
    // Windows without _NET_WM_PID: the server's record of their clients, again in one batch.
    if (!m_connection.hasXRes())
        return result;
    // Only some windows are asked about, so each cookie travels with the index of its entry in
    // result.
    QList<std::pair<qsizetype, xcb_res_query_client_ids_cookie_t>> asked;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i].pid > 0)
            continue;
        // May live on the stack for one turn of the loop, as xcb copies the request data before
        // the call returns.
        const xcb_res_client_id_spec_t spec{result[i].window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        asked.append({i, xcb_res_query_client_ids(c, 1, &spec)});
    }
    for (const auto &[index, cookie] : asked)
        result[index].pid = X11WindowQueries::pidFromClientIds(
            XcbReply<xcb_res_query_client_ids_reply_t>(xcb_res_query_client_ids_reply(c, cookie, nullptr))
                .get());
    return result;
}

qint32 X11Clients::pid(xcb_window_t window) const
{
    return X11WindowQueries::windowPid(m_connection.xcb(), window, m_connection.atom(X11Connection::netWmPid),
                                       m_connection.hasXRes());
}

// Climbs from a window to the nearest one, itself included, that has WM_CLASS or the wmState
// property. If an unmarked window lies in a parent with WM_CLASS, the parent is returned. The root
// window, a failed query or more than kMaxDepth levels give XCB_NONE.
xcb_window_t X11Clients::clientWindowFor(xcb_window_t window) const
{
    xcb_connection_t *c = m_connection.xcb();
    xcb_window_t current = window;
    for (int depth = 0; current != XCB_NONE && current != m_connection.root() && depth < kMaxDepth; ++depth) {
        // Checked before the parent, so a client inside a window manager's frame is found before
        // the frame.
        if (X11WindowQueries::hasProperty(c, current, XCB_ATOM_WM_CLASS) ||
            X11WindowQueries::hasProperty(c, current, m_connection.atom(X11Connection::wmState)))
            return current;
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree)
            return XCB_NONE;
        // A top-level window is the last candidate and is accepted without either property.
        if (tree->parent == m_connection.root())
            return current;
        current = tree->parent;
    }
    return XCB_NONE;
}
