/*
 * Decides by a local socket whether this process is the first of its user. claim() secures the
 * directory, takes the lock and tries to connect: an answer makes this process secondary, silence
 * makes it replace the socket and listen. From then on accept() serves later launches from the
 * event loop, checking each peer's user and message before it emits showRequested(). The lock
 * covers only the decision; the listening socket marks the running process afterwards.
 */
#include "platform/xdg/SingleInstance.h"

#include "platform/xdg/XdgPaths.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kWriteTimeoutMs = 2000;
// A peer that has not sent its message by then is dropped.
constexpr int kPeerTimeoutMs = 3000;

// An exclusive lock on a file beside the socket, held while this process decides its role.
class DirectoryLock
{
public:
    // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC matters because a flock lasts
    // as long as any copy of the descriptor: a program started meanwhile would otherwise keep it.
    explicit DirectoryLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // Waits until another launch has finished deciding. On failure the descriptor becomes -1,
        // which isHeld() reports and the destructor skips.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DirectoryLock()
    {
        // The file itself stays: if it were deleted, two launches could each lock a different file
        // under the same name.
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    // A copy would close the same descriptor twice.
    DirectoryLock(const DirectoryLock &) = delete;
    DirectoryLock &operator=(const DirectoryLock &) = delete;

    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The kernel supplies the peer's user id, so the peer can't choose it. A failed query counts as a
// stranger.
bool peerIsUs(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString directory, QObject *parent)
    : QObject(parent), m_directory(std::move(directory))
{}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so that nothing is left behind.
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultDirectory()
{
    QString base = XdgPaths::runtimeDir();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base + QStringLiteral("/kavrino");
}

QString SingleInstance::socketPath() const
{
    return m_directory + QStringLiteral("/socket");
}

bool SingleInstance::makePrivateDirectory() const
{
    const QByteArray path = QFile::encodeName(m_directory);
    // An existing directory is fine at this point; the checks below decide whether it will do.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Ours alone: a directory (not a link to one), owned by us, closed to everyone else.
    struct stat info
    {};
    // lstat looks at a link itself instead of its target, so a link fails the directory test.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Mode 0755 leaves 055 under the mask and is tightened to 0700; 0700 leaves 0 and is left
    // alone.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

SingleInstance::Role SingleInstance::claim()
{
    // A repeated call must stop here, or it would connect to our own server and report secondary.
    if (m_server)
        return Role::primary;
    if (!makePrivateDirectory())
        return Role::unavailable;
    // Held until the function returns, so that probing, removing and listening form one step. Of
    // two simultaneous launches, the second waits here and then finds the first one listening.
    const DirectoryLock lock(m_directory + QStringLiteral("/lock"));
    if (!lock.isHeld())
        return Role::unavailable;

    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            socket.write(kShowMessage);
            socket.waitForBytesWritten(kWriteTimeoutMs);
            // The message has no terminator; closing the connection is what marks its end for the
            // receiver.
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(kWriteTimeoutMs);
            return Role::secondary;
        }
    }

    // No one answers: what is there is left from a process that is gone.
    QLocalServer::removeServer(socketPath());
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath())) {
        // m_server is still null, so a later claim() can try again.
        delete server;
        return Role::unavailable;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Role::primary;
}

void SingleInstance::accept()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsUs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        struct Peer
        {
            QByteArray received;
            bool rejected = false;
        };
        // The handlers below share this state after accept() has returned; it is freed together
        // with the socket.
        auto *peer = new Peer;
        const qsizetype limit = qsizetype(qstrlen(kShowMessage));
        // The flag is set first because abort() can emit disconnected at once, and that handler
        // must already see the rejection.
        auto reject = [socket, peer] {
            peer->rejected = true;
            socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, peer, limit, reject] {
            // Reads at most one byte beyond the message, enough to tell it is too long: with a
            // limit of 4, "shows" reaches 5 and is rejected, however much follows.
            peer->received.append(socket->read(limit + 1 - peer->received.size()));
            if (peer->received.size() > limit)
                reject();
        });
        // The sockets are children of the server and so go down with this object; a disconnect
        // reported during that time finds a null pointer here.
        QPointer<SingleInstance> self(this);
        connect(socket, &QLocalSocket::disconnected, socket, [self, socket, peer, limit] {
            // Picks up bytes that arrived with the close and were not yet read.
            peer->received.append(socket->read(limit + 1 - peer->received.size()));
            // The message and nothing more, ended by the peer closing its end.
            if (self && !peer->rejected && peer->received == kShowMessage)
                emit self->showRequested();
            socket->deleteLater();
        });
        connect(socket, &QObject::destroyed, socket, [peer] { delete peer; });
        // With the socket as context, the timer does nothing once the socket is gone. A peer that
        // sent the whole message but keeps its end open is dropped as well.
        QTimer::singleShot(kPeerTimeoutMs, socket, reject);
    }
}
