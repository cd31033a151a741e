/*
 * Speaks AT-SPI over libatspi's D-Bus connection. A Batch sends its calls as they are added,
 * wait() collects the answers until one common deadline, and each Reply is then read through the
 * index its call was given. A call that can't be sent or fails leaves an empty Reply, which
 * decodes to none or an empty list. A destination that doesn't answer in time is marked hung, and
 * further calls to it are skipped for a while. Reports of objects being shown or hidden come
 * through a filter on the same connection, which runs whenever messages are dispatched, so also
 * within wait().
 */
#include "platform/atspi/AtspiBus.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kAccessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char *kActionInterface = "org.a11y.atspi.Action";
constexpr const char *kComponentInterface = "org.a11y.atspi.Component";
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char *kRegistryBus = "org.a11y.atspi.Registry";
constexpr const char *kRegistryPath = "/org/a11y/atspi/registry";
constexpr const char *kRegistryInterface = "org.a11y.atspi.Registry";
constexpr const char *kObjectEventInterface = "org.a11y.atspi.Event.Object";
constexpr const char *kShowingEvent = "object:state-changed:showing";
constexpr const char *kShowingRule =
    "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged',arg0='showing'";
// The path AT-SPI uses in a reference that stands for no object.
constexpr const char *kNullPath = "/org/a11y/atspi/null";
// A constant with an address, because dbus_message_append_args() takes pointers to the values.
constexpr dbus_uint32_t kScreenCoordinates = 0;
// Long enough for an application that is merely busy to be asked again soon after.
constexpr std::chrono::seconds kHungFor{5};

// Gives null for a malformed name or path, which libdbus would treat as a programming error. Both
// can come from another application's reply, so they are checked here. Batch::add() accepts the
// null and records an empty reply.
DBusMessage *methodCall(const QByteArray &destination, const QByteArray &path, const char *interface,
                        const char *method)
{
    if (destination.isEmpty() || path.isEmpty() ||
        !dbus_validate_bus_name(destination.constData(), nullptr) ||
        !dbus_validate_path(path.constData(), nullptr))
        return nullptr;
    return dbus_message_new_method_call(destination.constData(), path.constData(), interface, method);
}

// The decoders compare the whole signature first, so that they can then step through the arguments
// without checking for missing ones.
bool hasSignature(DBusMessage *message, const char *signature)
{
    return message && std::strcmp(dbus_message_get_signature(message), signature) == 0;
}

// Expects the iterator on a (bus name, object path) struct. The strings it finds belong to the
// message, so they are copied into the result, which may outlive it.
std::optional<AtspiObjectRef> objectFrom(DBusMessageIter *structIter)
{
    if (dbus_message_iter_get_arg_type(structIter) != DBUS_TYPE_STRUCT)
        return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(structIter, &fields);
    if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING)
        return std::nullopt;
    const char *bus = nullptr;
    dbus_message_iter_get_basic(&fields, &bus);
    if (!dbus_message_iter_next(&fields) || dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_OBJECT_PATH)
        return std::nullopt;
    const char *path = nullptr;
    dbus_message_iter_get_basic(&fields, &path);
    return AtspiObjectRef{QByteArray(bus), QByteArray(path)};
}

/// Registers or deregisters our wish for the reports of showing objects; no reply is awaited.
void askRegistry(DBusConnection *connection, const char *method)
{
    if (DBusMessage *call = methodCall(kRegistryBus, kRegistryPath, kRegistryInterface, method)) {
        dbus_message_append_args(call, DBUS_TYPE_STRING, &kShowingEvent, DBUS_TYPE_INVALID);
        dbus_message_set_no_reply(call, TRUE);
        dbus_connection_send(connection, call, nullptr);
        dbus_message_unref(call);
    }
    // Writes the queue out now, since nothing waits for a reply that would do so.
    dbus_connection_flush(connection);
}

