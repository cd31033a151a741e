#include "platform/x11/X11HotKeyRegistrar.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/XcbReply.h"
#include "platform/x11/XcbXkb.h"

#include <QChar>

#include <cstdlib>
#include <memory>

namespace {

/// Qt's codes of the printable Latin-1 keys are their upper-case characters; X names the key by
/// its unshifted (lower-case) character.
std::optional<xcb_keysym_t> keysymFor(Qt::Key key)
{
    const int code = int(key);
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff))
        return xcb_keysym_t(QChar(char16_t(code)).toLower().unicode());
    return std::nullopt;
}

}  // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(X11Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_keyboard(connection)
{
    m_handlerId =
        m_connection.addEventHandler([this](const xcb_generic_event_t *event) { handleEvent(event); });
    connect(&m_connection, &X11Connection::keyboardMappingChanged, this, &X11HotKeyRegistrar::regrabAll);
    if (m_connection.hasXkb()) {
        // Held keys then repeat as presses only, so a repeat is told from a new press.
        xcb_connection_t *c = m_connection.xcb();
        const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        XcbReply<xcb_xkb_per_client_flags_reply_t> reply(xcb_xkb_per_client_flags_reply(
            c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    }
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    m_connection.removeEventHandler(m_handlerId);
    for (HotKey &hotKey : m_hotKeys)
        ungrab(hotKey);
    if (m_connection.isConnected())
        xcb_flush(m_connection.xcb());
}

bool X11HotKeyRegistrar::isAvailable() const
{
    return m_connection.isConnected();
}

HotKeyRegistrar::Result X11HotKeyRegistrar::registerHotKey(Qt::Key key, ModifierFlags modifiers,
                                                           std::function<void()> onPressed)
{
    if (!isAvailable())
        return Result::unavailable;
    const std::optional<xcb_keysym_t> keysym = keysymFor(key);
    if (!keysym)
        return Result::refused;
    HotKey hotKey{*keysym, modifiers, std::move(onPressed), {}, {}, 0, false};
    if (!grab(hotKey))
        return Result::refused;
    m_hotKeys.append(std::move(hotKey));
    return Result::registered;
}

QList<uint16_t> X11HotKeyRegistrar::lockVariants(uint16_t mask) const
{
    QList<uint16_t> variants;
    for (const uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), m_keyboard.numLockMask(),
                                 uint16_t(XCB_MOD_MASK_LOCK | m_keyboard.numLockMask())}) {
        const uint16_t variant = mask | locks;
        if (!variants.contains(variant))
            variants.append(variant);
    }
    return variants;
}

bool X11HotKeyRegistrar::grab(HotKey &hotKey)
{
    const QList<xcb_keycode_t> keycodes = m_keyboard.keycodes(hotKey.keysym);
    if (keycodes.isEmpty())
        return false;
    const uint16_t mask = m_keyboard.mask(hotKey.modifiers);
    const QList<uint16_t> variants = lockVariants(mask);
    xcb_connection_t *c = m_connection.xcb();
    // Sent together, checked together: one round trip for all variants.
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes) {
        for (const uint16_t variant : variants)
            cookies.append(xcb_grab_key_checked(c, 0, m_connection.root(), variant, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool granted = true;
    for (const xcb_void_cookie_t cookie : cookies)
        granted = m_connection.check(cookie, "grabbing a hot key") && granted;
    hotKey.keycodes = keycodes;
    hotKey.variants = variants;
    hotKey.mask = mask;
    if (!granted) {
        // Another client owns at least one variant: take none, so the key doesn't work only
        // in some lock states.
        ungrab(hotKey);
        return false;
    }
    return true;
}

void X11HotKeyRegistrar::ungrab(HotKey &hotKey)
{
    if (m_connection.isConnected()) {
        // Releases only our own grabs; another client's grab of the same keys stays.
        for (const xcb_keycode_t keycode : std::as_const(hotKey.keycodes)) {
            for (const uint16_t variant : std::as_const(hotKey.variants))
                xcb_ungrab_key(m_connection.xcb(), keycode, m_connection.root(), variant);
        }
    }
    hotKey.keycodes.clear();
    hotKey.variants.clear();
    hotKey.down = false;
}

void X11HotKeyRegistrar::regrabAll()
{
    m_keyboard.reload();
    // The keycodes may have moved; a key lost to another client meanwhile stays lost quietly.
    for (HotKey &hotKey : m_hotKeys) {
        ungrab(hotKey);
        grab(hotKey);
    }
}

void X11HotKeyRegistrar::handleEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const uint16_t locks = XCB_MOD_MASK_LOCK | m_keyboard.numLockMask();
    const uint16_t state = key->state & 0xff & ~locks;
    for (qsizetype i = 0; i < m_hotKeys.size(); ++i) {
        HotKey &hotKey = m_hotKeys[i];
        if (!hotKey.keycodes.contains(key->detail))
            continue;
        if (type == XCB_KEY_RELEASE) {
            hotKey.down = false;
            continue;
        }
        if (state != hotKey.mask || hotKey.down)
            continue;
        hotKey.down = true;
        // The handler may register another key and move the list: call a copy.
        const std::function<void()> onPressed = hotKey.onPressed;
        onPressed();
        return;
    }
}
