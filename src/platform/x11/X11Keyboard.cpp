/*
 * Copies the server's keycode table and modifier map, then answers lookups from that copy without
 * asking the server again. reload() finds the bits for Alt, Super and NumLock through the keysyms
 * of the keys bound to Mod1 to Mod5. flags() and mask() translate through those bits, so their
 * answers, like those of keycodes(), are only as current as the last reload().
 */
#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb, kSuperR = 0xffec, kNumLock = 0xff7f;

}  // namespace

X11Keyboard::X11Keyboard(X11Connection &connection) : m_connection(connection)
{
    reload();
}

void X11Keyboard::reload()
{
    xcb_connection_t *c = m_connection.xcb();
    const xcb_setup_t *setup = xcb_get_setup(c);
    m_minKeycode = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 give 248, which fits the uint8_t of the request.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Both requests go out before either reply is awaited, so they share one round trip.
    auto keyboardCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count));
    auto modifierCookie = xcb_get_modifier_mapping(c);

    XcbReply<xcb_get_keyboard_mapping_reply_t> keyboard(
        xcb_get_keyboard_mapping_reply(c, keyboardCookie, nullptr));
    // Emptied first so that a failed reply leaves no old table behind: keycodes() then finds
    // nothing, while the masks keep their previous values.
    m_keysyms.clear();
    m_keysymsPerKeycode = 0;
    if (keyboard) {
        m_keysymsPerKeycode = keyboard->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(keyboard.get());
        m_keysyms = QList<xcb_keysym_t>(keysyms, keysyms + length);
    }

    XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, modifierCookie, nullptr));
    if (!modifiers || m_keysymsPerKeycode == 0)
        return;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    uint16_t alt = 0, super = 0, numLock = 0;
    // Shift, Lock and Control are fixed; Mod1 to Mod5 are whatever the keymap puts there.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const uint16_t bit = uint16_t(1u << modifier);
        for (int k = 0; k < perModifier; ++k) {
            // Each modifier has a row of perModifier codes: with 4 per row, Mod4 (index 6) starts
            // at 24. Unused slots hold 0 and are skipped below.
            const xcb_keycode_t code = codes[modifier * perModifier + k];
            if (code < m_minKeycode)
                continue;
            // With a minimum of 8 and 7 keysyms per keycode, keycode 64 starts at (64 - 8) * 7 =
            // 392.
            const int base = (code - m_minKeycode) * m_keysymsPerKeycode;
            for (int level = 0; level < m_keysymsPerKeycode && base + level < m_keysyms.size(); ++level) {
                const xcb_keysym_t sym = m_keysyms[base + level];
                if (!alt && (sym == kAltL || sym == kAltR))
                    alt = bit;
                if (!super && (sym == kSuperL || sym == kSuperR))
                    super = bit;
                if (!numLock && sym == kNumLock)
                    numLock = bit;
            }
        }
    }
    m_altMask = alt ? alt : uint16_t(XCB_MOD_MASK_1);
    m_superMask = super ? super : uint16_t(XCB_MOD_MASK_4);
    m_numLockMask = numLock ? numLock : uint16_t(XCB_MOD_MASK_2);
}

QList<xcb_keycode_t> X11Keyboard::keycodes(xcb_keysym_t keysym) const
{
    QList<xcb_keycode_t> result;
    if (m_keysymsPerKeycode == 0)
        return result;
    const int count = int(m_keysyms.size()) / m_keysymsPerKeycode;
    // Levels are the outer loop, so a key that gives the keysym at a lower level shuts out those
    // that need a higher one. Within the winning level every matching keycode is returned.
    for (int level = 0; level < m_keysymsPerKeycode && result.isEmpty(); ++level) {
        for (int i = 0; i < count; ++i) {
            if (m_keysyms[i * m_keysymsPerKeycode + level] == keysym)
                result.append(xcb_keycode_t(m_minKeycode + i));
        }
    }
    return result;
}

ModifierFlags X11Keyboard::flags(uint16_t state) const
{
    ModifierFlags result;
    if (state & XCB_MOD_MASK_SHIFT)
        result |= ModifierFlag::shift;
    if (state & XCB_MOD_MASK_LOCK)
        result |= ModifierFlag::capsLock;
    if (state & XCB_MOD_MASK_CONTROL)
        result |= ModifierFlag::control;
    if (state & m_altMask)
        result |= ModifierFlag::option;
    if (state & m_superMask)
        result |= ModifierFlag::command;
    return result;
}

// The reverse of flags(): with Super on Mod4, control and command give 0x04 | 0x40 = 0x44.
uint16_t X11Keyboard::mask(ModifierFlags flags) const
{
    uint16_t result = 0;
    if (flags & ModifierFlag::shift)
        result |= XCB_MOD_MASK_SHIFT;
    if (flags & ModifierFlag::capsLock)
        result |= XCB_MOD_MASK_LOCK;
    if (flags & ModifierFlag::control)
        result |= XCB_MOD_MASK_CONTROL;
    if (flags & ModifierFlag::option)
        result |= m_altMask;
    if (flags & ModifierFlag::command)
        result |= m_superMask;
    return result;
}