/// Enters the variant of a Properties.Get reply when it holds the given type.
bool enterVariant(DBusMessage *message, int type, DBusMessageIter *value)
{
    if (!hasSignature(message, "v"))
        return false;
    DBusMessageIter iter;
    dbus_message_iter_init(message, &iter);
    dbus_message_iter_recurse(&iter, value);
    return dbus_message_iter_get_arg_type(value) == type;
}

// Refuses a text that is too long instead of cutting it, which could split a UTF-8 character. With
// a limit of 10 bytes, at most 11 are looked at: a length of 10 passes, 11 gives none.
std::optional<QString> boundedText(const char *text, qsizetype maxBytes)
{
    if (!text)
        return QString();
    // Looks no further than one byte past the limit.
    const size_t length =
        qstrnlen(text, size_t(std::min<qsizetype>(maxBytes, AtspiBus::Reply::kAnyLength - 1)) + 1);
    if (qsizetype(length) > maxBytes)
        return std::nullopt;
    return QString::fromUtf8(text, qsizetype(length));
}

}  // namespace

bool AtspiObjectRef::isNull() const
{
    return bus.isEmpty() || path.isEmpty() || path == kNullPath;
}

AtspiBus::AtspiBus(std::chrono::milliseconds callTimeout) : m_callTimeout(callTimeout)
{}

