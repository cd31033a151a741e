#pragma once

#include "platform/ModifierFlags.h"

#include <QList>

#include <xcb/xcb.h>

class X11Connection;

/// The server's keyboard mapping as far as we need it: where a keysym lives, and which modifier
/// bits stand for Alt, Super and NumLock on this keyboard. Call reload() when it changes.
class X11Keyboard
{
public:
    explicit X11Keyboard(X11Connection &connection);

    void reload();

    /// The keycodes that produce `keysym` on their first level; empty when none does.
    QList<xcb_keycode_t> keycodes(xcb_keysym_t keysym) const;

    uint16_t altMask() const { return m_altMask; }
    uint16_t superMask() const { return m_superMask; }
    uint16_t numLockMask() const { return m_numLockMask; }

    /// The device-independent flags of a core modifier state; NumLock never shows.
    ModifierFlags flags(uint16_t state) const;
    /// The core modifier bits for the flags; 0 for a flag this keyboard has no modifier for.
    uint16_t mask(ModifierFlags flags) const;

private:
    X11Connection &m_connection;
    xcb_keycode_t m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    QList<xcb_keysym_t> m_keysyms;
    uint16_t m_altMask = XCB_MOD_MASK_1;
    uint16_t m_superMask = XCB_MOD_MASK_4;
    uint16_t m_numLockMask = XCB_MOD_MASK_2;
};
