#pragma once

// Helpers for the tests of the X11 backends on the test desktop: xdotool runs while our event
// loop keeps turning (as input from a user would), and bare X client fixtures report their
// window once it is mapped.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace X11TestDesktop {

inline bool onTestDesktop()
{
    return !qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

/// Runs xdotool to the end. Its requests are all handled by the server before it exits
/// (XCloseDisplay waits for them), so the events it caused are on their way to us by then.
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

/// A running fixture process, terminated when destroyed.
struct Fixture
{
    std::unique_ptr<QProcess> process;
    quint32 window = 0;

    qint32 pid() const { return qint32(process->processId()); }
    QByteArray waitForLine(int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!process->canReadLine() && process->state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(5);
        return process->canReadLine() ? process->readLine().trimmed() : QByteArray();
    }
    ~Fixture()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
};

/// Starts the bare X client fixture; for "window" it returns once the window is mapped.
inline std::unique_ptr<Fixture> startFixture(const QStringList &arguments, const QByteArray &display = {})
{
    auto fixture = std::make_unique<Fixture>();
    fixture->process = std::make_unique<QProcess>();
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        fixture->process->setProcessEnvironment(environment);
    }
    fixture->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fixture->process->start(QStringLiteral(X11_CLIENT_FIXTURE_PATH), arguments);
    if (!fixture->process->waitForStarted(10000))
        return nullptr;
    if (arguments.value(0) == QLatin1String("window")) {
        const QByteArray line = fixture->waitForLine();
        if (!line.startsWith("window "))
            return nullptr;
        fixture->window = line.mid(7).toUInt();
    }
    return fixture;
}

/// An X server of its own, without a window manager, stopped when destroyed.
struct PrivateServer
{
    QProcess process;
    QByteArray display;

    bool start()
    {
        process.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        if (!process.waitForStarted(10000))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(5);
        if (!process.canReadLine())
            return false;
        display = ':' + process.readLine().trimmed();
        return true;
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    ~PrivateServer() { stop(); }
};

inline QString windowArgument(quint32 window)
{
    return QString::number(window);
}

}  // namespace X11TestDesktop
