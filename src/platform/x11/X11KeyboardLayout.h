#pragma once

#include "platform/KeyboardLayout.h"
#include "platform/x11/X11Keyboard.h"

#include <QObject>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class X11Connection;

/// The server's keymap, compiled with xkbcommon from our own connection and compiled again after
/// the server reports a new mapping.
class X11KeyboardLayout : public QObject, public KeyboardLayout
{
    Q_OBJECT

public:
    explicit X11KeyboardLayout(X11Connection &connection);
    ~X11KeyboardLayout() override;

    QString charactersIgnoringModifiers(quint32 nativeKeycode, quint32 nativeModifiers, bool shift) override;

private:
    void load();
    void release();

    X11Connection &m_connection;
    // Loaded on first use and after every change of mapping, which the server announces in
    // bursts: one reload per burst.
    bool m_stale = true;
    X11Keyboard m_keyboard;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    xkb_state *m_state = nullptr;
};
