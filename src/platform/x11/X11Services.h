#pragma once

#include <QByteArray>

#include <memory>

class GlobalEventMonitor;
class HotKeyRegistrar;
class KeyboardLayout;
class WindowActivation;
class Workspace;
class X11Connection;

/// The desktop services of an X11 session on one shared connection of our own, or, where no X
/// server can be reached (offscreen, Wayland without XWayland), stand-ins that report
/// themselves unavailable and give nothing. Create on the main thread; it delivers there.
class X11Services
{
public:
    /// An empty name means $DISPLAY.
    explicit X11Services(const QByteArray &displayName = {});
    ~X11Services();
    X11Services(const X11Services &) = delete;
    X11Services &operator=(const X11Services &) = delete;

    bool hasDisplay() const { return m_connection != nullptr; }
    Workspace &workspace() { return *m_workspace; }
    GlobalEventMonitor &eventMonitor() { return *m_eventMonitor; }
    HotKeyRegistrar &hotKeyRegistrar() { return *m_hotKeyRegistrar; }
    /// Without a display, every key gives no text.
    KeyboardLayout &keyboardLayout() { return *m_keyboardLayout; }
    /// For windows of this process, which must be on the same display. Without one only Qt's own
    /// request is made.
    WindowActivation &windowActivation() { return *m_windowActivation; }
    /// Null without a display.
    X11Connection *connection() { return m_connection.get(); }

private:
    // Declared first so that it is closed after every service that uses it.
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<GlobalEventMonitor> m_eventMonitor;
    std::unique_ptr<HotKeyRegistrar> m_hotKeyRegistrar;
    std::unique_ptr<KeyboardLayout> m_keyboardLayout;
    std::unique_ptr<WindowActivation> m_windowActivation;
};
