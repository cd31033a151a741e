#pragma once

// Helpers of the accessibility tests on the test desktop.

#include "DesktopTestSupport.h"
#include "app/MenuShortcutImporter.h"
#include "platform/Accessibility.h"

#include <QProcess>
#include <QSemaphore>
#include <QTest>

#include <memory>
#include <optional>
#include <variant>

namespace AtspiTestSupport {

/// The records, or the reader's error.
using ImportResult = std::variant<QList<Shortcut>, MenuImportError::Code>;

/// Runs the menu reader as a job of the accessibility layer, as the application does, and waits.
inline ImportResult importOnReadingThread(Accessibility &accessibility, qint32 pid, const QString &appName)
{
    auto result = std::make_shared<ImportResult>();
    auto done = std::make_shared<QSemaphore>();
    accessibility.runJob([&accessibility, pid, appName, result, done] {
        try {
            *result = MenuShortcutImporter::importFromApplication(accessibility, pid, appName);
        } catch (const MenuImportError &error) {
            *result = error.code();
        }
        done->release();
    });
    done->acquire();
    return *result;
}

/// Whether the application's menu bar can be read yet: it appears on the bus a while after start.
inline bool hasMenuBar(Accessibility &accessibility, qint32 pid)
{
    Accessibility::Value menuBar;
    return accessibility.copyAttributeValue(accessibility.createApplication(pid),
                                            QString::fromLatin1(Accessibility::kMenuBarAttribute),
                                            &menuBar) == Accessibility::Error::success;
}

/// Starts a program and waits until its menu bar is on the bus. Null when it isn't in time.
inline std::unique_ptr<QProcess> startReadable(
    Accessibility &accessibility, const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    if (!process->waitForStarted(5000))
        return nullptr;
    const qint32 pid = qint32(process->processId());
    for (int attempt = 0; attempt < 150; ++attempt) {
        if (hasMenuBar(accessibility, pid))
            return process;
        QTest::qWait(100);
    }
    return nullptr;
}

using DesktopTestSupport::onTestDesktop;
using DesktopTestSupport::stop;
using DesktopTestSupport::xdotool;

}  // namespace AtspiTestSupport
