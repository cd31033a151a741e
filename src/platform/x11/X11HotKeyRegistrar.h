#pragma once

#include "platform/HotKeyRegistrar.h"
#include "platform/x11/X11Keyboard.h"

#include <QList>
#include <QObject>

class X11Connection;

/// Hot keys as passive key grabs on the root window, one for each state of Caps Lock and
/// NumLock, since the server matches the modifiers exactly. The grabs follow keyboard mapping
/// changes and end with the registrar.
class X11HotKeyRegistrar : public QObject, public HotKeyRegistrar
{
    Q_OBJECT

public:
    explicit X11HotKeyRegistrar(X11Connection &connection, QObject *parent = nullptr);
    ~X11HotKeyRegistrar() override;

    bool isAvailable() const override;
    Result registerHotKey(Qt::Key key, ModifierFlags modifiers, std::function<void()> onPressed) override;

private:
    struct HotKey
    {
        xcb_keysym_t keysym;
        ModifierFlags modifiers;
        std::function<void()> onPressed;
        /// What is grabbed now: keycodes, each with every lock variant of the modifier mask.
        QList<xcb_keycode_t> keycodes;
        QList<uint16_t> variants;
        uint16_t mask = 0;
        bool down = false;
    };

    bool grab(HotKey &hotKey);
    void ungrab(HotKey &hotKey);
    QList<uint16_t> lockVariants(uint16_t mask) const;
    void regrabAll();
    void handleEvent(const xcb_generic_event_t *event);

    X11Connection &m_connection;
    X11Keyboard m_keyboard;
    QList<HotKey> m_hotKeys;
    int m_handlerId = 0;
};
