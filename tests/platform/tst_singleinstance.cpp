// The single instance over real local sockets in a private directory of a temporary runtime
// directory, with probe processes as the other launches.
#include "platform/xdg/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Long enough that a message on its way would have arrived under any load.
constexpr int kNothingHappensMs = 1500;

// Returns at once without waiting for the launch, so several probes can be started together.
// Standard output stays piped for firstLine() and readAll(), while standard error goes straight to
// the test's own.
std::unique_ptr<QProcess> startProbe(const QString &directory)
{
    auto probe = std::make_unique<QProcess>();
    probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe->start(QStringLiteral(SINGLE_INSTANCE_PROBE_PATH), {directory});
    return probe;
}

// Gives the first whole line, or what is left when the process has ended, so a probe that never
// starts doesn't cost the full 20 seconds. A timeout gives an empty array, which matches neither
// role name. qWaitFor() keeps the event loop running, so an instance living in this process can
// answer the probe meanwhile.
QByteArray firstLine(QProcess &probe)
{
    if (!QTest::qWaitFor([&probe] { return probe.canReadLine() || probe.state() == QProcess::NotRunning; },
                         20000))
        return {};
    return probe.readLine().trimmed();
}

// A socket file bound and left behind, as by a process that crashed.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path has a small fixed size, and qstrncpy() cuts a longer path but still terminates it.
    // A cut name would be bound elsewhere, and the exists() check below would then give false.
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    // bind() creates the socket file and close() leaves it in place. As nothing ever listens on
    // it, a later connection attempt is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo(path).exists();
}

// Plays a peer that connects, writes the bytes and, depending on close, hangs up at once or only
// after a long wait. A failed QVERIFY leaves just this helper; the calling test goes on, already
// marked as failed.
void send(const QString &path, const QByteArray &bytes, bool close = true)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(bytes);
    // With nothing to write waitForBytesWritten() gives false, so the empty message has to be let
    // through by itself.
    QVERIFY(socket.waitForBytesWritten(5000) || bytes.isEmpty());
    if (close) {
        socket.disconnectFromServer();
        // The disconnect can complete at once when no bytes are pending, and then there is nothing
        // left to wait for.
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(5000);
    } else {
        // Past the time the peer has to finish its message.
        QTest::qWait(4500);
    }
}

}  // namespace

