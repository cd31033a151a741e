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

/// A program started by a test and stopped when the test ends.
class Program
{
public:
    Program(const QString &path, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setProcessEnvironment(environment);
        m_process.start(path, arguments);
        m_process.waitForStarted(10000);
        m_pid = m_process.processId();
    }
    ~Program() { stop(m_process); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    /// Kept after the end, to look for what the program left behind.
    qint64 pid() const { return m_pid; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    /// The exit code once the program has ended by itself within the time; -1 otherwise.
    int waitForExit(int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (isRunning() && !deadline.hasExpired())
            QTest::qWait(10);
        if (isRunning() || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    /// Waits for the program to print this line; false when it ends or the time runs out first.
    bool waitForLine(const QByteArray &line, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(100)) {
                while (m_process.canReadLine()) {
                    if (m_process.readLine().trimmed() == line)
                        return true;
                }
            }
        }
        return false;
    }

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

}  // namespace DesktopTestSupport
