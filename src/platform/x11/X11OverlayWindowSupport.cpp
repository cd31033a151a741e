#include "platform/x11/X11OverlayWindowSupport.h"

#include "platform/x11/X11WindowQueries.h"
#include "platform/x11/XcbReply.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcOverlayWindow, "kavrino.platform.overlaywindow")

namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
// Source indication of a client message: a normal application.
constexpr uint32_t kSourceApplication = 1;

}  // namespace

using X11WindowQueries::internAtom;

struct X11OverlayWindowSupport::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t netWmDesktop = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeNotification = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 4> overlayStates{};
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t compositorSelection = XCB_ATOM_NONE;

    xcb_window_t activeWindow() const
    {
        xcb_generic_error_t *error = nullptr;
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, netActiveWindow, XCB_ATOM_WINDOW, 0, 1),
            &error));
        std::free(error);
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) >= 4)
            return *static_cast<xcb_window_t *>(xcb_get_property_value(reply.get()));
        // Without a window manager there is no active window; the input focus stands in.
        XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error));
        std::free(error);
        if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root)
            return XCB_WINDOW_NONE;
        return focus->focus;
    }
};

std::unique_ptr<X11OverlayWindowSupport> X11OverlayWindowSupport::create()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    auto d = std::make_unique<Private>();
    d->connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(d->connection);
    // Qt opens the default screen of $DISPLAY; the compositor selection is per screen.
    int screenNumber = 0;
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    if (dot > display.lastIndexOf(':'))
        screenNumber = display.mid(dot + 1).toInt();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem > 1; ++i)
        xcb_screen_next(&it);
    if (!it.data)
        return nullptr;
    d->root = it.data->root;
    d->netWmDesktop = internAtom(d->connection, "_NET_WM_DESKTOP");
    d->netWmWindowType = internAtom(d->connection, "_NET_WM_WINDOW_TYPE");
    d->netWmWindowTypeNotification = internAtom(d->connection, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    d->netWmState = internAtom(d->connection, "_NET_WM_STATE");
    d->overlayStates = {internAtom(d->connection, "_NET_WM_STATE_ABOVE"),
                        internAtom(d->connection, "_NET_WM_STATE_STICKY"),
                        internAtom(d->connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                        internAtom(d->connection, "_NET_WM_STATE_SKIP_PAGER")};
    d->netActiveWindow = internAtom(d->connection, "_NET_ACTIVE_WINDOW");
    d->compositorSelection =
        internAtom(d->connection, QByteArray("_NET_WM_CM_S" + QByteArray::number(screenNumber)).constData());
    return std::unique_ptr<X11OverlayWindowSupport>(new X11OverlayWindowSupport(std::move(d)));
}

X11OverlayWindowSupport::X11OverlayWindowSupport(std::unique_ptr<Private> p) : d(std::move(p))
{}

X11OverlayWindowSupport::~X11OverlayWindowSupport() = default;

void X11OverlayWindowSupport::prepareToShow(QWindow &window)
{
    const auto id = xcb_window_t(window.winId());
    if (window.isVisible()) {
        // A mapped window's state belongs to the manager: it has to be asked.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = d->netWmDesktop;
        message.data.data32[0] = kAllDesktops;
        message.data.data32[1] = kSourceApplication;
        xcb_send_event(d->connection, 0, d->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(d->connection);
        return;
    }

    // An unmapped window carries its wishes as properties, read when the manager maps it; on
    // Qt's own connection they reach the server ahead of Qt's map request, and Qt keeps these
    // states when it adds its own. The managers differ in what they heed: openbox and icewm the
    // desktop (not STICKY before the map), xfwm4 STICKY (it hides a window whose desktop said all
    // before the map). A notification takes no focus and is no transient, which KWin would keep
    // on the current desktop alone.
    const uint32_t desktop = kAllDesktops;
    const xcb_atom_t type = d->netWmWindowTypeNotification;
    const xcb_void_cookie_t cookies[] = {
        xcb_change_property_checked(d->connection, XCB_PROP_MODE_REPLACE, id, d->netWmWindowType,
                                    XCB_ATOM_ATOM, 32, 1, &type),
        xcb_change_property_checked(d->connection, XCB_PROP_MODE_REPLACE, id, d->netWmDesktop,
                                    XCB_ATOM_CARDINAL, 32, 1, &desktop),
        xcb_change_property_checked(d->connection, XCB_PROP_MODE_REPLACE, id, d->netWmState, XCB_ATOM_ATOM,
                                    32, uint32_t(d->overlayStates.size()), d->overlayStates.data()),
    };
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(d->connection, cookie)) {
            qCWarning(lcOverlayWindow) << "setting up the overlay window failed, error" << error->error_code;
            std::free(error);
        }
    }
}

QScreen *X11OverlayWindowSupport::activeWindowScreen() const
{
    const xcb_window_t window = d->activeWindow();
    if (window == XCB_WINDOW_NONE)
        return nullptr;
    xcb_generic_error_t *error = nullptr;
    const auto geometryCookie = xcb_get_geometry(d->connection, window);
    const auto originCookie = xcb_translate_coordinates(d->connection, window, d->root, 0, 0);
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(d->connection, geometryCookie, &error));
    std::free(error);
    error = nullptr;
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(d->connection, originCookie, &error));
    std::free(error);
    if (!geometry || !origin)
        return nullptr;
    const QRect nativeRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

    // Qt keeps each screen's origin and scales its size, so a screen's native area is its
    // logical origin with its size times its pixel ratio.
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const QRect native(logical.topLeft(), logical.size() * screen->devicePixelRatio());
        if (native.contains(nativeRect.center()))
            return screen;
        const QRect overlap = native.intersected(nativeRect);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

bool X11OverlayWindowSupport::isCompositing() const
{
    if (d->compositorSelection == XCB_ATOM_NONE)
        return false;
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        d->connection, xcb_get_selection_owner(d->connection, d->compositorSelection), &error));
    std::free(error);
    return reply && reply->owner != XCB_WINDOW_NONE;
}
