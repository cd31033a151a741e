/*
 * Activates a window through Qt first, then watches whether the window manager complies, and if it
 * does not, asks once more as a pager with a fresh server time. Property events and the m_answer
 * timer drive this: success ends the watch, while a refusal or a silence leads through
 * answerOverdue() to insist(). One attempt is followed at a time, described by m_target, m_window,
 * m_overdue and m_refused; stopWatching() ends it.
 */
#include "platform/x11/X11WindowActivation.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowQueries.h"
#include "platform/x11/XcbReply.h"

#include <QLoggingCategory>
#include <QWindow>

#include <chrono>

Q_LOGGING_CATEGORY(lcActivation, "kavrino.platform.activation")

namespace {

// A manager that lets the request pass answers well within this; one that refuses it may also
// say nothing.
constexpr std::chrono::milliseconds kAnswerTime{300};
// A window shown just now may still be waiting to be mapped, which the manager does first.
constexpr int kMaxOverdue = 10;
// Source indication of a request: a pager, as a user's explicit choice of a window.
constexpr uint32_t kSourcePager = 2;

}  // namespace

using X11WindowQueries::internAtom;

X11WindowActivation::X11WindowActivation(X11Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_clients(connection)
{
    xcb_connection_t *c = m_connection.xcb();
    m_netWmState = m_connection.atom(X11Connection::netWmState);
    m_demandsAttention = internAtom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    m_timeProperty = internAtom(c, "_KAVRINO_SERVER_TIME");
    // The handler captures this, so the destructor has to remove it.
    m_handlerId =
        m_connection.addEventHandler([this](const xcb_generic_event_t *event) { handleEvent(event); });
    m_answer.setSingleShot(true);
    connect(&m_answer, &QTimer::timeout, this, &X11WindowActivation::answerOverdue);
}

X11WindowActivation::~X11WindowActivation()
{
    m_connection.removeEventHandler(m_handlerId);
    if (m_timeWindow != XCB_WINDOW_NONE && m_connection.isConnected()) {
        xcb_destroy_window(m_connection.xcb(), m_timeWindow);
        xcb_flush(m_connection.xcb());
    }
}

void X11WindowActivation::activate(QWindow &window)
{
    window.raise();
    window.requestActivate();
    // Ends the watch on an earlier target before m_target is overwritten; otherwise our event
    // selection on that window would stay behind.
    stopWatching();
    // Without a manager Qt sets the input focus itself, and there is no one to ask again.
    if (!m_connection.isConnected() ||
        !X11WindowQueries::hasProperty(m_connection.xcb(), m_connection.root(),
                                       m_connection.atom(X11Connection::netActiveWindow)))
        return;
    const auto id = xcb_window_t(window.winId());
    if (m_clients.activeWindow() == id)
        return;
    m_window = &window;
    m_target = id;
    m_overdue = 0;
    m_refused = false;
    // Our own interest in the window's properties, beside Qt's on its connection.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection.xcb(), id, XCB_CW_EVENT_MASK, &mask);
    m_connection.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_flush(m_connection.xcb());
    m_answer.start(kAnswerTime);
}

void X11WindowActivation::handleEvent(const xcb_generic_event_t *event)
{
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    // Comes before the m_target check because this event belongs to serverTime() and not to the
    // attempt being watched.
    if (property->window == m_timeWindow && m_timeWindow != XCB_WINDOW_NONE) {
        m_propertyTime = property->time;
        return;
    }
    if (m_target == XCB_WINDOW_NONE)
        return;
    if (property->window == m_connection.root() &&
        property->atom == m_connection.atom(X11Connection::netActiveWindow)) {
        // The event says only that the property changed, so the value is read anew. If some other
        // window became active, the watch goes on.
        if (m_clients.activeWindow() == m_target)
            stopWatching();
    } else if (property->window == m_target && property->atom == m_netWmState && demandsAttention(m_target)) {
        // Refused. The request goes out from the main loop: the server time is read by a round
        // trip, which cannot dispatch from inside this handler.
        m_refused = true;
        m_answer.start(0);
    }
}

void X11WindowActivation::answerOverdue()
{
    // Both a timeout and a refusal arrive here.
    if (m_target == XCB_WINDOW_NONE)
        return;
    if (!m_window || m_clients.activeWindow() == m_target) {
        stopWatching();
        return;
    }
    // Only a window that is not yet viewable and was not refused earns more time. Nine timeouts
    // restart the timer and the tenth goes on to insist(), so the wait is at most about 10 * 300
    // ms = 3 s; a viewable window gets a single 300 ms.
    if (!m_refused && !isViewable(m_target) && ++m_overdue < kMaxOverdue) {
        m_answer.start(kAnswerTime);
        return;
    }
    insist();
}

void X11WindowActivation::insist()
{
    // Kept in a local because serverTime() can run handleEvent(), which may end the attempt and
    // clear m_target.
    const xcb_window_t target = m_target;
    const xcb_timestamp_t time = serverTime();
    // The answer may have come in while the time was read.
    if (m_target != target || m_clients.activeWindow() == target) {
        stopWatching();
        return;
    }
    qCDebug(lcActivation, "window 0x%x %s: asking as a pager", target,
            m_refused ? "refused the application's request" : "not active in time");
    // Zeroed, so data32[2], the requestor's own active window, reads as none.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = m_connection.atom(X11Connection::netActiveWindow);
    message.data.data32[0] = kSourcePager;
    message.data.data32[1] = time;
    // Window manager requests go to the root window with these two masks, which is how the
    // manager, holding the redirect there, receives them.
    xcb_send_event(m_connection.xcb(), 0, m_connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // Has to follow the send: its flush is what pushes the queued message out.
    stopWatching();
}

// May be called with no attempt running; then it only stops the timer. m_overdue and m_refused
// keep their values until activate() resets them.
void X11WindowActivation::stopWatching()
{
    m_answer.stop();
    if (m_target != XCB_WINDOW_NONE && m_connection.isConnected()) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        // Event masks are kept per client, so clearing ours leaves Qt's selection on the same
        // window as it was.
        xcb_change_window_attributes(m_connection.xcb(), m_target, XCB_CW_EVENT_MASK, &none);
        xcb_flush(m_connection.xcb());
    }
    m_target = XCB_WINDOW_NONE;
    m_window.clear();
}

bool X11WindowActivation::isViewable(xcb_window_t window) const
{
    xcb_connection_t *c = m_connection.xcb();
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame does not count. A failed request counts as not viewable.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool X11WindowActivation::demandsAttention(xcb_window_t window) const
{
    xcb_connection_t *c = m_connection.xcb();
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, m_netWmState, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 12 bytes hold 3 states.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (states[i] == m_demandsAttention)
            return true;
    }
    return false;
}

// The server stamps each property event with its time, so a property change on a private window
// yields the current one. The window is created on first use, never mapped, and kept until the
// destructor.
xcb_timestamp_t X11WindowActivation::serverTime()
{
    xcb_connection_t *c = m_connection.xcb();
    if (m_timeWindow == XCB_WINDOW_NONE) {
        m_timeWindow = xcb_generate_id(c);
        // The values must follow the order of the mask bits: override-redirect comes before the
        // event mask.
        const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, 0, m_timeWindow, m_connection.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    // Cleared so that a time from an earlier call cannot pass for the new one.
    m_propertyTime.reset();
    // Appending nothing changes nothing but still tells the time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, m_timeWindow, m_timeProperty, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    // handleEvent() has to see the property event during this call, since it is what fills
    // m_propertyTime; if none arrives, XCB_CURRENT_TIME is returned.
    m_connection.sync();
    return m_propertyTime.value_or(XCB_CURRENT_TIME);
}
