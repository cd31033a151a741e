#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

/// One application as the workspace sees it.
struct RunningApplication
{
    /// The name a user sees for the application; empty when it has none.
    QString name;
    qint32 pid = 0;
    /// An ordinary application with windows of its own (not a panel, dock or desktop).
    bool regular = true;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};

/// The desktop's applications: which one is frontmost, which run, and when one becomes active.
class Workspace : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// False when there is no desktop to ask (no display); every query then gives nothing.
    virtual bool isAvailable() const = 0;
    /// The frontmost application, name and pid taken from one query; none when there is none.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    /// The running applications that have windows, in the desktop's order.
    virtual QList<RunningApplication> runningApplications() const = 0;
    /// This process's own identifier.
    virtual qint32 ownPid() const = 0;

signals:
    /// An application became active; delivered on the main thread.
    void applicationActivated(const RunningApplication &application);
};
