#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

/// One running Kavrino per user: the first launch listens on a socket in a private directory of
/// the user's runtime directory; a later launch hands it the one message "show" and ends. A
/// socket left behind by a crash is replaced; a lock beside it lets only one of two launches at
/// the same moment become the running one. Anything but the exact message, and any peer of
/// another user, is ignored. Main thread only.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kShowMessage = "show";

    enum class Role {
        /// This process is the running one and now listens.
        primary,
        /// Another one runs and has been told to show itself.
        secondary,
        /// The directory is not private to us or the socket cannot be made: run without.
        unavailable,
    };

    /// directory: where the socket and its lock live; made with mode 0700 when missing.
    explicit SingleInstance(QString directory, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// $XDG_RUNTIME_DIR/kavrino, or the same under Qt's fallback runtime directory.
    static QString defaultDirectory();

    /// Decides this process's role; blocks for at most a few seconds.
    Role claim();

    QString socketPath() const;

signals:
    /// A later launch asked for the main window.
    void showRequested();

private:
    bool makePrivateDirectory() const;
    void accept();

    QString m_directory;
    QLocalServer *m_server = nullptr;
};
