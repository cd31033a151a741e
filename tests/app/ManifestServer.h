/*
 * Prepares certificates in a temporary directory, runs the Python server on them and follows what
 * it prints. start() must succeed before url() or endpoint() is of use, because the ports are
 * known only from the server's LISTEN lines. Tests then build an address for a listener, run a
 * checker with fetch() and count the matching requests with requestCount(). All output goes
 * through lines(), which collects it only when called, so results reflect what has arrived by
 * then.
 */
#pragma once

// A real HTTPS server on 127.0.0.1 (tests/app/manifest_server.py) with certificates that openssl
// makes for the run: one from the test's own authority, one from an authority nobody trusts, an
// expired one and one for another host. The checker reaches it with the test authority added to
// its TLS configuration, so nothing of the system's trust store is needed or bypassed.

#include "app/UpdateChecker.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <chrono>

class ManifestServer
{
public:
    /// The listeners, each with its own certificate; plain speaks HTTP without TLS.
    enum class Listener { trusted, otherAuthority, expired, wrongHost, plain };

    ManifestServer() = default;
    // Closing the write channel gives the server the end of its standard input. It has five
    // seconds to finish, then it is killed, and the second wait lets the process end before the
    // directory with its files is removed.
    ~ManifestServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    ManifestServer(const ManifestServer &) = delete;
    ManifestServer &operator=(const ManifestServer &) = delete;

    /// Makes the certificates and starts the server; false, with a warning, when either fails.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        // The authorities come first, since signing needs their keys, and the first failure skips
        // the rest. Each bad leaf differs from the trusted one in a single respect that matters:
        // its authority, its host name or its dates. A refusal can therefore be put down to that
        // one cause.
        if (!makeAuthority(QStringLiteral("ca")) || !makeAuthority(QStringLiteral("other-ca")) ||
            !makeLeaf(QStringLiteral("trusted"), QStringLiteral("ca"), QStringLiteral("IP:127.0.0.1")) ||
            !makeLeaf(QStringLiteral("other"), QStringLiteral("other-ca"), QStringLiteral("IP:127.0.0.1")) ||
            !makeLeaf(QStringLiteral("wrong-host"), QStringLiteral("ca"),
                      QStringLiteral("DNS:kavrino.example")) ||
            !makeExpiredLeaf())
            return false;

