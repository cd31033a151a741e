#pragma once

#include "platform/Accessibility.h"

#include <chrono>
#include <memory>

class AtspiReader;
class AtspiWorker;

/// The accessibility layer over AT-SPI 2. Trusted means that the session's accessibility bus is
/// there and switched on (org.a11y.Status.IsEnabled). Elements are read on one thread of its
/// own; a read made on another thread waits for it, bounded, and every call to another
/// application has a timeout.
class AtspiAccessibility : public Accessibility
{
    Q_OBJECT

public:
    /// How long one call to another application may take before it counts as hung.
    static constexpr std::chrono::milliseconds kCallTimeout{1000};
    /// How long a read made on another thread waits for the accessibility thread.
    static constexpr std::chrono::milliseconds kHandOverTimeout{15000};

    /// Create on the main thread, after the application object.
    explicit AtspiAccessibility(QObject *parent = nullptr);
    ~AtspiAccessibility() override;

    bool isProcessTrusted() override;
    bool enable() override;
    ElementRef createApplication(qint32 pid) override;
    ElementRef createSystemWide() override;
    Error copyElementAtPosition(const ElementRef &element, float x, float y, ElementRef *result) override;
    std::unique_ptr<MenuWatch> watchMenus() override;
    Error copyAttributeValue(const ElementRef &element, const QString &attribute, Value *value) override;
    void runJob(std::function<void()> job) override;

private:
    class Watch;
    void releaseMenuWatch();

    /// Runs `read` on the accessibility thread and gives its result, or cannotComplete when the
    /// thread didn't get to it in time.
    Error onReadingThread(std::function<Error(AtspiReader &)> read);

    const qint32 m_ownPid;
    /// Menu watches held; main thread.
    int m_menuWatches = 0;
    /// Device pixels per logical pixel of the primary screen.
    double m_scale = 1.0;
    std::unique_ptr<AtspiReader> m_reader;  // made, used and destroyed on the reading thread
    std::unique_ptr<AtspiWorker> m_worker;
};
