#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;

/// One object on the accessibility bus: the application's bus name and the object's path.
struct AtspiObjectRef
{
    QByteArray bus;
    QByteArray path;

    bool isNull() const;
    QByteArray identity() const { return bus + ' ' + path; }
    friend bool operator==(const AtspiObjectRef &, const AtspiObjectRef &) = default;
};

/// The calls of the accessibility protocol on the connection that libatspi opens to the
/// accessibility bus. Calls go out in batches: a batch sends all its calls at once and then
/// waits for the replies, so that reading n elements costs about one round trip instead of n.
/// Every call has a timeout; an application that let one run out counts as hung for a while,
/// and calls to it fail at once until then. Use on one thread only.
class AtspiBus
{
public:
    static constexpr const char *kRootPath = "/org/a11y/atspi/accessible/root";

    explicit AtspiBus(std::chrono::milliseconds callTimeout);
    ~AtspiBus();
    AtspiBus(const AtspiBus &) = delete;
    AtspiBus &operator=(const AtspiBus &) = delete;

    /// Connects on first use. False when the accessibility bus can't be reached.
    bool connect();
    /// Calls to these bus names (our own process's) are never sent, and their reports are let go.
    void setRefusedDestinations(const QList<QByteArray> &busNames) { m_refused = busNames; }

    using ShowingChanged = std::function<void(const AtspiObjectRef &object, bool showing)>;
    /// Asks every application to report when one of its objects shows or hides, and calls
    /// `changed` for each report, on this thread, whenever the bus handles what arrived (after the
    /// replies of a batch, and between the jobs of the accessibility thread). An empty function
    /// stops the reports. Applications learn of the request a moment later; what they showed
    /// before is never reported.
    void followShowing(ShowingChanged changed);

    /// The protocol's name of a role ("menu item"); empty for an unknown role.
    static QString roleName(quint32 role);

    /// The reply to one call of a batch: none when the call failed, timed out or was not sent.
    class Reply
    {
    public:
        static constexpr qsizetype kAnyLength = std::numeric_limits<qsizetype>::max();

        Reply() = default;
        explicit Reply(DBusMessage *message) : m_message(message) {}
        Reply(Reply &&other) noexcept;
        Reply &operator=(Reply &&other) noexcept;
        ~Reply();

        bool isValid() const { return m_message != nullptr; }
        std::optional<quint32> uint32() const;
        /// None also when longer than `maxBytes` in UTF-8: such a string is never converted.
        std::optional<QString> string(qsizetype maxBytes = kAnyLength) const;
        std::optional<AtspiObjectRef> object() const;
        QList<AtspiObjectRef> objects() const;
        QStringList strings() const;
        /// The two words of a state set as one mask, bit n for state n.
        std::optional<quint64> states() const;
        std::optional<QRect> rect() const;
        /// Properties.Get replies carry their value in a variant.
        std::optional<QString> variantString(qsizetype maxBytes = kAnyLength) const;
        std::optional<qint32> variantInt32() const;
        std::optional<AtspiObjectRef> variantObject() const;

    private:
        DBusMessage *m_message = nullptr;
    };

    class Batch
    {
    public:
        explicit Batch(AtspiBus &bus) : m_bus(bus) {}
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

        // Each returns the index of its reply.
        int children(const AtspiObjectRef &object);
        int role(const AtspiObjectRef &object);
        int state(const AtspiObjectRef &object);
        int interfaces(const AtspiObjectRef &object);
        int name(const AtspiObjectRef &object);
        int childCount(const AtspiObjectRef &object);
        int parent(const AtspiObjectRef &object);
        int keyBinding(const AtspiObjectRef &object);
        int accessibleAtPoint(const AtspiObjectRef &object, QPoint screenPoint);
        int extents(const AtspiObjectRef &object);
        /// The registry's list of applications (their root objects).
        int applications();
        int processId(const QByteArray &busName);

        /// Waits for every reply, all of them no longer than the call timeout from the first
        /// sending; a call still unanswered then fails and marks its application as hung.
        void wait();
        Reply &reply(int index) { return m_replies[size_t(index)]; }

    private:
        int add(DBusMessage *message);
        int property(const AtspiObjectRef &object, const char *interface, const char *name);

        AtspiBus &m_bus;
        std::chrono::steady_clock::time_point m_sentAt;
        bool m_sentAny = false;
        std::vector<DBusPendingCall *> m_pending;
        std::vector<QByteArray> m_destinations;
        std::vector<Reply> m_replies;
    };

private:
    struct Filter;
    void startReports();
    void stopReports();
    bool isHung(const QByteArray &busName);
    void markHung(const QByteArray &busName);
    void drain();

    std::chrono::milliseconds m_callTimeout;
    DBusConnection *m_connection = nullptr;
    QHash<QByteArray, std::chrono::steady_clock::time_point> m_hungUntil;
    QList<QByteArray> m_refused;
    ShowingChanged m_showingChanged;
    /// The connection that the reports are asked for on, when they are.
    DBusConnection *m_reporting = nullptr;
};
