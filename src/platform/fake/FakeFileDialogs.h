#pragma once

#include "platform/FileDialogs.h"

#include <QList>

/// Dialogs that answer at once with what the test set, and remember what they were asked.
class FakeFileDialogs : public FileDialogs
{
public:
    struct Request
    {
        QString title;
        QString proposedName;
        FileType type;
    };

    std::optional<QString> saveFileName(const QString &title, const QString &proposedName,
                                        const FileType &type) override
    {
        m_saveRequests.append({title, proposedName, type});
        return m_answer;
    }
    std::optional<QString> openFileName(const QString &title, const FileType &type) override
    {
        m_openRequests.append({title, QString(), type});
        return m_answer;
    }

    /// The path every dialog gives from now on; none stands for the user dismissing it.
    void setAnswer(std::optional<QString> path) { m_answer = std::move(path); }
    const QList<Request> &saveRequests() const { return m_saveRequests; }
    const QList<Request> &openRequests() const { return m_openRequests; }

private:
    std::optional<QString> m_answer;
    QList<Request> m_saveRequests;
    QList<Request> m_openRequests;
};