        // The run must set this variable to the root of the source tree.
        const QString script =
            qEnvironmentVariable("KAVRINO_SOURCE_DIR") + QStringLiteral("/tests/app/manifest_server.py");
        QStringList arguments{script};
        // The name serves three times: as the base of the certificate's files, as the server's
        // argument and as the word that comes back in its LISTEN line.
        const QList<std::pair<Listener, QString>> tls{{Listener::trusted, QStringLiteral("trusted")},
                                                      {Listener::otherAuthority, QStringLiteral("other")},
                                                      {Listener::expired, QStringLiteral("expired")},
                                                      {Listener::wrongHost, QStringLiteral("wrong-host")}};
        for (const auto &[listener, name] : tls)
            arguments << QStringLiteral("--tls") << name << path(name + ".pem") << path(name + ".key");
        arguments << QStringLiteral("--plain") << QStringLiteral("plain");
        // Errors of the script go straight to the test's own output; standard output stays apart
        // for lines() to parse.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), arguments);
        if (!m_process.waitForStarted(10000)) {
            qWarning("python3 did not start");
            return false;
        }
        // One limit for the whole start: each wait below gets only what remains of the 20 seconds,
        // however many pieces the output comes in.
        QDeadlineTimer ready(20000);
        while (!lines().contains(QStringLiteral("READY"))) {
            // The wait also fails when the process ends, so a script that stops early is noticed
            // without using up the time.
            if (ready.hasExpired() || !m_process.waitForReadyRead(int(ready.remainingTime()))) {
                qWarning("the manifest server did not get ready");
                return false;
            }
        }
        // "LISTEN plain 40001" stores port 40001 under "plain". Lines of another shape are passed
        // over.
        for (const QString &line : lines()) {
            const QStringList words = line.split(u' ');
            if (words.size() == 3 && words[0] == u"LISTEN")
                m_ports.insert(words[1], words[2].toUShort());
        }
        for (const auto &[listener, name] : tls)
            m_names.insert(listener, name);
        m_names.insert(Listener::plain, QStringLiteral("plain"));
        // Four TLS listeners and the plain one. A listener that wasn't announced leaves fewer
        // entries, and the start counts as failed.
        return m_ports.size() == 5;
    }

    /// Runs the checker's one fetch to its end; false when it did not end in time.
    static bool fetch(UpdateChecker &checker, int timeout = 30000)
    {
        // The spy must exist before the check begins, or a signal sent at once would be missed.
        QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
        checker.checkForUpdate();
        return QTest::qWaitFor([&] { return finished.count() == 1; }, timeout);
    }

    /// A fresh marker for one case's query, so that its requests can be told apart.
    QString nextId() { return QString::number(++m_lastId); }

    // The route is given without its leading slash. The port is looked up from listener to name to
    // port, and is 0 for a listener that start() hasn't recorded.
    QUrl url(Listener listener, const QString &route, const QUrlQuery &query = {}) const
    {
        QUrl url;
        url.setScheme(listener == Listener::plain ? QStringLiteral("http") : QStringLiteral("https"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_ports.value(m_names.value(listener)));
        url.setPath(QLatin1Char('/') + route);
        url.setQuery(query);
        return url;
    }

    /// The system's defaults with only the test authority trusted.
    QSslConfiguration trustingTestAuthority() const
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the list of authorities instead of extending it. The leaf signed by
        // "other-ca" is refused for that reason.
        tls.setCaCertificates(QSslCertificate::fromPath(path("ca.pem")));
        return tls;
    }

    // A case that tests a timeout passes shorter limits; the defaults leave ample time for a local
    // server.
    UpdateChecker::Endpoint endpoint(const QUrl &manifestURL,
                                     std::chrono::milliseconds transferTimeout = std::chrono::seconds(30),
                                     std::chrono::milliseconds deadline = std::chrono::seconds(60)) const
    {
        return {manifestURL, trustingTestAuthority(), transferTimeout, deadline};
    }

    /// Everything the server printed so far, one entry a line.
    const QStringList &lines()
    {
        // Output can arrive cut anywhere. If "LISTEN pl" comes first, it waits in m_pending, and
        // the line is added once the rest and its newline are there.
        m_pending += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
        return m_lines;
    }

    /// How many requests carried the marker id.
    int requestCount(const QString &id)
    {
        // Counts over the whole run, not since the last call, which is why each case takes its own
        // id from nextId().
        int count = 0;
        for (const QString &line : lines()) {
            if (!line.startsWith(QLatin1String("REQUEST ")))
                continue;
            // Everything from the third word on is the request's target: "REQUEST x /a?id=7"
            // leaves "/a?id=7", whose id is 7. The comparison is exact, so id 1 doesn't match 12.
            const QUrlQuery query(QUrl(line.section(u' ', 2)).query());
            if (query.queryItemValue(QStringLiteral("id")) == id)
                ++count;
        }
        return count;
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs one command to its end in the temporary directory, which is why the callers can pass
    // bare file names. A program that can't start fails the wait as well. Both output channels are
    // merged so that the warning includes the error text.
    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            qWarning("openssl %s failed: %s", qPrintable(arguments.join(u' ')),
                     process.readAll().constData());
            return false;
        }
        return true;
    }

    // Makes a new elliptic-curve key with each certificate or request; -nodes leaves it
    // unencrypted, so nothing asks for a passphrase.
    static QStringList newKey()
    {
        return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    }

    // Writes a self-signed certificate and its key, for "ca" the files ca.pem and ca.key, under
    // the names that makeLeaf() expects of an authority.
    bool makeAuthority(const QString &name)
    {
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                       << newKey()
                       << QStringList{QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"),
                                      name + ".pem", QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Kavrino test ") + name});
    }

    bool writeFile(const QString &name, const QByteArray &text)
    {
        QFile file(path(name));
        // A short write counts as failure. Empty text is fine, as 0 bytes written equal its size.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    // Leaves name.key, name.csr and name.ext. The extensions aren't part of the request: the
    // signing command has to read them through -extfile, or the certificate would lack its host
    // name.
    bool makeRequest(const QString &name, const QString &subjectAltName)
    {
        return writeFile(name + ".ext", "subjectAltName=" + subjectAltName.toUtf8() +
                                            "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n") &&
               openssl(QStringList{QStringLiteral("req"), QStringLiteral("-new")}
                       << newKey()
                       << QStringList{QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"),
                                      name + ".csr", QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
    }

    bool makeLeaf(const QString &name, const QString &authority, const QString &subjectAltName)
    {
        // The serial grows with each certificate signed here, so no two leaves of one authority
        // share a number.
        return makeRequest(name, subjectAltName) &&
               openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + ".csr",
                        QStringLiteral("-CA"), authority + ".pem", QStringLiteral("-CAkey"),
                        authority + ".key", QStringLiteral("-set_serial"), QString::number(++m_serial),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                        name + ".ext", QStringLiteral("-out"), name + ".pem"});
    }

    // Only "openssl ca" sets both dates of a certificate: valid for one day, long ago.
    bool makeExpiredLeaf()
    {
        const QString name = QStringLiteral("expired");
        // "openssl ca" keeps a database and won't run without the file, so an empty one is made
        // first. The random serial saves a serial file, and -batch answers its questions.
        return makeRequest(name, QStringLiteral("IP:127.0.0.1")) &&
               writeFile(QStringLiteral("index.txt"), "") &&
               writeFile(QStringLiteral("ca.cnf"),
                         "[ca]\ndefault_ca = test\n"
                         "[test]\ndatabase = index.txt\nnew_certs_dir = .\n"
                         "rand_serial = yes\ndefault_md = sha256\npolicy = any\n"
                         "[any]\ncommonName = supplied\n") &&
               openssl({QStringLiteral("ca"), QStringLiteral("-config"), QStringLiteral("ca.cnf"),
                        QStringLiteral("-batch"), QStringLiteral("-notext"), QStringLiteral("-cert"),
                        QStringLiteral("ca.pem"), QStringLiteral("-keyfile"), QStringLiteral("ca.key"),
                        QStringLiteral("-in"), name + ".csr", QStringLiteral("-out"), name + ".pem",
                        QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"),
                        QStringLiteral("-enddate"), QStringLiteral("20200102000000Z"),
                        QStringLiteral("-extfile"), name + ".ext"});
    }

    // Declared before the process, so it is destroyed after it and the files outlast their user.
    QTemporaryDir m_dir;
    QProcess m_process;
    QHash<QString, quint16> m_ports;
    QHash<Listener, QString> m_names;
    // The bytes after the last newline, kept until their line is complete.
    QByteArray m_pending;
    QStringList m_lines;
    int m_lastId = 0;
    int m_serial = 0;
};
