#pragma once

#include "model/MenuImportService.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <algorithm>

/// A menu reader that tests script: what each process gives, whether access is granted, and
/// when each read answers. Answers come on the main thread in a later turn, like the real ones.
class FakeMenuImportService : public MenuImportService
{
public:
    struct Read
    {
        qint32 pid;
        QString appName;
    };

    bool isProcessTrusted() override
    {
        ++m_trustChecks;
        return m_trusted;
    }
    void promptForTrust() override { ++m_prompts; }

    void read(qint32 pid, const QString &appName, QObject *context, Callback done) override
    {
        m_reads.append({pid, appName});
        m_maxReadsAtOnce = std::max(m_maxReadsAtOnce, int(m_pending.size()) + 1);
        // A process without a scripted result is one that quit: there is no menu bar to read.
        m_pending.append(
            {QPointer<QObject>(context), std::move(done), m_results.value(pid, Result(Failure::menu))});
        if (!m_holding)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { answerOne(); }, Qt::QueuedConnection);
    }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    void setResult(qint32 pid, Result result) { m_results.insert(pid, std::move(result)); }
    /// While holding, reads wait for answerOne().
    void setHolding(bool holding) { m_holding = holding; }
    /// Answers the oldest waiting read now; false when none waits.
    bool answerOne()
    {
        if (m_pending.isEmpty())
            return false;
        Pending pending = m_pending.takeFirst();
        if (pending.context)
            pending.done(pending.result);
        return true;
    }

    const QList<Read> &reads() const { return m_reads; }
    int waitingReads() const { return int(m_pending.size()); }
    /// The most reads that were asked for and not yet answered at one moment.
    int maxReadsAtOnce() const { return m_maxReadsAtOnce; }
    int trustChecks() const { return m_trustChecks; }
    int prompts() const { return m_prompts; }

private:
    struct Pending
    {
        QPointer<QObject> context;
        Callback done;
        Result result;
    };

    bool m_trusted = true;
    bool m_holding = false;
    QHash<qint32, Result> m_results;
    QList<Pending> m_pending;
    QList<Read> m_reads;
    int m_maxReadsAtOnce = 0;
    int m_trustChecks = 0;
    int m_prompts = 0;
};
