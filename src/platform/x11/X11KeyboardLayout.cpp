#include "platform/x11/X11KeyboardLayout.h"

#include "platform/x11/X11Connection.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// A core event's state carries the XKB group in these two bits.
constexpr int kGroupShift = 13;
constexpr quint32 kGroupBits = 0x3;

}  // namespace

X11KeyboardLayout::X11KeyboardLayout(X11Connection &connection)
    : m_connection(connection), m_keyboard(connection)
{
    connect(&m_connection, &X11Connection::keyboardMappingChanged, this, [this] { m_stale = true; });
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    release();
    if (m_context)
        xkb_context_unref(m_context);
}

void X11KeyboardLayout::release()
{
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_state = nullptr;
    m_keymap = nullptr;
}

void X11KeyboardLayout::load()
{
    m_stale = false;
    release();
    if (!m_connection.hasXkb() || !m_connection.isConnected())
        return;
    m_keyboard.reload();
    // The keymap comes whole from the server: no include paths and no names from the environment.
    if (!m_context)
        m_context = xkb_context_new(
            xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!m_context)
        return;
    xcb_connection_t *c = m_connection.xcb();
    const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0)
        return;
    m_keymap = xkb_x11_keymap_new_from_device(m_context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap)
        m_state = xkb_state_new(m_keymap);
}

QString X11KeyboardLayout::charactersIgnoringModifiers(quint32 nativeKeycode, quint32 nativeModifiers,
                                                       bool shift)
{
    if (m_stale)
        load();
    if (!m_state || nativeKeycode == 0 || !xkb_keycode_is_legal_x11(nativeKeycode))
        return QString();
    // The first eight modifier indices of a keymap read from the server are the core modifiers in
    // bit order, so core masks serve as they are.
    const xkb_mod_mask_t depressed = shift ? XCB_MOD_MASK_SHIFT : 0;
    const xkb_mod_mask_t locked = nativeModifiers & m_keyboard.numLockMask();
    const xkb_layout_index_t group = (nativeModifiers >> kGroupShift) & kGroupBits;
    xkb_state_update_mask(m_state, depressed, 0, locked, 0, 0, group);
    char text[64];
    const int length = xkb_state_key_get_utf8(m_state, nativeKeycode, text, sizeof text);
    if (length <= 0 || size_t(length) >= sizeof text)
        return QString();
    return QString::fromUtf8(text, length);
}
