/*
 * Sends notifications as plain D-Bus calls on the session bus. The first notify() asks the server
 * for its capabilities and keeps the answer in m_takesMarkup; from then on bodyFor() escapes the
 * body or leaves it alone by that answer, and Notify goes out without waiting for a reply.
 */
#include "platform/xdg/XdgNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 2000;

}  // namespace

bool XdgNotifications::isAvailable() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks the bus whether the name has an owner right now; a server that is installed but not yet
    // started counts as unavailable.
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QString::fromLatin1(kService));
    return owned.isValid() && owned.value();
}

QString XdgNotifications::bodyFor(const QString &text, bool serverTakesMarkup)
{
    return serverTakesMarkup ? text.toHtmlEscaped() : text;
}

void XdgNotifications::notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_takesMarkup) {
        // Asked once: a server that takes markup would read a "<" or "&" of ours as its own.
        QDBusMessage ask = QDBusMessage::createMethodCall(QString::fromLatin1(kService), kPath, kInterface,
                                                          QStringLiteral("GetCapabilities"));
        // Blocks the caller for up to two seconds; a failed call settles the answer too, so it
        // isn't repeated.
        const QDBusReply<QStringList> capabilities = bus.call(ask, QDBus::Block, kCallTimeoutMs);
        // Unknown counts as markup: escaped text shown raw is the lesser fault.
        m_takesMarkup =
            !capabilities.isValid() || capabilities.value().contains(QStringLiteral("body-markup"));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kService), kPath, kInterface,
                                                          QStringLiteral("Notify"));
    // Order and types follow the Notify signature: the 0 replaces no earlier notification, and -1
    // leaves the expiry to the server.
    message << QStringLiteral("Kavrino") << uint(0) << QStringLiteral("kavrino") << summary
            << bodyFor(body, *m_takesMarkup) << QStringList() << QVariantMap() << int(-1);
    bus.asyncCall(message, kCallTimeoutMs);
}
