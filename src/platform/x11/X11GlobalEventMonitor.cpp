/*
 * Turns raw X events into two kinds of callback, modifier changes and left button presses, and
 * leaves out those meant for this process's own windows. add() stores a monitor and returns a
 * token whose destruction removes it; after each change updateSelection() matches the server's
 * event selection to the monitors that remain. Events come from X11Connection through
 * handleEvent(), which sorts them to handleModifierState() or handleButtonPress(). The connection
 * is held by reference and must outlive this object.
 */
#include "platform/x11/X11GlobalEventMonitor.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"
#include "platform/x11/XcbXkb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xinput.h>

#include <cstdlib>

// Removes its monitor when destroyed. It holds a weak pointer to m_self rather than a plain
// pointer, so a token that outlives the X11GlobalEventMonitor finds it expired and does nothing.
class X11GlobalEventMonitor::MonitorToken : public GlobalEventMonitor::Token
{
public:
    MonitorToken(std::weak_ptr<X11GlobalEventMonitor *> monitor, int id)
        : m_monitor(std::move(monitor)), m_id(id)
    {}
    ~MonitorToken() override
    {
        if (const auto monitor = m_monitor.lock())
            (*monitor)->remove(m_id);
    }

private:
    std::weak_ptr<X11GlobalEventMonitor *> m_monitor;
    int m_id;
};

X11GlobalEventMonitor::X11GlobalEventMonitor(X11Connection &connection, QObject *parent)
    : QObject(parent),
      m_connection(connection),
      m_clients(connection),
      m_keyboard(connection),
      m_self(std::make_shared<X11GlobalEventMonitor *>(this))
{
    m_handlerId =
        m_connection.addEventHandler([this](const xcb_generic_event_t *event) { handleEvent(event); });
    connect(&m_connection, &X11Connection::keyboardMappingChanged, this, [this] { m_keyboard.reload(); });
    connect(&m_connection, &X11Connection::pointerMappingChanged, this,
            &X11GlobalEventMonitor::reloadPointerMapping);
    reloadPointerMapping();
}

X11GlobalEventMonitor::~X11GlobalEventMonitor()
{
    // The registered handler captures this, so it goes first. With the monitors cleared,
    // updateSelection() wants nothing and deselects the events that only they needed.
    m_connection.removeEventHandler(m_handlerId);
    m_monitors.clear();
    updateSelection();
}

bool X11GlobalEventMonitor::isAvailable() const
{
    return m_connection.isConnected();
}

ModifierFlags X11GlobalEventMonitor::currentFlags() const
{
    if (!isAvailable())
        return {};
    xcb_connection_t *c = m_connection.xcb();
    if (m_connection.hasXkb()) {
        XcbReply<xcb_xkb_get_state_reply_t> state(
            xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        if (state)
            return m_keyboard.flags(state->mods);
    }
    // Without an XKB answer the pointer query serves, since its mask carries modifiers as well as
    // buttons. The low eight bits are the modifiers: 0x0105, button 1 held with Control and Shift,
    // becomes 0x05.
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection.root()), nullptr));
    return pointer ? m_keyboard.flags(pointer->mask & 0xff) : ModifierFlags();
}

std::unique_ptr<GlobalEventMonitor::Token> X11GlobalEventMonitor::addFlagsChangedMonitor(
    std::function<void(ModifierFlags)> handler)
{
    return add(Kind::flags, std::move(handler), {});
}

std::unique_ptr<GlobalEventMonitor::Token> X11GlobalEventMonitor::addLeftMouseDownMonitor(
    std::function<void(QPoint)> handler)
{
    return add(Kind::mouse, {}, std::move(handler));
}

std::unique_ptr<GlobalEventMonitor::Token> X11GlobalEventMonitor::add(
    Kind kind, std::function<void(ModifierFlags)> flagsHandler, std::function<void(QPoint)> mouseHandler)
{
    if (!isAvailable())
        return nullptr;
    if (kind == Kind::flags && !m_connection.hasXkb())
        return nullptr;
    if (kind == Kind::mouse && !m_connection.hasXInput2())
        return nullptr;
    const int id = m_nextId++;
    // updateSelection() works out what to select from m_monitors, so the monitor has to be stored
    // before the call. If the server refuses the selection, the entry is taken out again and the
    // caller gets null instead of a token that would stay silent.
    m_monitors.emplace(id, Monitor{kind, std::move(flagsHandler), std::move(mouseHandler)});
    updateSelection();
    if ((kind == Kind::flags && !m_flagsSelected) || (kind == Kind::mouse && !m_buttonsSelected)) {
        m_monitors.erase(id);
        updateSelection();
        return nullptr;
    }
    return std::make_unique<MonitorToken>(m_self, id);
}

void X11GlobalEventMonitor::remove(int id)
{
    m_monitors.erase(id);
    updateSelection();
}

