#include "platform/x11/X11Workspace.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdlib>
#include <memory>

namespace {

// openbox clears _NET_ACTIVE_WINDOW and sets the new window about half a millisecond later;
// a switch is judged only once the property has been still for this long.
constexpr int kSettleMs = 25;

}  // namespace

X11Workspace::X11Workspace(X11Connection &connection, QObject *parent)
    : Workspace(parent), m_connection(connection), m_clients(connection)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &X11Workspace::reportActivation);
    m_handlerId =
        m_connection.addEventHandler([this](const xcb_generic_event_t *event) { handleEvent(event); });
    m_connection.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);

    // Without a window manager only the top-level windows themselves hear of focus changes.
    xcb_connection_t *c = m_connection.xcb();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, m_connection.root()), nullptr), &std::free);
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0, n = xcb_query_tree_children_length(tree.get()); i < n; ++i)
            watchFocus(children[i]);
    }
    if (const auto frontmost = frontmostApplication())
        m_lastActivePid = frontmost->pid;
}

X11Workspace::~X11Workspace()
{
    m_connection.removeEventHandler(m_handlerId);
}

bool X11Workspace::isAvailable() const
{
    return m_connection.isConnected();
}

void X11Workspace::watchFocus(xcb_window_t window)
{
    // Unchecked: a window may be gone already, and the error only ends up in the log. The
    // connection flushes once the events at hand are handled.
    const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(m_connection.xcb(), window, XCB_CW_EVENT_MASK, &mask);
}

void X11Workspace::handleEvent(const xcb_generic_event_t *event)
{
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->window == m_connection.root() &&
                property->atom == m_connection.atom(X11Connection::netActiveWindow))
                m_settle.start();
            break;
        }
        case XCB_CREATE_NOTIFY: {
            const auto *create = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (create->parent == m_connection.root() && !create->override_redirect)
                watchFocus(create->window);
            break;
        }
        case XCB_FOCUS_IN: {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            // A keyboard grab (our own hot key among them) moves no focus between applications.
            if (focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED)
                m_settle.start();
            break;
        }
        default:
            break;
    }
}

void X11Workspace::reportActivation()
{
    const std::optional<RunningApplication> frontmost = frontmostApplication();
    if (!frontmost) {
        m_lastActivePid = 0;
        return;
    }
    // Moving between windows of one application activates nothing.
    if (frontmost->pid == m_lastActivePid)
        return;
    m_lastActivePid = frontmost->pid;
    emit applicationActivated(*frontmost);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const
{
    if (!isAvailable())
        return std::nullopt;
    const xcb_window_t window = m_clients.activeWindow();
    if (window == XCB_NONE)
        return std::nullopt;
    const QList<X11Clients::ClientInfo> infos = m_clients.describe({window});
    if (infos.isEmpty() || infos.first().pid <= 0)
        return std::nullopt;
    const X11Clients::ClientInfo &info = infos.first();
    return RunningApplication{nameFor(info), info.pid, info.regular};
}

QList<RunningApplication> X11Workspace::runningApplications() const
{
    QList<RunningApplication> result;
    if (!isAvailable())
        return result;
    const QList<X11Clients::ClientInfo> infos = m_clients.describe(m_clients.clientWindows());
    // One application per process, in the order of its first window; found by hash, as a desktop
    // may hold thousands of windows.
    QHash<qint32, qsizetype> indexOfPid;
    for (const X11Clients::ClientInfo &info : infos) {
        if (info.pid <= 0)
            continue;
        const auto known = indexOfPid.constFind(info.pid);
        if (known == indexOfPid.cend()) {
            indexOfPid.insert(info.pid, result.size());
            result.append(RunningApplication{nameFor(info), info.pid, info.regular});
            continue;
        }
        RunningApplication &application = result[*known];
        application.regular = application.regular || info.regular;
        if (application.name.isEmpty())
            application.name = nameFor(info);
    }
    return result;
}

qint32 X11Workspace::ownPid() const
{
    return qint32(QCoreApplication::applicationPid());
}

QString X11Workspace::nameFor(const X11Clients::ClientInfo &info) const
{
    if (!info.windowClass)
        return {};
    const X11Clients::WindowClass &windowClass = *info.windowClass;
    if (const auto name = m_entries.nameForWindowClass(windowClass.instance, windowClass.className))
        return *name;
    return windowClass.className.isEmpty() ? windowClass.instance : windowClass.className;
}
