#pragma once

#include "platform/GlobalEventMonitor.h"

#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

/// Shows the context overlay while the user holds exactly Control and Option (Alt) for 350 ms in
/// another application, and hides it at the next change of the modifier keys. Main thread only.
class HoldToShowObserver : public QObject
{
    Q_OBJECT

public:
    /// Flags outside this mask (device-dependent bits) never take part in a comparison.
    static constexpr quint32 kDeviceIndependentMask = 0xFFFF0000u;
    /// Control and Option and nothing else.
    static constexpr quint32 kHoldFlags = 0xC0000u;
    static constexpr std::chrono::milliseconds kThreshold{350};

    /// `isProcessTrusted` answers whether accessibility is already granted; it never prompts.
    HoldToShowObserver(GlobalEventMonitor &events, std::function<bool()> isProcessTrusted,
                       QObject *parent = nullptr);
    ~HoldToShowObserver() override;

    /// Installs the flags-changed monitor, once, and only when the process is trusted now.
    void start();

private:
    void handleFlagsChanged(quint32 flags);
    void dismissIfNeeded();

    GlobalEventMonitor &m_events;
    std::function<bool()> m_isProcessTrusted;

    std::unique_ptr<GlobalEventMonitor::Token> m_monitor;
    QUuid m_holdToken = QUuid::createUuid();
    bool m_isShowingFromHold = false;
};
