/*
 * Opens one xcb connection, finds out what the server offers and passes its events on as signals
 * and to registered handlers. open() connects; the constructor then finds the root window, interns
 * the atoms, probes the extensions and hooks the socket into the Qt event loop. Events arrive
 * through readAvailable() when the socket has data, or through dispatchQueued() when a blocking
 * reply has already pulled them into xcb's queue. Both feed dispatch(), and m_dispatching keeps
 * either from starting inside a running handler. dispatchQueued() also notices a lost connection
 * and emits disconnected() once.
 */
#include "platform/x11/X11Connection.h"

#include "platform/x11/X11WindowQueries.h"
#include "platform/x11/XcbReply.h"
#include "platform/x11/XcbXkb.h"

#include <QAbstractEventDispatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <xcb/xinput.h>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcX11, "kavrino.x11", QtWarningMsg)

namespace {

// Listed in the order of X11Connection::Atom, because the enum value indexes both this array and
// m_atoms. A new atom needs its name at the same position; a missing last name would leave a null
// pointer for strlen().
constexpr std::array<const char *, X11Connection::atomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",         "_NET_CLIENT_LIST",
    "_NET_SUPPORTING_WM_CHECK",   "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",        "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR", "WM_STATE",
};

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray &displayName)
{
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screen = 0;
    xcb_connection_t *connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screen);
    // xcb_connect() reports failure through an object in an error state, and that object too has
    // to be released with xcb_disconnect().
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11Connection> result(new X11Connection(connection, screen));
    // Without a root window nothing can be selected or queried. Dropping the object here also
    // closes the connection, through the destructor.
    if (result->m_root == XCB_NONE)
        return nullptr;
    return result;
}

X11Connection::X11Connection(xcb_connection_t *connection, int screenNumber) : m_connection(connection)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // xcb_connect() gave the index of the wanted screen, so screen 1 is reached after one step. If
    // the list ends first, m_root stays XCB_NONE and open() returns null.
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber) {
            m_root = it.data->root;
            break;
        }
    }
    if (m_root == XCB_NONE)
        return;

    std::array<xcb_intern_atom_cookie_t, atomCount> cookies{};
    // All requests go out before the first reply is awaited, so ten atoms cost about one round
    // trip, not ten. The 0 lets the server create names it doesn't know yet, so XCB_NONE in
    // m_atoms stands for a failed request, not for an unused name.
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < atomCount; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        m_atoms[i] = reply ? reply->atom : XCB_NONE;
    }
    initExtensions();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::readAvailable);
    // A blocking reply can pull events into xcb's queue without the socket staying readable:
    // hand them out before the loop sleeps. This costs no wake-up of its own.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Connection::dispatchQueued);
}

