#pragma once

// Helpers for the tests of the X11 backends on the test desktop: bare X client fixtures report
// their window once it is mapped, and an X server of their own.

#include "DesktopTestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace X11TestDesktop {

using DesktopTestSupport::onTestDesktop;
using DesktopTestSupport::stop;
using DesktopTestSupport::xdotool;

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
        if (process)
            stop(*process);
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
    void stop() { DesktopTestSupport::stop(process, 10000); }
    ~PrivateServer() { stop(); }
};

inline QString windowArgument(quint32 window)
{
    return QString::number(window);
}

}  // namespace X11TestDesktop
