#pragma once

#include <QByteArray>
#include <QObject>

#include <xcb/xcb.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

/// Our own connection to the X server, read on the thread that opened it through a socket
/// notifier. Every request whose failure matters is checked; errors never reach a process-wide
/// handler (xcb has none, unlike Xlib's, which exits the process).
class X11Connection : public QObject
{
    Q_OBJECT

public:
    enum Atom {
        netActiveWindow,
        netClientList,
        netSupportingWmCheck,
        netWmPid,
        netWmWindowType,
        netWmWindowTypeNormal,
        netWmWindowTypeDialog,
        netWmState,
        netWmStateSkipTaskbar,
        wmState,
        atomCount,
    };

    /// Null when no X server can be reached (no DISPLAY, Wayland without XWayland, refused).
    /// An empty name means $DISPLAY.
    static std::unique_ptr<X11Connection> open(const QByteArray &displayName = {});
    ~X11Connection() override;

    xcb_connection_t *xcb() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(Atom atom) const { return m_atoms[atom]; }
    /// False once the server has closed the connection; every query then gives nothing.
    bool isConnected() const;

    bool hasXkb() const { return m_xkbFirstEvent.has_value(); }
    /// The code of the first XKB event; XKB events carry their own type in the second byte.
    uint8_t xkbFirstEvent() const { return m_xkbFirstEvent.value_or(0); }
    /// XInput 2.2 or later, with raw events delivered whatever the grabs.
    bool hasXInput2() const { return m_xinputOpcode.has_value(); }
    uint8_t xinputOpcode() const { return m_xinputOpcode.value_or(0); }
    bool hasXRes() const { return m_hasXRes; }

    /// Called for every event in the order the server sent them. Returns an id for removal.
    int addEventHandler(std::function<void(const xcb_generic_event_t *)> handler);
    void removeEventHandler(int id);

    /// Adds `mask` to the events this connection selects on the root window. False on error.
    bool selectRootEvents(uint32_t mask);
    /// XKB state notifications (modifier changes) are selected only while someone listens.
    bool setXkbStateEventsSelected(bool selected);

    /// Waits until the server has handled every request sent so far, then dispatches every
    /// event it sent before that.
    void sync();

    /// Waits for a void request sent with a *_checked call; logs its error. False on error.
    bool check(xcb_void_cookie_t cookie, const char *what) const;

signals:
    /// The keycodes, keysyms or modifier mapping changed.
    void keyboardMappingChanged();
    void pointerMappingChanged();
    void disconnected();

private:
    explicit X11Connection(xcb_connection_t *connection, int screenNumber);
    void initExtensions();
    void readAvailable();
    void dispatchQueued();
    void dispatch(xcb_generic_event_t *event);
    bool selectXkbEvents();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    std::array<xcb_atom_t, atomCount> m_atoms{};
    std::optional<uint8_t> m_xkbFirstEvent;
    std::optional<uint8_t> m_xinputOpcode;
    bool m_hasXRes = false;
    bool m_xkbStateSelected = false;
    uint32_t m_rootMask = 0;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, std::function<void(const xcb_generic_event_t *)>> m_handlers;
    int m_nextHandlerId = 1;
    bool m_dispatching = false;
    bool m_lost = false;
};
