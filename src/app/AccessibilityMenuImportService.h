#pragma once

#include "model/MenuImportService.h"

class Accessibility;

/// The menu imports' reader over the accessibility layer: each read runs the menu reader as a job
/// on the layer's reading thread, so reads run one after another and never block the main thread,
/// and its result comes back to the main thread by a queued call.
class AccessibilityMenuImportService : public MenuImportService
{
public:
    /// The layer must outlive the service and every read it was given.
    explicit AccessibilityMenuImportService(Accessibility &accessibility);

    bool isProcessTrusted() override;
    void promptForTrust() override;
    void read(qint32 pid, const QString &appName, QObject *context, Callback done) override;

private:
    Accessibility &m_accessibility;
};
