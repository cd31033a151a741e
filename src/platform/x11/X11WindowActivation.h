#pragma once

#include "platform/WindowActivation.h"
#include "platform/x11/X11Clients.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <optional>

class X11Connection;

/// Activation through the window manager. Qt's own request comes first; when the manager answers
/// it by flagging the window as demanding attention, or gives no answer in time, the request is
/// made again the way a pager makes it, with the current server time, which focus-stealing
/// prevention lets pass (KWin refuses an application's request at its levels High and Extreme).
/// The user asked for the window, so it is no theft.
class X11WindowActivation : public QObject, public WindowActivation
{
    Q_OBJECT

public:
    explicit X11WindowActivation(X11Connection &connection, QObject *parent = nullptr);
    ~X11WindowActivation() override;

    void activate(QWindow &window) override;

private:
    void handleEvent(const xcb_generic_event_t *event);
    void answerOverdue();
    void insist();
    void stopWatching();
    bool isViewable(xcb_window_t window) const;
    bool demandsAttention(xcb_window_t window) const;
    /// The server's time now, read from a property change of a window of our own.
    xcb_timestamp_t serverTime();

    X11Connection &m_connection;
    X11Clients m_clients;
    int m_handlerId = 0;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    xcb_atom_t m_demandsAttention = XCB_ATOM_NONE;
    xcb_atom_t m_timeProperty = XCB_ATOM_NONE;

    /// The window waiting for the manager's answer, or none.
    QPointer<QWindow> m_window;
    xcb_window_t m_target = XCB_WINDOW_NONE;
    QTimer m_answer;
    int m_overdue = 0;
    bool m_refused = false;

    xcb_window_t m_timeWindow = XCB_WINDOW_NONE;
    std::optional<xcb_timestamp_t> m_propertyTime;
};
