#pragma once

// Helpers every test on the test desktop needs: whether it runs there, xdotool run while our
// event loop keeps turning (as input from a user would), and stopping the programs it started.

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

namespace DesktopTestSupport {

inline bool onTestDesktop()
{
    return !qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

/// Runs xdotool to the end, on `display` when given. Its requests are all handled by the server
/// before it exits (XCloseDisplay waits for them), so the events it caused are on their way to
/// us by then.
inline bool xdotool(const QStringList &arguments, const QByteArray &display = {})
{
    QProcess process;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(5);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

/// Asks the program to end, and kills it when it hasn't within `graceMs`.
inline void stop(QProcess &process, int graceMs = 5000)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace DesktopTestSupport
