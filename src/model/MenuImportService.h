#pragma once

#include "model/AppLanguage.h"
#include "model/Shortcut.h"

#include <QList>
#include <QString>

#include <functional>
#include <variant>

class QObject;

/// What the menu imports need of the menu reader: the trust checks, and reading one application's
/// menu off the main thread. Implemented over the accessibility layer; tests give their own.
class MenuImportService
{
public:
    /// Why an application's menu could not be read.
    enum class Failure { permission, application, menu };
    /// The records in walk order, or why there are none.
    using Result = std::variant<QList<Shortcut>, Failure>;
    using Callback = std::function<void(const Result &result)>;

    virtual ~MenuImportService() = default;

    /// Whether other applications may be read. Never prompts. Main thread.
    virtual bool isProcessTrusted() = 0;
    /// Asks the user for access when it is not granted. Main thread.
    virtual void promptForTrust() = 0;
    /// Reads the menu of the application with this process id and name, after the reads asked
    /// for before it. `done` runs on the main thread in a later turn of the event loop, and only
    /// while `context` exists. Main thread.
    virtual void read(qint32 pid, const QString &appName, QObject *context, Callback done) = 0;

    /// The text shown for a failure, in the UI language current now.
    static QString failureDescription(Failure failure);
    static QString failureDescription(Failure failure, AppLanguage language);
};
