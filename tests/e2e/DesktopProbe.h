#pragma once

// What the tests of windows read of the X server and ask of the window manager, on a connection
// of their own. Windows are found by what they are (their process and size), not by a window
// type that the application may change.

#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class DesktopProbe
{
public:
    template <typename T>
    using Reply = std::unique_ptr<T, decltype(&std::free)>;

    DesktopProbe() : m_connection(xcb_connect(nullptr, &m_screen))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_rootSize = QSize(it.data->width_in_pixels, it.data->height_in_pixels);
    }
    ~DesktopProbe() { xcb_disconnect(m_connection); }
    DesktopProbe(const DesktopProbe &) = delete;
    DesktopProbe &operator=(const DesktopProbe &) = delete;

    bool isOpen() const { return m_root != XCB_WINDOW_NONE; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name)
    {
        const auto known = m_atoms.find(name);
        if (known != m_atoms.end())
            return known->second;
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr),
            &std::free);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        m_atoms.emplace(name, atom);
        return atom;
    }

    /// The 32-bit values of a property; empty when it is missing or of another type.
    QList<uint32_t> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr),
            &std::free);
        QList<uint32_t> result;
        if (!reply || reply->format != 32 || reply->type != type)
            return result;
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            result.append(data[i]);
        return result;
    }
    std::optional<uint32_t> cardinal(xcb_window_t window, const char *property)
    {
        const QList<uint32_t> found = values(window, atom(property), XCB_ATOM_CARDINAL);
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    }

    xcb_window_t activeWindow()
    {
        return values(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW).value(0, XCB_WINDOW_NONE);
    }
    std::optional<uint32_t> currentDesktop() { return cardinal(m_root, "_NET_CURRENT_DESKTOP"); }
    std::optional<uint32_t> desktopOf(xcb_window_t window) { return cardinal(window, "_NET_WM_DESKTOP"); }
    /// The available area of the current desktop (the whole screen when the manager gives none).
    QRect workArea()
    {
        const QList<uint32_t> area = values(m_root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
        const uint32_t desktop = currentDesktop().value_or(0);
        if (area.size() < int(4 * (desktop + 1)))
            return QRect(QPoint(0, 0), m_rootSize);
        const qsizetype at = qsizetype(4 * desktop);
        return QRect(int(area[at]), int(area[at + 1]), int(area[at + 2]), int(area[at + 3]));
    }
    /// Whether the window manager lists the state in the window's _NET_WM_STATE.
    bool hasState(xcb_window_t window, const char *state)
    {
        return values(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM).contains(atom(state));
    }

    bool isViewable(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    /// Where the window is on the screen.
    QRect geometry(xcb_window_t window) const
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr),
            &std::free);
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    /// Every window in the tree that carries this process id.
    QList<xcb_window_t> windowsOf(qint64 pid)
    {
        QList<xcb_window_t> found;
        collect(m_root, uint32_t(pid), found);
        return found;
    }

    /// Set on windows that the window manager leaves alone (popups, tooltips, tray icons).
    bool isOverrideRedirect(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &std::free);
        return reply && reply->override_redirect;
    }

    /// The window's title (_NET_WM_NAME).
    QString windowName(xcb_window_t window)
    {
        const QByteArray value = bytes(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return QString::fromUtf8(value);
    }

    /// The class part of WM_CLASS (its second string).
    QByteArray windowClass(xcb_window_t window)
    {
        return bytes(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0').value(1);
    }

    /// Whether a system tray holds its selection on this screen.
    bool hasTray()
    {
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screen);
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(
                m_connection, xcb_get_selection_owner(m_connection, atom(name.constData())), nullptr),
            &std::free);
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    /// The viewable window of the process of this size; none when there is none. Any size when
    /// `size` is empty.
    xcb_window_t viewableWindowOf(qint64 pid, QSize size = {})
    {
        QList<xcb_window_t> found;
        collect(m_root, uint32_t(pid), found);
        for (xcb_window_t window : found) {
            if (isViewable(window) && (size.isEmpty() || geometry(window).size() == size))
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    /// Waits for the process to show a window of this size (of any when `size` is empty); none
    /// when it shows none in time.
    xcb_window_t waitForWindowOf(qint64 pid, QSize size = {})
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        waitFor([&] { return (window = viewableWindowOf(pid, size)) != XCB_WINDOW_NONE; });
        return window;
    }

    /// Whether `upper` is stacked above `lower`, judged by the children of the root window that
    /// hold them (the window manager's frames).
    bool isAbove(xcb_window_t upper, xcb_window_t lower) const
    {
        const xcb_window_t upperTop = topLevelOf(upper), lowerTop = topLevelOf(lower);
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &std::free);
        if (!tree || upperTop == XCB_WINDOW_NONE || lowerTop == XCB_WINDOW_NONE || upperTop == lowerTop)
            return false;
        // Bottom to top.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        int upperAt = -1, lowerAt = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (children[i] == upperTop)
                upperAt = i;
            if (children[i] == lowerTop)
                lowerAt = i;
        }
        return upperAt > lowerAt && lowerAt >= 0;
    }

    /// Sends an EWMH request to the window manager about `window`.
    void request(xcb_window_t window, const char *type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(type);
        int i = 0;
        for (const uint32_t value : data)
            message.data.data32[i++] = value;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    /// Returns once the window manager has handled every request that reached the server before
    /// this call: it toggles a state that changes nothing seen on `managed`, a window it manages,
    /// and waits for the toggle, which a manager handles in order.
    bool roundTrip(xcb_window_t managed)
    {
        const char *marker = "_NET_WM_STATE_SKIP_PAGER";
        const bool before = hasState(managed, marker);
        // Action 2 toggles; source 2 is a pager, whose requests every manager follows.
        request(managed, "_NET_WM_STATE", {2, atom(marker), 0, 2});
        return waitFor([&] { return hasState(managed, marker) != before; });
    }

    /// Polls until `condition` holds, keeping the caller's event loop turning.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

private:
    QByteArray bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 256), nullptr),
            &std::free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    xcb_window_t topLevelOf(xcb_window_t window) const
    {
        // Deeper than any window manager nests its frames.
        for (int depth = 0; depth < 32 && window != XCB_WINDOW_NONE; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr),
                &std::free);
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == m_root)
                return window;
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    void collect(xcb_window_t window, uint32_t pid, QList<xcb_window_t> &found)
    {
        if (cardinal(window, "_NET_WM_PID") == pid)
            found.append(window);
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            collect(children[i], pid, found);
    }

    int m_screen = 0;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QSize m_rootSize;
    std::map<std::string, xcb_atom_t> m_atoms;
};