X11Connection::~X11Connection()
{
    // The notifier watches the descriptor that xcb_disconnect() closes, so it has to go first.
    // Left to QObject's child cleanup, it would outlive the descriptor.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void X11Connection::initExtensions()
{
    // The extension data belongs to xcb's own cache and must not be freed, hence the plain pointer
    // where real replies are owned.
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (xkb && xkb->present) {
        XcbReply<xcb_xkb_use_extension_reply_t> reply(xcb_xkb_use_extension_reply(
            m_connection, xcb_xkb_use_extension(m_connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
            nullptr));
        // The server expects this version handshake before any other XKB request. hasXkb() stays
        // true only if the events could be selected as well, so callers needn't tell the two
        // failures apart.
        if (reply && reply->supported) {
            m_xkbFirstEvent = xkb->first_event;
            if (!selectXkbEvents())
                m_xkbFirstEvent.reset();
        }
    }

    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (xinput && xinput->present) {
        XcbReply<xcb_input_xi_query_version_reply_t> reply(xcb_input_xi_query_version_reply(
            m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
        // Raw events reach the root window whatever the grabs only from 2.1 on.
        if (reply && (reply->major_version > 2 || (reply->major_version == 2 && reply->minor_version >= 1)))
            m_xinputOpcode = xinput->major_opcode;
    }

    m_hasXRes = X11WindowQueries::hasXRes(m_connection);
}

bool X11Connection::isConnected() const
{
    return !m_lost && !xcb_connection_has_error(m_connection);
}

int X11Connection::addEventHandler(std::function<void(const xcb_generic_event_t *)> handler)
{
    // Ids only grow and the map is sorted by id, so handlers run in the order they were added.
    const int id = m_nextHandlerId++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void X11Connection::removeEventHandler(int id)
{
    m_handlers.erase(id);
}

bool X11Connection::selectRootEvents(uint32_t mask)
{
    if ((m_rootMask | mask) == m_rootMask)
        return true;
    // The server replaces this connection's whole mask for the window, so the earlier bits are
    // sent again: with 0x2 selected and 0x4 asked for, the request carries 0x6. m_rootMask changes
    // only after the check, so a refused mask isn't taken for a selected one.
    const uint32_t value = m_rootMask | mask;
    if (!check(xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &value),
               "selecting root window events"))
        return false;
    m_rootMask = value;
    return true;
}

bool X11Connection::setXkbStateEventsSelected(bool selected)
{
    if (!hasXkb())
        return false;
    if (m_xkbStateSelected == selected)
        return true;
    // selectXkbEvents() reads this field, so it is set before the call and put back if the server
    // refuses.
    m_xkbStateSelected = selected;
    if (selectXkbEvents())
        return true;
    m_xkbStateSelected = !selected;
    return false;
}

bool X11Connection::selectXkbEvents()
{
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t mapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    // The effective modifiers change whenever a flag can change: a press, a release or a lock.
    const uint16_t stateParts = XCB_XKB_STATE_PART_MODIFIER_STATE;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // State events stay in the affected set even when unwanted: affectState with an empty
    // stateDetails is what turns them off. Keyboard and map events are selected either way.
    details.affectState = stateParts;
    details.stateDetails = m_xkbStateSelected ? stateParts : 0;
    return check(xcb_xkb_select_events_aux_checked(m_connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, 0,
                                                   mapParts, mapParts, &details),
                 "selecting keyboard events");
}

void X11Connection::sync()
{
    // The server answers requests in order, so this reply proves that the earlier ones are done;
    // its content doesn't matter. Events sent before it are in xcb's queue by then. Called from
    // within a handler, sync() leaves them to the dispatch loop already running.
    XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    dispatchQueued();
}

bool X11Connection::check(xcb_void_cookie_t cookie, const char *what) const
{
    XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    if (!error)
        return true;
    qCDebug(lcX11, "%s failed: X error %d (request %d.%d)", what, int(error->error_code),
            int(error->major_code), int(error->minor_code));
    return false;
}

void X11Connection::readAvailable()
{
    // A handler may wait for replies or run an event loop and so get back here. Returning leaves
    // further events to the outer loop and keeps them in server order.
    if (m_dispatching)
        return;
    m_dispatching = true;
    // Unlike xcb_poll_for_queued_event(), this call reads the socket. The dispatchQueued() below
    // then checks for a lost connection and flushes.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        dispatch(event);
    m_dispatching = false;
    dispatchQueued();
}

void X11Connection::dispatchQueued()
{
    if (m_dispatching)
        return;
    if (!m_lost && xcb_connection_has_error(m_connection)) {
        // Set before the signal, so that slots already see isConnected() as false. The notifier is
        // switched off because a closed socket keeps reporting itself readable and would spin the
        // event loop.
        m_lost = true;
        m_notifier->setEnabled(false);
        emit disconnected();
        return;
    }
    m_dispatching = true;
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection))
        dispatch(event);
    m_dispatching = false;
    // Handlers may have sent requests without waiting for a reply: they must not linger in
    // xcb's buffer until some later round trip.
    xcb_flush(m_connection);
}

void X11Connection::dispatch(xcb_generic_event_t *event)
{
    // Takes over the event for the length of this call, so handlers must copy what they want to
    // keep.
    XcbReply<xcb_generic_event_t> owned(event);
    // The top bit marks events sent by another client through SendEvent: 0x82 and 0x02 are both a
    // key press. Type 0 is the error of a request sent without a check, so it is logged and not
    // passed to handlers.
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        qCDebug(lcX11, "X error %d (request %d.%d)", int(error->error_code), int(error->major_code),
                int(error->minor_code));
        return;
    }
    // The mapping signals are emitted before the handlers run, so directly connected slots have
    // already reloaded their tables when a handler sees the event.
    if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_POINTER)
            emit pointerMappingChanged();
        else
            emit keyboardMappingChanged();
    } else if (hasXkb() && type == xkbFirstEvent()) {
        const uint8_t xkbType = event->pad0;
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
            emit keyboardMappingChanged();
    }
    // A handler may remove itself or another one: walk a copy.
    const auto handlers = m_handlers;
    // The copy also keeps a handler's function object alive while it removes itself. A handler
    // added during the walk gets its first call with the next event.
    for (const auto &[id, handler] : handlers) {
        if (m_handlers.count(id))
            handler(event);
    }
}