// Compares what the monitors need with what is selected and sends requests only for a difference.
// With two flags monitors, removing the first sends nothing and removing the second deselects.
// After a refused request the field keeps its old value, so the next call tries again.
void X11GlobalEventMonitor::updateSelection()
{
    bool wantFlags = false, wantButtons = false;
    for (const auto &[id, monitor] : m_monitors) {
        wantFlags = wantFlags || monitor.kind == Kind::flags;
        wantButtons = wantButtons || monitor.kind == Kind::mouse;
    }
    // Nothing can be deselected on a dead connection; clearing both fields makes add() see that no
    // events are coming.
    if (!m_connection.isConnected()) {
        m_flagsSelected = m_buttonsSelected = false;
        return;
    }
    if (wantFlags != m_flagsSelected && m_connection.setXkbStateEventsSelected(wantFlags)) {
        m_flagsSelected = wantFlags;
        // Read after selecting, so that no change can fall between the two.
        if (wantFlags)
            m_lastFlags = currentFlags();
    }
    if (wantButtons != m_buttonsSelected && selectRawButtons(wantButtons))
        m_buttonsSelected = wantButtons;
}

bool X11GlobalEventMonitor::selectRawButtons(bool selected)
{
    if (!m_connection.hasXInput2())
        return false;
    // The request wants the mask bits directly behind the header, so one struct holds both. The 1
    // is the mask's length in four-byte units. A mask of 0 ends the selection.
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           selected ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    return m_connection.check(
        xcb_input_xi_select_events_checked(m_connection.xcb(), m_connection.root(), 1, &mask.head),
        "selecting raw button events");
}

void X11GlobalEventMonitor::handleEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    // All XKB events share one event code, so the type in the second byte has to match too.
    if (m_flagsSelected && m_connection.hasXkb() && type == m_connection.xkbFirstEvent() &&
        event->pad0 == XCB_XKB_STATE_NOTIFY) {
        handleModifierState(reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event)->mods);
        return;
    }
    if (m_buttonsSelected && type == XCB_GE_GENERIC) {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        // Generic events of all extensions share one code, and event_type has a meaning only
        // within its extension, so both are compared.
        if (generic->extension == m_connection.xinputOpcode() &&
            generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
            handleButtonPress(reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail);
    }
}

void X11GlobalEventMonitor::handleModifierState(uint8_t mods)
{
    const ModifierFlags flags = m_keyboard.flags(mods);
    // NumLock or AltGr alone change the state but no flag.
    if (flags == m_lastFlags)
        return;
    // Stored even when the change isn't reported. If Shift goes down in our own window and comes
    // up in another, the release still differs from m_lastFlags and reaches the monitors.
    m_lastFlags = flags;
    if (isOwnWindow(m_clients.activeWindow()))
        return;
    // A handler may remove monitors: walk a copy and skip the ones gone meanwhile.
    const auto monitors = m_monitors;
    for (const auto &[id, monitor] : monitors) {
        if (monitor.kind == Kind::flags && m_monitors.count(id))
            monitor.onFlags(flags);
    }
}

void X11GlobalEventMonitor::handleButtonPress(uint32_t button)
{
    if (!m_leftButtons.contains(button))
        return;
    QPoint rootPosition;
    // One query gives both the window and the position, so they belong to the same moment: that of
    // the reply, which may be slightly later than the press.
    const xcb_window_t window = m_clients.windowUnderPointer(&rootPosition);
    if (isOwnWindow(window))
        return;
    const QPoint position = logicalPosition(rootPosition);
    const auto monitors = m_monitors;
    for (const auto &[id, monitor] : monitors) {
        if (monitor.kind == Kind::mouse && m_monitors.count(id))
            monitor.onMouse(position);
    }
}

void X11GlobalEventMonitor::reloadPointerMapping()
{
    xcb_connection_t *c = m_connection.xcb();
    XcbReply<xcb_get_pointer_mapping_reply_t> reply(
        xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    // On failure the previous list stays, which at first is button 1 alone.
    if (!reply)
        return;
    const uint8_t *map = xcb_get_pointer_mapping_map(reply.get());
    QList<uint32_t> left;
    // Entry i holds the logical number of physical button i + 1. For a left-handed map of 3, 2, 1
    // the match is at i = 2, so button 3 counts as left. Several buttons may map to 1, hence a
    // list.
    for (int i = 0, n = xcb_get_pointer_mapping_map_length(reply.get()); i < n; ++i) {
        if (map[i] == 1)
            left.append(uint32_t(i + 1));
    }
    m_leftButtons = left;
}

// No window counts as foreign, so a press over the bare desktop is still reported. A window whose
// process is unknown has pid 0 and counts as foreign too.
bool X11GlobalEventMonitor::isOwnWindow(xcb_window_t window) const
{
    return window != XCB_NONE && m_clients.pid(window) == qint32(QCoreApplication::applicationPid());
}

QPoint X11GlobalEventMonitor::logicalPosition(QPoint rootPosition) const
{
    // The server counts device pixels from the root's corner; callers count logical pixels from
    // the primary screen's corner. Qt keeps each screen's corner and scales within the screen.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *primary = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return rootPosition;
    // Kept as it is when no screen contains the point.
    QPoint logical = rootPosition;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // Only the size is scaled, because the corner is already in the server's coordinates. A
        // 1280x720 screen at (1920, 0) with ratio 2 covers 2560x1440 device pixels. Root position
        // (2920, 500) lies (1000, 500) inside it, which is (500, 250) logical, so the result is
        // (2420, 250) before the primary screen's corner is subtracted.
        const QRect native(geometry.topLeft(), geometry.size() * ratio);
        if (native.contains(rootPosition)) {
            logical = geometry.topLeft() + (rootPosition - geometry.topLeft()) / ratio;
            break;
        }
    }
    return logical - primary->geometry().topLeft();
}
