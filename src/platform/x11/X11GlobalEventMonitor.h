#pragma once

#include "platform/GlobalEventMonitor.h"
#include "platform/x11/X11Clients.h"
#include "platform/x11/X11Keyboard.h"

#include <QObject>

#include <map>

class X11Connection;

/// Global monitors on our own X connection: modifier changes from XKB state notifications, left
/// button presses from XInput 2 raw events (which carry no position: the pointer is asked).
/// Raw and XKB events are selected only while a monitor of their kind is installed, so nothing
/// wakes the process for them otherwise.
class X11GlobalEventMonitor : public QObject, public GlobalEventMonitor
{
    Q_OBJECT

public:
    explicit X11GlobalEventMonitor(X11Connection &connection, QObject *parent = nullptr);
    ~X11GlobalEventMonitor() override;

    bool isAvailable() const override;
    ModifierFlags currentFlags() const override;
    std::unique_ptr<Token> addFlagsChangedMonitor(std::function<void(ModifierFlags)> handler) override;
    std::unique_ptr<Token> addLeftMouseDownMonitor(std::function<void(QPoint)> handler) override;

private:
    class MonitorToken;
    enum class Kind { flags, mouse };

    std::unique_ptr<Token> add(Kind kind, std::function<void(ModifierFlags)> flagsHandler,
                               std::function<void(QPoint)> mouseHandler);
    void remove(int id);
    void updateSelection();
    bool selectRawButtons(bool selected);
    void handleEvent(const xcb_generic_event_t *event);
    void handleModifierState(uint8_t mods);
    void handleButtonPress(uint32_t button);
    void reloadPointerMapping();
    bool isOwnWindow(xcb_window_t window) const;
    QPoint logicalPosition(QPoint rootPosition) const;

    struct Monitor
    {
        Kind kind;
        std::function<void(ModifierFlags)> onFlags;
        std::function<void(QPoint)> onMouse;
    };

    X11Connection &m_connection;
    X11Clients m_clients;
    X11Keyboard m_keyboard;
    std::shared_ptr<X11GlobalEventMonitor *> m_self;
    std::map<int, Monitor> m_monitors;
    int m_nextId = 1;
    int m_handlerId = 0;
    bool m_flagsSelected = false;
    bool m_buttonsSelected = false;
    ModifierFlags m_lastFlags;
    /// Physical button numbers that act as the left button (the pointer mapping may swap them).
    QList<uint32_t> m_leftButtons{1};
};
