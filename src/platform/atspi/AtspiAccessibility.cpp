/*
 * Answers accessibility queries by handing each read to one worker thread, the only one that
 * touches the AtspiReader, and waiting a bounded time for the result. Attribute and position reads
 * both go through onReadingThread(), which also copes with being called on the worker thread
 * itself. Menu watches are counted on the main thread, and only the first and the last one post a
 * change to the reader. Checking and switching on accessibility doesn't involve the worker: those
 * calls go over the session bus and block the caller.
 */
#include "platform/atspi/AtspiAccessibility.h"

#include "platform/atspi/AtspiElement.h"
#include "platform/atspi/AtspiReader.h"
#include "platform/atspi/AtspiWorker.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>

#include <condition_variable>
#include <mutex>

namespace {

constexpr const char *kBusService = "org.a11y.Bus";
constexpr const char *kBusPath = "/org/a11y/bus";
constexpr const char *kStatusInterface = "org.a11y.Status";
constexpr int kSessionCallTimeoutMs = 2000;

QDBusMessage busCall(const char *interface, const char *method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kBusService), QString::fromLatin1(kBusPath),
                                          QString::fromLatin1(interface), QString::fromLatin1(method));
}

}  // namespace

// Holds one count of m_menuWatches for as long as it lives. It keeps a reference to the owner, so
// it must be destroyed before the owner is.
class AtspiAccessibility::Watch final : public Accessibility::MenuWatch
{
public:
    explicit Watch(AtspiAccessibility &owner) : m_owner(owner) {}
    ~Watch() override { m_owner.releaseMenuWatch(); }

private:
    AtspiAccessibility &m_owner;
};

AtspiAccessibility::AtspiAccessibility(QObject *parent)
    : Accessibility(parent), m_ownPid(qint32(QCoreApplication::applicationPid()))
{
    if (const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Read once, here; without a GUI application or a screen the scale stays 1.0.
        if (const QScreen *screen = application->primaryScreen())
            m_scale = screen->devicePixelRatio();
    }
    m_worker = std::make_unique<AtspiWorker>(
        [this] { m_reader = std::make_unique<AtspiReader>(m_ownPid, kCallTimeout); },
        [this] { m_reader.reset(); });
}

AtspiAccessibility::~AtspiAccessibility()
{
    // Ends the worker while the other members still exist, since its jobs and both callbacks reach
    // m_reader through this.
    m_worker.reset();
}

// Makes two blocking calls, so a session bus service that doesn't answer can hold the caller for
// about 4 seconds.
bool AtspiAccessibility::isProcessTrusted()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    QDBusMessage get = busCall("org.freedesktop.DBus.Properties", "Get");
    get << QString::fromLatin1(kStatusInterface) << QStringLiteral("IsEnabled");
    const QDBusMessage enabled = session.call(get, QDBus::Block, kSessionCallTimeoutMs);
    // Properties.Get wraps its result in a variant, which has to be opened before the Boolean can
    // be read.
    if (enabled.type() != QDBusMessage::ReplyMessage || enabled.arguments().isEmpty() ||
        !enabled.arguments().first().value<QDBusVariant>().variant().toBool())
        return false;
    // The interface has the same name as the service, hence kBusService in its place.
    const QDBusMessage address =
        session.call(busCall(kBusService, "GetAddress"), QDBus::Block, kSessionCallTimeoutMs);
    return address.type() == QDBusMessage::ReplyMessage && !address.arguments().isEmpty() &&
           !address.arguments().first().toString().isEmpty();
}

bool AtspiAccessibility::enable()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    QDBusMessage set = busCall("org.freedesktop.DBus.Properties", "Set");
    set << QString::fromLatin1(kStatusInterface) << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = session.call(set, QDBus::Block, kSessionCallTimeoutMs);
    // A reply to Set only shows that the call was accepted, so the state is read back.
    return reply.type() == QDBusMessage::ReplyMessage && isProcessTrusted();
}

Accessibility::ElementRef AtspiAccessibility::createApplication(qint32 pid)
{
    return AtspiElement::application(pid);
}

Accessibility::ElementRef AtspiAccessibility::createSystemWide()
{
    return AtspiElement::systemWide();
}

Accessibility::Error AtspiAccessibility::copyElementAtPosition(const ElementRef &element, float x, float y,
                                                               ElementRef *result)
{
    *result = nullptr;
    const auto atspiElement = std::dynamic_pointer_cast<const AtspiElement>(element);
    if (!atspiElement)
        return Error::illegalArgument;
    // Callers give logical pixels and the reader takes device pixels: at a scale of 2, (100.4, 50)
    // becomes (201, 100).
    const QPoint point(qRound(x * m_scale), qRound(y * m_scale));
    // The job writes here and not to the caller's result, which may be gone if the job runs after
    // the timeout. For the same reason it is read only on success: after a timeout the job may
    // still be writing.
    auto found = std::make_shared<ElementRef>();
    const Error error = onReadingThread([atspiElement, point, found](AtspiReader &reader) {
        return reader.elementAt(*atspiElement, point, found.get());
    });
    if (error == Error::success)
        *result = *found;
    return error;
}

std::unique_ptr<Accessibility::MenuWatch> AtspiAccessibility::watchMenus()
{
    // Further watches only raise the count. The post isn't waited for, so following may begin a
    // little after this returns.
    if (m_menuWatches++ == 0) {
        m_worker->post([this] {
            if (m_reader)
                m_reader->followMenus(true);
        });
    }
    return std::make_unique<Watch>(*this);
}

void AtspiAccessibility::releaseMenuWatch()
{
    if (--m_menuWatches > 0)
        return;
    m_worker->post([this] {
        if (m_reader)
            m_reader->followMenus(false);
    });
}

Accessibility::Error AtspiAccessibility::copyAttributeValue(const ElementRef &element,
                                                            const QString &attribute, Value *value)
{
    *value = std::monostate();
    const auto atspiElement = std::dynamic_pointer_cast<const AtspiElement>(element);
    if (!atspiElement)
        return Error::illegalArgument;
    auto read = std::make_shared<Value>();
    const Error error = onReadingThread([atspiElement, attribute, read](AtspiReader &reader) {
        return reader.read(*atspiElement, attribute, read.get());
    });
    if (error == Error::success)
        *value = *read;
    return error;
}

void AtspiAccessibility::runJob(std::function<void()> job)
{
    m_worker->post(std::move(job));
}

Accessibility::Error AtspiAccessibility::onReadingThread(std::function<Error(AtspiReader &)> read)
{
    // Waiting here for a posted job would block the very thread that has to run it, until the
    // timeout.
    if (m_worker->isCurrentThread())
        return m_reader ? read(*m_reader) : Error::cannotComplete;

    // What the job touches is shared, so that a job that runs after the caller gave up harms nothing.
    struct Handover
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        Error error = Error::cannotComplete;
    };
    auto handover = std::make_shared<Handover>();
    m_worker->post([this, handover, read = std::move(read)] {
        // The read runs without the lock, which guards only the handing over of the result.
        const Error error = m_reader ? read(*m_reader) : Error::cannotComplete;
        std::lock_guard lock(handover->mutex);
        handover->error = error;
        handover->finished = true;
        handover->done.notify_all();
    });
    std::unique_lock lock(handover->mutex);
    // The predicate covers a job that finished before the wait began as well as spurious wakeups.
    if (!handover->done.wait_for(lock, kHandOverTimeout, [&handover] { return handover->finished; }))
        return Error::cannotComplete;
    return handover->error;
}
