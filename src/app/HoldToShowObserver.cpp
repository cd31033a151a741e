/*
 * Turns modifier changes into a timed hold. The monitor's callback masks the flags and queues them
 * to the application object's thread, where an exact match arms a timer and anything else cancels
 * it and hides the panel this class opened. Each timer carries the token that was current when it
 * was armed, so a later change makes it stale.
 */
#include "app/HoldToShowObserver.h"

#include "app/ContextOverlay.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

HoldToShowObserver::HoldToShowObserver(GlobalEventMonitor &events, std::function<bool()> isProcessTrusted,
                                       QObject *parent)
    : QObject(parent), m_events(events), m_isProcessTrusted(std::move(isProcessTrusted))
{}

HoldToShowObserver::~HoldToShowObserver() = default;

void HoldToShowObserver::start()
{
    if (m_monitor || !m_isProcessTrusted || !m_isProcessTrusted())
        return;
    QPointer<HoldToShowObserver> self(this);
    m_monitor = m_events.addFlagsChangedMonitor([self](ModifierFlags flags) {
        const quint32 masked = quint32(flags.toInt()) & kDeviceIndependentMask;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, masked] {
                if (self)
                    self->handleFlagsChanged(masked);
            },
            Qt::QueuedConnection);
    });
}

void HoldToShowObserver::handleFlagsChanged(quint32 flags)
{
    if (flags != kHoldFlags) {
        dismissIfNeeded();
        return;
    }
    const QUuid token = QUuid::createUuid();
    m_holdToken = token;
    // A coarse timer may fire up to 5 % early, which would cut the hold short.
    QPointer<HoldToShowObserver> self(this);
    QTimer::singleShot(kThreshold, Qt::PreciseTimer, QCoreApplication::instance(), [self, token] {
        if (!self || self->m_holdToken != token)
            return;
        // Asks again, because a change may still be queued when the timer fires: 0xE0000 has one
        // bit too many and shows nothing.
        if ((quint32(self->m_events.currentFlags().toInt()) & kDeviceIndependentMask) != kHoldFlags)
            return;
        ContextOverlay::show();
        self->m_isShowingFromHold = true;
    });
}

void HoldToShowObserver::dismissIfNeeded()
{
    // A fresh token disarms any pending timer. The flag keeps a panel opened by toggle() alone
    // from being hidden here.
    m_holdToken = QUuid::createUuid();
    if (m_isShowingFromHold) {
        ContextOverlay::orderOut();
        m_isShowingFromHold = false;
    }
}