// The temporary directory lives as long as the test object, so tests keep apart by asking
// directory() for different names below it.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

    // Only builds the path; nothing is created, which lets a test see claim() make the directory
    // itself.
    QString directory(const char *name) const { return m_runtime.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase() { QVERIFY(m_runtime.isValid()); }

    void secondLaunchHandsShowToTheFirst()
    {
        const QString dir = directory("plain");
        SingleInstance first(dir);
        QCOMPARE(first.claim(), SingleInstance::Role::primary);
        QFileInfo info(dir);
        QVERIFY(info.isDir());
        // No group or other bit may be set, so the mask has to leave an empty set.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // The spy is connected before the probe starts, so an early signal can't be missed.
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        auto probe = startProbe(dir);
        QCOMPARE(firstLine(*probe), QByteArray("secondary"));
        QVERIFY(probe->waitForFinished(10000));
        QCOMPARE(probe->exitCode(), 0);
        // waitForFinished() doesn't run the event loop, so the probe may have ended before its
        // message is handled here; the count is therefore polled.
        QTRY_COMPARE(shows.size(), 1);
    }

    void staleSocketIsReplaced()
    {
        const QString dir = directory("stale");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The file exists but has no listener, so claim() must not take its mere presence for a
        // running instance.
        QVERIFY(leaveStaleSocket(dir + u"/socket"_s));
        SingleInstance instance(dir);
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        QSignalSpy shows(&instance, &SingleInstance::showRequested);
        send(instance.socketPath(), "show");
        QTRY_COMPARE(shows.size(), 1);
    }

    void nothingLeftBehind()
    {
        const QString dir = directory("leaves");
        {
            // The inner scope ends the instance, so the check after it sees what the destructor
            // left.
            SingleInstance instance(dir);
            QCOMPARE(instance.claim(), SingleInstance::Role::primary);
            QVERIFY(QFileInfo::exists(instance.socketPath()));
        }
        QVERIFY(!QFileInfo::exists(dir + u"/socket"_s));
        // And the next launch is the running one again.
        SingleInstance again(dir);
        QCOMPARE(again.claim(), SingleInstance::Role::primary);
    }

    // Only the exact message, closed by the peer, counts.
    void otherMessagesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close");
        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("longer") << QByteArray("shown") << true;
        QTest::newRow("with a newline") << QByteArray("show\n") << true;
        QTest::newRow("shorter") << QByteArray("sho") << true;
        QTest::newRow("upper case") << QByteArray("SHOW") << true;
        QTest::newRow("twice") << QByteArray("showshow") << true;
        // One mebibyte, 1048576 bytes, none of which begin the expected message.
        QTest::newRow("a lot") << QByteArray(1 << 20, 'x') << true;
        QTest::newRow("never closed") << QByteArray("show") << false;
    }
    // The rows share one directory name, which works because each row's instance is destroyed
    // before the next row claims it.
    void otherMessagesAreIgnored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        SingleInstance instance(directory("messages"));
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        QSignalSpy shows(&instance, &SingleInstance::showRequested);
        send(instance.socketPath(), bytes, close);
        // Absence can't be polled for, so the wait is a fixed one. For the row that stays open, it
        // also covers the time after send() has closed the socket.
        QTest::qWait(kNothingHappensMs);
        QCOMPARE(shows.size(), 0);
        // Still listening.
        send(instance.socketPath(), "show");
        QTRY_COMPARE(shows.size(), 1);
    }

    void directoryMustBeOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a directory") << u"link"_s;
        QTest::newRow("a file") << u"file"_s;
    }
    void directoryMustBeOurs()
    {
        QFETCH(QString, kind);
        const QString dir = m_runtime.filePath(u"not-ours-"_s + kind);
        // The link leads to a directory this user just created, so what is refused is the link
        // itself and not the owner or type of its target.
        if (kind == u"link") {
            const QString target = m_runtime.filePath(u"elsewhere"_s);
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(target, dir));
        } else {
            QFile file(dir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SingleInstance instance(dir);
        QCOMPARE(instance.claim(), SingleInstance::Role::unavailable);
    }

    void openDirectoryIsClosed()
    {
        const QString dir = directory("open");
        QVERIFY(QDir().mkpath(dir));
        // The mode is set explicitly because the umask would trim the one mkpath() gives. claim()
        // is expected to turn 0777 into 0700 and still succeed.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        SingleInstance instance(dir);
        QCOMPARE(instance.claim(), SingleInstance::Role::primary);
        struct stat info
        {};
        QVERIFY(::stat(QFile::encodeName(dir).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }

    // Launches at the same moment: exactly one becomes the running one, the others reach it.
    void simultaneousLaunchesLeaveOne()
    {
        const QString dir = directory("together");
        std::vector<std::unique_ptr<QProcess>> probes;
        // All eight are started before any output is read, so that their claims overlap.
        for (int i = 0; i < 8; ++i)
            probes.push_back(startProbe(dir));
        int primaries = 0, secondaries = 0;
        QProcess *primary = nullptr;
        // Reading one after another loses nothing, since the output of the later probes waits in
        // their pipes.
        for (auto &probe : probes) {
            const QByteArray role = firstLine(*probe);
            if (role == "primary") {
                ++primaries;
                primary = probe.get();
            } else if (role == "secondary") {
                ++secondaries;
            }
        }
        // This also guards the pointer: past it, primary is set.
        QCOMPARE(primaries, 1);
        QCOMPARE(secondaries, 7);
        QByteArray shown;
        // The macro evaluates its expression repeatedly, so each new chunk is appended to what
        // came before. A "show" split over two reads is thus still counted, once, when its second
        // half arrives.
        QTRY_COMPARE_WITH_TIMEOUT((shown += primary->readAll()).count("show"), 7, 20000);
        // The running one is expected to end once its standard input is closed. Doing this earlier
        // could stop it before all seven messages were in.
        primary->closeWriteChannel();
        QVERIFY(primary->waitForFinished(10000));
        for (auto &probe : probes)
            probe->waitForFinished(10000);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
