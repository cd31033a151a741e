#include "app/AccessibilityMenuImportService.h"

#include "app/MenuShortcutImporter.h"
#include "platform/Accessibility.h"

#include <QCoreApplication>
#include <QPointer>

AccessibilityMenuImportService::AccessibilityMenuImportService(Accessibility &accessibility)
    : m_accessibility(accessibility)
{}

bool AccessibilityMenuImportService::isProcessTrusted()
{
    return m_accessibility.isProcessTrusted();
}

void AccessibilityMenuImportService::promptForTrust()
{
    m_accessibility.isProcessTrustedWithOptions(
        {{QString::fromLatin1(Accessibility::kTrustedCheckOptionPrompt), true}});
}

void AccessibilityMenuImportService::read(qint32 pid, const QString &appName, QObject *context, Callback done)
{
    // Made here on the main thread; the reading thread only copies it and never looks at it.
    const QPointer<QObject> receiver(context);
    Accessibility &accessibility = m_accessibility;
    m_accessibility.runJob([&accessibility, pid, appName, receiver, done = std::move(done)] {
        Result result;
        try {
            result = MenuShortcutImporter::importFromApplication(accessibility, pid, appName);
        } catch (const MenuImportError &error) {
            result = error.code();
        }
        // Posted to the application object, which outlives every receiver; whether the receiver
        // still exists is asked on the main thread.
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [receiver, done, result = std::move(result)] {
                if (receiver)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}