// The libdbus filter for the reports. It runs inside dispatching, with the AtspiBus that
// startReports() passed as data, so the callback is called on the dispatching thread, possibly in
// the middle of a Batch::wait().
struct AtspiBus::Filter
{
    static DBusHandlerResult handle(DBusConnection *, DBusMessage *message, void *data)
    {
        auto *bus = static_cast<AtspiBus *>(data);
        if (!bus->m_showingChanged || !dbus_message_is_signal(message, kObjectEventInterface, "StateChanged"))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        const char *kind = nullptr;
        dbus_int32_t showing = 0;
        DBusMessageIter iter;
        if (!dbus_message_iter_init(message, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        dbus_message_iter_get_basic(&iter, &kind);
        // The signal carries the name of the state and then 1 or 0. The match rule asks for
        // "showing" only, but other users of the connection may have added rules of their own, so
        // the name is checked again.
        if (std::strcmp(kind, "showing") != 0 || !dbus_message_iter_next(&iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_INT32)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        dbus_message_iter_get_basic(&iter, &showing);
        const char *sender = dbus_message_get_sender(message);
        const char *path = dbus_message_get_path(message);
        if (!sender || !path)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        // The signal names its object only through its sender and path; together they make the
        // same kind of reference that the calls return.
        const AtspiObjectRef object{QByteArray(sender), QByteArray(path)};
        if (!object.isNull() && !bus->m_refused.contains(object.bus))
            bus->m_showingChanged(object, showing != 0);
        // Others on libatspi's connection may want it too.
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
};

// The connection belongs to libatspi, which keeps it for the process's lifetime: only what was
// added to it goes.
AtspiBus::~AtspiBus()
{
    stopReports();
}

// Called before each send, so it returns early while the connection lives. After a loss it asks
// libatspi for a connection again.
bool AtspiBus::connect()
{
    if (m_connection && dbus_connection_get_is_connected(m_connection))
        return true;
    m_connection = atspi_get_a11y_bus();
    if (!m_connection)
        return false;
    // A lost bus must fail the reads, not end the process.
    dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    // Filter and match rule belong to one connection: when it has changed, they are taken off the
    // old one and set up on the new.
    if (m_showingChanged && m_reporting != m_connection) {
        stopReports();
        startReports();
    }
    return dbus_connection_get_is_connected(m_connection);
}

void AtspiBus::followShowing(ShowingChanged changed)
{
    // Set before connect(), which may start the reports itself. On a first call without a
    // connection it does, and m_reporting then equals m_connection, so that the test below doesn't
    // add the filter a second time. Replacing one callback with another leaves the registration as
    // it is.
    m_showingChanged = std::move(changed);
    if (!m_showingChanged)
        stopReports();
    else if (connect() && m_reporting != m_connection)
        startReports();
}

void AtspiBus::startReports()
{
    if (!m_connection)
        return;
    // When this fails, m_reporting stays unset, so a later followShowing() tries again.
    if (!dbus_connection_add_filter(m_connection, &Filter::handle, this, nullptr))
        return;
    m_reporting = m_connection;
    // Without an error to fill, neither call waits for the bus.
    dbus_bus_add_match(m_connection, kShowingRule, nullptr);
    askRegistry(m_connection, "RegisterEvent");
}

void AtspiBus::stopReports()
{
    // Cleared first, so that a second call does nothing. The connection remembered here may differ
    // from m_connection, and it is the one that has the filter.
    DBusConnection *connection = std::exchange(m_reporting, nullptr);
    if (!connection)
        return;
    // libdbus finds the filter by function and data together, so both must be the ones given to
    // startReports().
    dbus_connection_remove_filter(connection, &Filter::handle, this);
    // On a lost connection there is nobody to tell about the rule or the event.
    if (!dbus_connection_get_is_connected(connection))
        return;
    dbus_bus_remove_match(connection, kShowingRule, nullptr);
    askRegistry(connection, "DeregisterEvent");
}

QString AtspiBus::roleName(quint32 role)
{
    // The name is allocated by libatspi and has to be released with g_free(), which accepts null.
    gchar *name = atspi_role_get_name(AtspiRole(role));
    const QString result = QString::fromUtf8(name ? name : "");
    g_free(name);
    return result;
}

// Forgets an expired mark when asked about it, so that the next call to that application is sent
// again.
bool AtspiBus::isHung(const QByteArray &busName)
{
    const auto found = m_hungUntil.constFind(busName);
    if (found == m_hungUntil.cend())
        return false;
    if (std::chrono::steady_clock::now() < *found)
        return true;
    m_hungUntil.erase(found);
    return false;
}

void AtspiBus::markHung(const QByteArray &busName)
{
    // Replaces an earlier mark, so the five seconds start anew each time.
    m_hungUntil.insert(busName, std::chrono::steady_clock::now() + kHungFor);
}

void AtspiBus::drain()
{
    // Late replies and stray messages are let go; reports of showing objects reach the filter.
    if (!m_connection)
        return;
    // Dispatches only what has been read from the socket already, so this never waits for the bus.
    while (dbus_connection_dispatch(m_connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

// The source is left null, so that the one reference to the message is released once.
AtspiBus::Reply::Reply(Reply &&other) noexcept : m_message(std::exchange(other.m_message, nullptr))
{}

AtspiBus::Reply &AtspiBus::Reply::operator=(Reply &&other) noexcept
{
    if (this != &other) {
        if (m_message)
            dbus_message_unref(m_message);
        m_message = std::exchange(other.m_message, nullptr);
    }
    return *this;
}

AtspiBus::Reply::~Reply()
{
    if (m_message)
        dbus_message_unref(m_message);
}

std::optional<quint32> AtspiBus::Reply::uint32() const
{
    if (!hasSignature(m_message, "u"))
        return std::nullopt;
    dbus_uint32_t value = 0;
    // The signature has been checked, so this can't fail on a type and needs no error to fill.
    dbus_message_get_args(m_message, nullptr, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID);
    return value;
}

std::optional<QString> AtspiBus::Reply::string(qsizetype maxBytes) const
{
    if (!hasSignature(m_message, "s"))
        return std::nullopt;
    const char *value = nullptr;
    dbus_message_get_args(m_message, nullptr, DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID);
    return boundedText(value, maxBytes);
}

std::optional<AtspiObjectRef> AtspiBus::Reply::object() const
{
    if (!hasSignature(m_message, "(so)"))
        return std::nullopt;
    DBusMessageIter iter;
    dbus_message_iter_init(m_message, &iter);
    return objectFrom(&iter);
}

// Gives the same empty list for a failed call as for an object without children; a caller can't
// tell them apart from this.
QList<AtspiObjectRef> AtspiBus::Reply::objects() const
{
    QList<AtspiObjectRef> result;
    if (!hasSignature(m_message, "a(so)"))
        return result;
    DBusMessageIter iter;
    dbus_message_iter_init(m_message, &iter);
    DBusMessageIter elements;
    dbus_message_iter_recurse(&iter, &elements);
    while (dbus_message_iter_get_arg_type(&elements) == DBUS_TYPE_STRUCT) {
        if (const std::optional<AtspiObjectRef> object = objectFrom(&elements))
            result.append(*object);
        dbus_message_iter_next(&elements);
    }
    return result;
}

QStringList AtspiBus::Reply::strings() const
{
    QStringList result;
    if (!hasSignature(m_message, "as"))
        return result;
    DBusMessageIter iter;
    dbus_message_iter_init(m_message, &iter);
    DBusMessageIter elements;
    dbus_message_iter_recurse(&iter, &elements);
    while (dbus_message_iter_get_arg_type(&elements) == DBUS_TYPE_STRING) {
        const char *value = nullptr;
        dbus_message_iter_get_basic(&elements, &value);
        result.append(QString::fromUtf8(value));
        dbus_message_iter_next(&elements);
    }
    return result;
}

// AT-SPI sends the state set as 32-bit words, the low one first. The words 0x100 and 0x2 give a
// mask with bits 8 and 33 set. A missing word leaves its bits clear, and words after the second
// are ignored.
std::optional<quint64> AtspiBus::Reply::states() const
{
    if (!hasSignature(m_message, "au"))
        return std::nullopt;
    DBusMessageIter iter;
    dbus_message_iter_init(m_message, &iter);
    DBusMessageIter elements;
    dbus_message_iter_recurse(&iter, &elements);
    quint64 mask = 0;
    for (int word = 0; word < 2 && dbus_message_iter_get_arg_type(&elements) == DBUS_TYPE_UINT32; ++word) {
        dbus_uint32_t value = 0;
        dbus_message_iter_get_basic(&elements, &value);
        // Widened before shifting, because shifting a 32-bit value by 32 is undefined.
        mask |= quint64(value) << (32 * word);
        dbus_message_iter_next(&elements);
    }
    return mask;
}

std::optional<QRect> AtspiBus::Reply::rect() const
{
    if (!hasSignature(m_message, "(iiii)"))
        return std::nullopt;
    DBusMessageIter iter;
    dbus_message_iter_init(m_message, &iter);
    DBusMessageIter fields;
    dbus_message_iter_recurse(&iter, &fields);
    dbus_int32_t values[4] = {};
    // The signature promises exactly four integers, so none is checked; they are x, y, width and
    // height.
    for (dbus_int32_t &value : values) {
        dbus_message_iter_get_basic(&fields, &value);
        dbus_message_iter_next(&fields);
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

std::optional<QString> AtspiBus::Reply::variantString(qsizetype maxBytes) const
{
    DBusMessageIter value;
    if (!enterVariant(m_message, DBUS_TYPE_STRING, &value))
        return std::nullopt;
    const char *text = nullptr;
    dbus_message_iter_get_basic(&value, &text);
    return boundedText(text, maxBytes);
}

std::optional<qint32> AtspiBus::Reply::variantInt32() const
{
    DBusMessageIter value;
    if (!enterVariant(m_message, DBUS_TYPE_INT32, &value))
        return std::nullopt;
    dbus_int32_t number = 0;
    dbus_message_iter_get_basic(&value, &number);
    return number;
}

std::optional<AtspiObjectRef> AtspiBus::Reply::variantObject() const
{
    DBusMessageIter value;
    if (!enterVariant(m_message, DBUS_TYPE_STRUCT, &value))
        return std::nullopt;
    // So far only the outer type is known to be a struct; objectFrom() checks the fields.
    return objectFrom(&value);
}

// Drops the calls that were sent but not waited for. After wait() the entries are null and nothing
// is left to do.
AtspiBus::Batch::~Batch()
{
    for (DBusPendingCall *pending : m_pending) {
        if (pending) {
            dbus_pending_call_cancel(pending);
            dbus_pending_call_unref(pending);
        }
    }
}

// Takes over the caller's reference to the message. It adds exactly one entry to each of the three
// lists even when nothing is sent, so the returned index stays valid and the lists stay in step:
// the third call gets 2 whether or not the first two went out.
int AtspiBus::Batch::add(DBusMessage *message)
{
    DBusPendingCall *pending = nullptr;
    QByteArray destination;
    if (message) {
        // Copied, because the message that holds the name is released below.
        destination = QByteArray(dbus_message_get_destination(message));
        if (m_bus.connect() && !m_bus.isHung(destination) && !m_bus.m_refused.contains(destination)) {
            // Can succeed and still leave pending null, when the connection has been lost.
            if (!dbus_connection_send_with_reply(m_bus.m_connection, message, &pending,
                                                 int(m_bus.m_callTimeout.count())))
                pending = nullptr;
            // The time of the first call sent sets the deadline for the whole batch, so calls
            // added much later have less time to be answered.
            if (pending && !m_sentAny) {
                m_sentAt = std::chrono::steady_clock::now();
                m_sentAny = true;
            }
        }
        dbus_message_unref(message);
    }
    m_pending.push_back(pending);
    m_destinations.push_back(destination);
    m_replies.emplace_back();
    return int(m_replies.size()) - 1;
}

int AtspiBus::Batch::property(const AtspiObjectRef &object, const char *interface, const char *name)
{
    DBusMessage *message = methodCall(object.bus, object.path, kPropertiesInterface, "Get");
    // The arguments are the addresses of the two char pointers, as libdbus wants for strings.
    if (message)
        dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                 DBUS_TYPE_INVALID);
    return add(message);
}

int AtspiBus::Batch::children(const AtspiObjectRef &object)
{
    return add(methodCall(object.bus, object.path, kAccessibleInterface, "GetChildren"));
}

int AtspiBus::Batch::role(const AtspiObjectRef &object)
{
    return add(methodCall(object.bus, object.path, kAccessibleInterface, "GetRole"));
}

int AtspiBus::Batch::state(const AtspiObjectRef &object)
{
    return add(methodCall(object.bus, object.path, kAccessibleInterface, "GetState"));
}

int AtspiBus::Batch::interfaces(const AtspiObjectRef &object)
{
    return add(methodCall(object.bus, object.path, kAccessibleInterface, "GetInterfaces"));
}

int AtspiBus::Batch::name(const AtspiObjectRef &object)
{
    return property(object, kAccessibleInterface, "Name");
}

int AtspiBus::Batch::childCount(const AtspiObjectRef &object)
{
    return property(object, kAccessibleInterface, "ChildCount");
}

int AtspiBus::Batch::parent(const AtspiObjectRef &object)
{
    return property(object, kAccessibleInterface, "Parent");
}

int AtspiBus::Batch::keyBinding(const AtspiObjectRef &object)
{
    DBusMessage *message = methodCall(object.bus, object.path, kActionInterface, "GetKeyBinding");
    // Asks for the binding of the first action only.
    const dbus_int32_t index = 0;
    if (message)
        dbus_message_append_args(message, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID);
    return add(message);
}

int AtspiBus::Batch::accessibleAtPoint(const AtspiObjectRef &object, QPoint screenPoint)
{
    DBusMessage *message = methodCall(object.bus, object.path, kComponentInterface, "GetAccessibleAtPoint");
    const dbus_int32_t x = screenPoint.x();
    const dbus_int32_t y = screenPoint.y();
    if (message)
        dbus_message_append_args(message, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32,
                                 &kScreenCoordinates, DBUS_TYPE_INVALID);
    return add(message);
}

int AtspiBus::Batch::extents(const AtspiObjectRef &object)
{
    DBusMessage *message = methodCall(object.bus, object.path, kComponentInterface, "GetExtents");
    if (message)
        dbus_message_append_args(message, DBUS_TYPE_UINT32, &kScreenCoordinates, DBUS_TYPE_INVALID);
    return add(message);
}

int AtspiBus::Batch::applications()
{
    // The registry's root object has the running accessible applications as its children.
    return add(methodCall(kRegistryBus, kRootPath, kAccessibleInterface, "GetChildren"));
}

// Asks the bus daemon, not the application, so a hung application doesn't delay the answer.
int AtspiBus::Batch::processId(const QByteArray &busName)
{
    DBusMessage *message =
        methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
    const char *name = busName.constData();
    if (message && dbus_validate_bus_name(name, nullptr))
        dbus_message_append_args(message, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    else if (message) {
        // An invalid name is not sent. The message is released here, and add() gets null to keep
        // its place in the batch.
        dbus_message_unref(message);
        message = nullptr;
    }
    return add(message);
}

void AtspiBus::Batch::wait()
{
    DBusConnection *connection = m_bus.m_connection;
    const auto completed = [this] {
        // A call that was never sent counts as completed, so a batch in which nothing went out
        // doesn't enter the loop, and its unset m_sentAt doesn't matter.
        return std::all_of(m_pending.cbegin(), m_pending.cend(), [](DBusPendingCall *pending) {
            return !pending || dbus_pending_call_get_completed(pending);
        });
    };
    // libdbus counts a call's timeout from when one waits for it, so waiting for each in turn can
    // take the timeout once per call of an application that answers slowly: wait for all at once,
    // until the timeout after sending.
    if (connection) {
        dbus_connection_flush(connection);
        const auto deadline = m_sentAt + m_bus.m_callTimeout;
        while (!completed()) {
            // A reply completes its call only when dispatched. Messages already read must
            // therefore go first, or the wait below could sit on the socket for a reply that is
            // already here.
            if (dbus_connection_get_dispatch_status(connection) == DBUS_DISPATCH_DATA_REMAINS) {
                dbus_connection_dispatch(connection);
                continue;
            }
            // Rounded up, so that 0.3 ms left waits for 1 ms instead of counting as 0 and ending
            // the wait early.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // False from libdbus means that the connection is lost, so waiting longer would be
            // useless.
            if (left.count() <= 0 || !dbus_connection_read_write(connection, int(left.count())))
                break;
        }
    }
    for (size_t i = 0; i < m_pending.size(); ++i) {
        // Emptied as it is taken, so that the destructor doesn't release the call again.
        DBusPendingCall *pending = std::exchange(m_pending[i], nullptr);
        if (!pending)
            continue;
        if (!dbus_pending_call_get_completed(pending)) {
            // Its reply, should it still come, is let go when it arrives.
            m_bus.markHung(m_destinations[i]);
            dbus_pending_call_cancel(pending);
            dbus_pending_call_unref(pending);
            continue;
        }
        DBusMessage *message = dbus_pending_call_steal_reply(pending);
        dbus_pending_call_unref(pending);
        if (!message)
            continue;
        // An error such as an unknown method is still an answer, so only a missing reply marks the
        // application as hung. In each case the Reply stays empty.
        if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR) {
            if (dbus_message_is_error(message, DBUS_ERROR_NO_REPLY))
                m_bus.markHung(m_destinations[i]);
            dbus_message_unref(message);
            continue;
        }
        // The Reply takes over the reference from dbus_pending_call_steal_reply() and releases it
        // in its destructor.
        m_replies[i] = Reply(message);
    }
    // Comes after the replies are stored, and hands on the reports that arrived along with them.
    m_bus.drain();
}
