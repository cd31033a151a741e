// The update check against a real HTTPS server on 127.0.0.1: what a manifest may say, every way a
// fetch can fail (status, body, TLS, redirects, silence, trickling, size), the skipped version in
// the preferences, and the comparison of dotted versions.
#include "BuildConfig.h"
#include "ManifestServer.h"
#include "app/UpdateChecker.h"
#include "platform/fake/FakePreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Tests seed and read the fake preferences under the checker's own key constant, so a renamed key
// is followed here without an edit.
const QString kKey = QString::fromLatin1(UpdateChecker::kDismissedVersionKey);
// Milliseconds, and an upper bound only: the wait that uses it returns as soon as the check has
// finished.
constexpr int kFetchTimeout = 30000;

// Every change signal of a checker, counted.
struct ChangeSpies
{
    // A spy counts from its construction on. Build this after the checker and before the fetch, or
    // the signals of the fetch are missed; changes made while the checker loads its preferences
    // are not counted.
    explicit ChangeSpies(UpdateChecker &checker)
        : latestVersion(&checker, &UpdateChecker::latestVersionChanged),
          downloadURL(&checker, &UpdateChecker::downloadURLChanged),
          notes(&checker, &UpdateChecker::notesChanged),
          dismissedVersion(&checker, &UpdateChecker::dismissedVersionChanged),
          available(&checker, &UpdateChecker::updateAvailableChanged)
    {}
    // Zero proves that no property announced a change, which is how the tests of rejected answers
    // show that a failed check stays invisible. The cast is there because Qt 6 counts in
    // qsizetype.
    int total() const
    {
        return int(latestVersion.count() + downloadURL.count() + notes.count() + dismissedVersion.count() +
                   available.count());
    }

    QSignalSpy latestVersion;
    QSignalSpy downloadURL;
    QSignalSpy notes;
    QSignalSpy dismissedVersion;
    QSignalSpy available;
};

// The texts go in without JSON escaping, so a quote or backslash in either would give a different
// or broken document. The two-argument arg() fills both places in one pass, so a "%2" inside the
// version is not replaced again.
QString manifest(const QString &version, const QString &url)
{
    return QStringLiteral("{\"version\": \"%1\", \"url\": \"%2\"}").arg(version, url);
}

}  // namespace

// Each fetching test asks the shared server for an address whose query tells it what to answer,
// hands that address to a fresh checker over its own FakePreferences, and waits in
// ManifestServer::fetch until the check ends. The result is judged from two sides: the checker's
// properties and signals, and the requests the server logged under the id in the address. Since
// the server and its log live as long as the whole run, ids must not be reused between cases that
// count requests.
class TestUpdateChecker : public QObject
{
    Q_OBJECT

    ManifestServer m_server;
    // Accepts connections and never says a word, not even the TLS handshake.
    QTcpServer m_mute;
    // Set once by initTestCase. It carries no id, so counting requests for it looks up an empty
    // id.
    QUrl m_closedPort;

    // Draws a new id on every call, so two calls with the same body can still be counted apart;
    // keep the returned address if its requests are to be counted. `pad` is the total length the
    // body is brought to, not an amount added: a short manifest with a pad of kMaxManifestSize is
    // the largest accepted body.
    QUrl manifestURL(const QString &body, int status = 200, int pad = 0)
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), m_server.nextId());
        query.addQueryItem(QStringLiteral("status"), QString::number(status));
        query.addQueryItem(QStringLiteral("body"), body);
        if (pad > 0)
            query.addQueryItem(QStringLiteral("pad"), QString::number(pad));
        return m_server.url(ManifestServer::Listener::trusted, QStringLiteral("manifest"), query);
    }

    // Unlike manifestURL, this takes the id from the caller, who can then look up the request
    // count or the server's report for it later.
    QUrl routeURL(ManifestServer::Listener listener, const QString &route, const QString &id,
                  const QList<std::pair<QString, QString>> &items = {})
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), id);
        for (const auto &[key, value] : items)
            query.addQueryItem(key, value);
        return m_server.url(listener, route, query);
    }

    // Gives an empty string for an address without an id, such as those of the closed port and the
    // mute server; the tests expect no request under it.
    static QString idOf(const QUrl &url) { return QUrlQuery(url).queryItemValue(QStringLiteral("id")); }

private slots:
    // Qt Test runs this before the first data function, so the data functions can already build
    // addresses with the ports chosen here. A failure here stops the whole run.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Nothing reads from these connections. The client's TCP connect succeeds, its TLS
        // greeting goes unanswered, and only a timeout can end the attempt.
        QVERIFY(m_mute.listen(QHostAddress::LocalHost));
        // Listening makes the system pick a free port. The local server is destroyed when this
        // function returns, which closes the port again, so a later connection to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_closedPort = QUrl(QStringLiteral("https://127.0.0.1:%1/manifest").arg(closed.serverPort()));
    }

    // Runs before every test function and every data row. currentVersion() and availability()
    // change this global, and without the reset their value would leak into later tests. With 1.1
    // running, the 1.2 and 9.0 of the manifests count as newer.
    void init() { QCoreApplication::setApplicationVersion(QStringLiteral("1.1")); }

    // The rows pin these rules: split at dots, drop each part that isn't a signed 64-bit decimal
    // number, then compare number by number with 0 for missing ones. "2.0-beta" becomes [2], which
    // is above [1, 9] but equal to "2".
    void isNewer_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.10 > 1.9") << "1.10"
                                    << "1.9" << true;
        QTest::newRow("1.9 < 1.10") << "1.9"
                                    << "1.10" << false;
        QTest::newRow("1.0 vs 1.0.0") << "1.0"
                                      << "1.0.0" << false;
        QTest::newRow("1.0.0 vs 1.0") << "1.0.0"
                                      << "1.0" << false;
        QTest::newRow("2.0-beta > 1.9") << "2.0-beta"
                                        << "1.9" << true;
        QTest::newRow("2.0-beta is 2") << "2.0-beta"
                                       << "2" << false;
        QTest::newRow("empty vs 1.0") << ""
                                      << "1.0" << false;
        QTest::newRow("1 vs empty") << "1"
                                    << "" << true;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("1.0.1 > 1.0") << "1.0.1"
                                     << "1.0" << true;
        QTest::newRow("empty parts dropped") << "1..2."
                                             << ".1.2" << false;
        // The "x" is dropped and not read as 0, so the lists are [1, 3] and [1, 2]. Read as 0, the
        // first would be [1, 0, 3] and lose.
        QTest::newRow("a later part moves up") << "1.x.3"
                                               << "1.2" << true;
        // Decimal despite the leading zero: 10 is above 9. Read as octal it would be 8, and the
        // answer would flip.
        QTest::newRow("leading zeros") << "1.010"
                                       << "1.9" << true;
        QTest::newRow("signs") << "1.+2"
                               << "1.-2" << true;
        // The missing part of "1" counts as 0, and -1 is below it. A comparison that ranks the
        // longer list higher would answer true here.
        QTest::newRow("negative below missing") << "1.-1"
                                                << "1" << false;
        // " 2" is dropped, leaving [1] against [1, 1]. A parser that trims spaces would see 1.2
        // against 1.1 and answer true; the trailing space in the next row works the same way.
        QTest::newRow("space is not a digit") << "1. 2"
                                              << "1.1" << false;
        QTest::newRow("trailing space") << "1.2 "
                                        << "1.1" << false;
        // U+0663 is the Arabic-Indic digit three. Accepted as a digit it would make 1.3 against
        // 1.2, so false shows that the part is dropped.
        QTest::newRow("other digits") << "1.\u0663"
                                      << "1.2" << false;
        QTest::newRow("sign alone") << "1.+"
                                    << "1.0" << false;
        // The two numbers differ by one at the top of the signed 64-bit range. As doubles they
        // would round to the same value and the answer would be false.
        QTest::newRow("largest part") << "9223372036854775807"
                                      << "9223372036854775806" << true;
        QTest::newRow("smallest part") << "-9223372036854775808"
                                       << "-9223372036854775807" << false;
        QTest::newRow("beyond 64 bits dropped") << "1.99999999999999999999"
                                                << "1.0" << false;
        // The middle part is one above the largest signed 64-bit number, so it is dropped and the
        // 1 moves up: [2, 1] against [2, 0].
        QTest::newRow("beyond 64 bits, next moves up") << "2.9223372036854775808.1"
                                                       << "2.0" << true;
        // One below the smallest signed 64-bit number. Dropped, it leaves [1] against [1]; wrapped
        // around, it would turn into a huge positive part and answer true.
        QTest::newRow("below 64 bits dropped") << "1.-9223372036854775809"
                                               << "1" << false;
    }

    void isNewer()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(UpdateChecker::isNewer(a, b), newer);
    }

    // Checks the values that the other tests replace with the local server's endpoint; no request
    // is sent here.
    void manifestAddressAndProductionEndpoint()
    {
        const QUrl url = UpdateChecker::updateManifestURL();
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(),
                 QStringLiteral("https://" KAVRINO_MAKER_HOST "/downloads/kavrino/version.json"));
        const UpdateChecker::Endpoint endpoint = UpdateChecker::productionEndpoint();
        QCOMPARE(endpoint.manifestURL, url);
        // The production endpoint brings no TLS settings of its own: it compares equal to Qt's
        // default configuration.
        QCOMPARE(endpoint.tls, QSslConfiguration::defaultConfiguration());
        QCOMPARE(endpoint.transferTimeout, 30s);
        // The two limits do different work. The transfer timeout ends a silent connection, but
        // bytes that keep trickling in hold it off; the deadline bounds the whole check regardless
        // of progress.
        QCOMPARE(endpoint.deadline, 60s);
    }

    void currentVersion()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1"));
        QCOMPARE(UpdateChecker::currentVersion(), QStringLiteral("2.5.1"));
        // An application without a version counts as 1.0, so the comparison still has a number to
        // start from. availability() relies on the same fallback.
        QCoreApplication::setApplicationVersion(QString());
        QCOMPARE(UpdateChecker::currentVersion(), QStringLiteral("1.0"));
    }

    void dismissedVersionLoadsAndStoresOnEveryAssignment()
    {
        FakePreferences empty;
        {
            // With nothing stored, loading writes nothing; a stored value, below, is written back
            // during construction.
            UpdateChecker checker(empty);
            QCOMPARE(checker.dismissedVersion(), std::nullopt);
            QCOMPARE(empty.writeCount(), 0);
        }

        FakePreferences stored;
        stored.seed(kKey, QStringLiteral("1.2"));
        UpdateChecker checker(stored);
        QCOMPARE(checker.dismissedVersion(), QStringLiteral("1.2"));
        // Written back once, unchanged.
        QCOMPARE(stored.writtenKeys(), QStringList{kKey});
        QCOMPARE(stored.values().value(kKey), QVariant(QStringLiteral("1.2")));

        // Created after the constructor has loaded the value, so only the assignments below are
        // counted.
        QSignalSpy changed(&checker, &UpdateChecker::dismissedVersionChanged);
        checker.setDismissedVersion(QStringLiteral("1.2"));
        QCOMPARE(changed.count(), 0);
        // Assigning the same value is silent but still stored: one write from loading, one from
        // this call.
        QCOMPARE(stored.writeCount(), 2);
        checker.setDismissedVersion(QStringLiteral("1.3"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stored.values().value(kKey), QVariant(QStringLiteral("1.3")));
        checker.setDismissedVersion(std::nullopt);
        QCOMPARE(changed.count(), 2);
        // Assigning no version removes the key; it does not store an empty string.
        QVERIFY(!stored.values().contains(kKey));
        checker.setDismissedVersion(std::nullopt);
        QCOMPARE(changed.count(), 2);
        // Every assignment reaches the preferences, changed or not: one write while loading, then
        // 1.2, 1.3, none and none again make five, though only two of them emitted the signal.
        QCOMPARE(stored.writeCount(), 5);

        // A value of another type is no version: it is removed.
        FakePreferences wrongType;
        wrongType.seed(kKey, qint64(12));
        UpdateChecker fromNumber(wrongType);
        QCOMPARE(fromNumber.dismissedVersion(), std::nullopt);
        QVERIFY(!wrongType.values().contains(kKey));
    }

    // The "downloadURL" and "notes" columns hold the expected values, not the input. An empty
    // address and an invalid QVariant stand for "none".
    void acceptedManifests_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("downloadURL");  // empty: none
        QTest::addColumn<QVariant>("notes");       // invalid: none

        const QString url = QStringLiteral("https://kavrino.example/downloads/Kavrino-1.2.tar.gz");
        QTest::newRow("version and url") << manifest("1.2", url) << 0 << "1.2" << url << QVariant();
        QTest::newRow("notes")
            << QStringLiteral("{\"version\": \"1.2\", \"url\": \"%1\", \"notes\": \"Faster search.\"}")
                   .arg(url)
            << 0 << "1.2" << url << QVariant(QStringLiteral("Faster search."));
        // Empty notes are present, not absent: the expected QVariant is valid and holds an empty
        // string, so a change of notes is announced. With null notes, in the next row, there are
        // none and no signal.
        QTest::newRow("empty notes")
            << QStringLiteral("{\"version\": \"1.2\", \"url\": \"%1\", \"notes\": \"\"}").arg(url) << 0
            << "1.2" << url << QVariant(QString(""));
        QTest::newRow("null notes")
            << QStringLiteral("{\"version\": \"1.2\", \"url\": \"%1\", \"notes\": null}").arg(url) << 0
            << "1.2" << url << QVariant();
        QTest::newRow("other keys ignored")
            << QStringLiteral("{\"size\": 3, \"version\": \"1.2\", \"channel\": [\"beta\"], \"url\": \"%1\"}")
                   .arg(url)
            << 0 << "1.2" << url << QVariant();
        QTest::newRow("exactly the largest body")
            << manifest("1.2", url) << int(UpdateChecker::kMaxManifestSize) << "1.2" << url << QVariant();
        // QUrl lower-cases scheme and host while parsing and leaves the path alone, so the
        // expected address is written in lower case.
        QTest::newRow("upper-case scheme") << manifest("1.2", "HTTPS://Kavrino.example/get") << 0 << "1.2"
                                           << "https://kavrino.example/get" << QVariant();
        // Addresses that are not an https address with a host: the banner shows without Download.
        const QStringList refused{"http://kavrino.example/get",
                                  "javascript:alert(1)",
                                  "file:///etc/passwd",
                                  "/downloads/Kavrino.tar.gz",
                                  "kavrino.example/get",
                                  "https://",
                                  "https:///get",
                                  "https://kavrino .example/get",
                                  "not a url",
                                  ""};
        // An unusable address costs only the download link; the version is still taken, even for
        // "". A missing or null "url" is different and rejects the whole manifest, as the rejected
        // rows show.
        for (const QString &address : refused)
            QTest::newRow(qPrintable("refused url " + address)) << manifest("1.2", address) << 0 << "1.2"
                                                                << "" << QVariant();
    }

    // One fetch per row, then the values, the signals and the preferences are checked. All rows
    // publish 1.2 over a running 1.1, so each must end with an update available.
    void acceptedManifests()
    {
        QFETCH(QString, body);
        QFETCH(int, pad);
        QFETCH(QString, version);
        QFETCH(QString, downloadURL);
        QFETCH(QVariant, notes);

        FakePreferences preferences;
        UpdateChecker checker(preferences, m_server.endpoint(manifestURL(body, 200, pad)));
        ChangeSpies spies(checker);
        // Each observer finds all three values in place, whichever it hears of first.
        QList<std::optional<QUrl>> urlSeen;
        QList<std::optional<QString>> notesSeen;
        // The handler reads the other two properties at the moment the version is announced. If
        // the checker assigned and emitted one property after another, this would record the old,
        // empty values.
        connect(&checker, &UpdateChecker::latestVersionChanged, this, [&] {
            urlSeen.append(checker.downloadURL());
            notesSeen.append(checker.notes());
        });
        QVERIFY(ManifestServer::fetch(checker));

        QCOMPARE(checker.latestVersion(), version);
        QCOMPARE(checker.downloadURL(),
                 downloadURL.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(downloadURL)));
        QCOMPARE(checker.notes(), notes.isValid() ? std::optional<QString>(notes.toString()) : std::nullopt);
        // Comparing with a one-element list checks two things: the signal came exactly once, and
        // the address seen then was already the final one.
        QCOMPARE(urlSeen, QList{checker.downloadURL()});
        QCOMPARE(notesSeen, QList{checker.notes()});
        QCOMPARE(spies.latestVersion.count(), 1);
        // Signals report changes only. Going from no address to no address, as with a refused one,
        // is silent.
        QCOMPARE(spies.downloadURL.count(), downloadURL.isEmpty() ? 0 : 1);
        QCOMPARE(spies.notes.count(), notes.isValid() ? 1 : 0);
        QCOMPARE(spies.available.count(), 1);
        QVERIFY(checker.isUpdateAvailable());
        // A successful check leaves the preferences alone; only loading or assigning the skipped
        // version writes to them.
        QCOMPARE(preferences.writeCount(), 0);
    }

    // "reachesServer" tells whether one request must be logged under the address's id, or none
    // because the connection or handshake fails first.
    void rejectedAnswersChangeNothing_data()
    {
        using Listener = ManifestServer::Listener;
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("transferTimeout");
        QTest::addColumn<int>("deadline");
        QTest::addColumn<bool>("reachesServer");

        // Version 9.0 is far above the running 1.1, so a manifest taken by mistake would show up
        // in the version and in the availability.
        const QString good = manifest("9.0", "https://kavrino.example/get");
        // Supplies the long default limits of 30 and 60 seconds. Rows that test a timeout call
        // newRow themselves with one limit set low.
        const auto row = [](const char *name, const QUrl &url, bool reachesServer = true) {
            QTest::newRow(name) << url << 30000 << 60000 << reachesServer;
        };
        row("404", manifestURL(good, 404));
        row("500", manifestURL(good, 500));
        // Success is narrower than the 2xx range: 201 with a perfectly good body is refused too.
        row("201", manifestURL(good, 201));
        row("not JSON", manifestURL(QStringLiteral("version 9.0")));
        row("empty body", manifestURL(QString()));
        row("array",
            manifestURL(QStringLiteral("[{\"version\": \"9.0\", \"url\": \"https://kavrino.example\"}]")));
        row("trailing text", manifestURL(good + QStringLiteral(" and more")));
        row("no url", manifestURL(QStringLiteral("{\"version\": \"9.0\"}")));
        row("no version", manifestURL(QStringLiteral("{\"url\": \"https://kavrino.example/get\"}")));
        row("version a number",
            manifestURL(QStringLiteral("{\"version\": 9.0, \"url\": \"https://k.example\"}")));
        // Null is treated differently per key: "notes": null means no notes and is accepted, while
        // a null "url" rejects the manifest.
        row("url null", manifestURL(QStringLiteral("{\"version\": \"9.0\", \"url\": null}")));
        row("notes a number", manifestURL(QStringLiteral(
                                  "{\"version\": \"9.0\", \"url\": \"https://k.example\", \"notes\": 5}")));
        // The partner of the accepted row with exactly kMaxManifestSize bytes; together they fix
        // the limit to the byte.
        row("one byte too long", manifestURL(good, 200, int(UpdateChecker::kMaxManifestSize) + 1));

        // TLS is never bypassed: the handshake fails and no request is sent.
        const QUrlQuery goodQuery(manifestURL(good));
        // The four rows share one query and therefore one id. Each expects a count of zero, so a
        // request slipping through in one row would also fail the rows after it.
        row("other authority", m_server.url(Listener::otherAuthority, QStringLiteral("manifest"), goodQuery),
            false);
        row("expired", m_server.url(Listener::expired, QStringLiteral("manifest"), goodQuery), false);
        row("wrong host", m_server.url(Listener::wrongHost, QStringLiteral("manifest"), goodQuery), false);
        row("plain http", m_server.url(Listener::plain, QStringLiteral("manifest"), goodQuery), false);

        // A redirect that leaves https is not followed; one that stays is (below).
        const QString plainId = m_server.nextId();
        const QUrl plainTarget =
            routeURL(Listener::plain, QStringLiteral("manifest"), plainId, {{QStringLiteral("body"), good}});
        // The count is taken under the redirect's own id, which must be requested once. That the
        // target stays untouched is checked through the server's log of its plain listener.
        row("redirect to http", routeURL(Listener::trusted, QStringLiteral("redirect"), m_server.nextId(),
                                         {{QStringLiteral("to"), plainTarget.toString()}}));

        row("closed port", m_closedPort, false);
        QTest::newRow("answers nothing (transfer timeout)")
            << routeURL(Listener::trusted, QStringLiteral("never"), m_server.nextId()) << 1000 << 60000
            << true;
        // The connection is accepted, so this tests that the transfer timeout also covers a
        // handshake that stalls.
        QTest::newRow("no handshake (transfer timeout)")
            << QUrl(QStringLiteral("https://127.0.0.1:%1/manifest").arg(m_mute.serverPort())) << 1000 << 60000
            << false;
        // The trickle keeps the connection active, so the 30-second transfer timeout does not
        // strike and the deadline of 1.5 seconds has to.
        QTest::newRow("trickles (deadline)")
            << routeURL(Listener::trusted, QStringLiteral("trickle"), m_server.nextId()) << 30000 << 1500
            << true;
    }

    // Every kind of failure must look the same from outside: the check ends, no property changes
    // and no signal of a change is emitted.
    void rejectedAnswersChangeNothing()
    {
        QFETCH(QUrl, url);
        QFETCH(int, transferTimeout);
        QFETCH(int, deadline);
        QFETCH(bool, reachesServer);

        FakePreferences preferences;
        UpdateChecker checker(preferences, m_server.endpoint(url, std::chrono::milliseconds(transferTimeout),
                                                             std::chrono::milliseconds(deadline)));
        ChangeSpies spies(checker);
        QElapsedTimer clock;
        clock.start();
        // Both limits are far beyond this wait unless the case sets one low: then it ended that.
        QVERIFY(ManifestServer::fetch(checker, 20000));
        const qint64 elapsed = clock.elapsed();
        qInfo("ended after %lld ms", elapsed);
        // Timers may fire a little early (coarse timers), never much.
        const int limit = std::min(transferTimeout, deadline);
        // Holds only for rows with a lowered limit: 1000 ms demands at least 900, 1500 demands at
        // least 1350. The other rows have a limit of 30000 and may fail at once, so the first half
        // lets them pass.
        QVERIFY(limit >= 30000 || elapsed >= limit * 9 / 10);

        QCOMPARE(spies.total(), 0);
        QCOMPARE(checker.latestVersion(), std::nullopt);
        QCOMPARE(checker.downloadURL(), std::nullopt);
        QCOMPARE(checker.notes(), std::nullopt);
        QVERIFY(!checker.isUpdateAvailable());
        // Exactly one where the server is reached also shows that a failed check is not retried.
        QCOMPARE(m_server.requestCount(idOf(url)), reachesServer ? 1 : 0);
        // Nothing arrives at the plain listener behind a refused redirect.
        for (const QString &line : m_server.lines())
            QVERIFY2(!line.startsWith(QLatin1String("REQUEST plain")), qPrintable(line));
    }

    void redirectWithinHttpsIsFollowed()
    {
        using Listener = ManifestServer::Listener;
        // The target gets an id of its own, so both hops can be counted apart.
        const QUrl target = manifestURL(manifest("1.2", "https://kavrino.example/get"));
        const QString redirectId = m_server.nextId();
        FakePreferences preferences;
        UpdateChecker checker(
            preferences, m_server.endpoint(routeURL(Listener::trusted, QStringLiteral("redirect"), redirectId,
                                                    {{QStringLiteral("to"), target.toString()}})));
        QVERIFY(ManifestServer::fetch(checker));
        QCOMPARE(checker.latestVersion(), QStringLiteral("1.2"));
        QCOMPARE(m_server.requestCount(redirectId), 1);
        QCOMPARE(m_server.requestCount(idOf(target)), 1);
    }

    // With a Content-Length the size is known before the body arrives; without one, only counting
    // the received bytes can reveal it. Both ways have to stop at the cap.
    void hugeBodyIsNotReadPastTheCap_data()
    {
        QTest::addColumn<bool>("sized");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("until the connection closes") << false;
    }

    void hugeBodyIsNotReadPastTheCap()
    {
        QFETCH(bool, sized);
        const QString id = m_server.nextId();
        const QUrl url =
            routeURL(ManifestServer::Listener::trusted, QStringLiteral("huge"), id,
                     {{QStringLiteral("sized"), sized ? QStringLiteral("1") : QStringLiteral("0")}});
        FakePreferences preferences;
        UpdateChecker checker(preferences, m_server.endpoint(url));
        ChangeSpies spies(checker);
        QVERIFY(ManifestServer::fetch(checker));
        // The body is a valid manifest padded with spaces: only the cap keeps it out.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(checker.latestVersion(), std::nullopt);

        // The trailing space ends the id, so the report of a longer id that starts with this one
        // does not match.
        const QString prefix = QStringLiteral("HUGE %1 ").arg(id);
        QString report;
        // The checker may finish before the server notices the closed connection and logs its
        // report, so the log is polled. The macro evaluates the whole lambda again on each try,
        // with events processed in between.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString &line : m_server.lines()) {
                    if (line.startsWith(prefix))
                        report = line;
                }
                return !report.isEmpty();
            }(),
            20000);
        qInfo("%s", qPrintable(report));
        // The server's own verdict that its sending was cut off. The checker's empty state alone
        // would not tell whether the body had been read to the end and then thrown away.
        QVERIFY2(report.endsWith(QLatin1String(" broken")), qPrintable(report));
    }

    // An invalid "skipped" means that nothing is stored. An empty "running" uses the fallback
    // version 1.0.
    void availability_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QVariant>("skipped");
        QTest::addColumn<bool>("available");
        QTest::newRow("newer") << "1.1"
                               << "1.2" << QVariant() << true;
        QTest::newRow("same") << "1.2"
                              << "1.2" << QVariant() << false;
        // Missing parts count as 0, so 1.2.0 is the same release as 1.2 and is not offered.
        QTest::newRow("same, longer") << "1.2"
                                      << "1.2.0" << QVariant() << false;
        QTest::newRow("older") << "1.3"
                               << "1.2" << QVariant() << false;
        QTest::newRow("no running version is 1.0") << ""
                                                   << "1.0.1" << QVariant() << true;
        QTest::newRow("no running version, 1.0 published") << ""
                                                           << "1.0" << QVariant() << false;
        QTest::newRow("skipped") << "1.1"
                                 << "1.2" << QVariant("1.2") << false;
        QTest::newRow("another one skipped") << "1.1"
                                             << "1.3" << QVariant("1.2") << true;
        // The published version spells é as e plus a combining accent, the skipped one as a single
        // character. The strings differ code unit by code unit, and the numbers [1, 3] are above
        // 1.1, so only a comparison by canonical equivalence hides this update.
        QTest::newRow("skipped, canonically equal") << "1.1"
                                                    << "1.3.e\u0301" << QVariant("1.3.\u00e9") << false;
    }

    void availability()
    {
        QFETCH(QString, running);
        QFETCH(QString, published);
        QFETCH(QVariant, skipped);
        QFETCH(bool, available);
        QCoreApplication::setApplicationVersion(running);
        FakePreferences preferences;
        // Must come before the checker is built, because its constructor loads the skipped
        // version.
        if (skipped.isValid())
            preferences.seed(kKey, skipped);
        UpdateChecker checker(
            preferences, m_server.endpoint(manifestURL(manifest(published, "https://kavrino.example/get"))));
        QSignalSpy changed(&checker, &UpdateChecker::updateAvailableChanged);
        QVERIFY(ManifestServer::fetch(checker));
        // The published version is reported even when it is older, equal or skipped; only the
        // availability depends on those.
        QCOMPARE(checker.latestVersion(), published);
        QCOMPARE(checker.isUpdateAvailable(), available);
        QCOMPARE(changed.count(), available ? 1 : 0);
    }

    // Plays several launches over one FakePreferences: the first skips 1.2, the second meets 1.2
    // again, the third finds 1.3.
    void skippingHidesUntilAnotherVersionIsPublished()
    {
        FakePreferences preferences;
        {
            UpdateChecker checker(
                preferences, m_server.endpoint(manifestURL(manifest("1.2", "https://kavrino.example/get"))));
            QVERIFY(ManifestServer::fetch(checker));
            QVERIFY(checker.isUpdateAvailable());
            // Created after the fetch, so the change to "available" is already past and the count
            // covers only the skip.
            QSignalSpy changed(&checker, &UpdateChecker::updateAvailableChanged);
            checker.setDismissedVersion(checker.latestVersion());
            QCOMPARE(changed.count(), 1);
            // The signal carries the new state as its first argument.
            QCOMPARE(changed.at(0).at(0).toBool(), false);
            QVERIFY(!checker.isUpdateAvailable());
            QCOMPARE(preferences.values().value(kKey), QVariant(QStringLiteral("1.2")));
        }
        // The next launches, over the same preferences.
        UpdateChecker again(preferences,
                            m_server.endpoint(manifestURL(manifest("1.2", "https://kavrino.example/get"))));
        QVERIFY(ManifestServer::fetch(again));
        QVERIFY(!again.isUpdateAvailable());
        UpdateChecker newer(preferences,
                            m_server.endpoint(manifestURL(manifest("1.3", "https://kavrino.example/get"))));
        QVERIFY(ManifestServer::fetch(newer));
        QVERIFY(newer.isUpdateAvailable());
        // Skipping binds to one version. Publishing 1.3 shows the update again without erasing the
        // stored 1.2.
        QCOMPARE(newer.dismissedVersion(), QStringLiteral("1.2"));
    }

    void exactlyOneRequestPerChecker()
    {
        const QUrl url = manifestURL(manifest("1.2", "https://kavrino.example/get"));
        FakePreferences preferences;
        UpdateChecker first(preferences, m_server.endpoint(url));
        QSignalSpy finished(&first, &UpdateChecker::checkFinished);
        first.checkForUpdate();
        // No events are processed between the two calls, so this one comes while the first check
        // is still under way; the call after the wait covers a check that has finished. Neither
        // may send a request.
        first.checkForUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kFetchTimeout);
        first.checkForUpdate();
        QCOMPARE(m_server.requestCount(idOf(url)), 1);

        // Whatever the first checker might still send goes out before this one's request ends.
        UpdateChecker second(preferences, m_server.endpoint(url));
        QVERIFY(ManifestServer::fetch(second));
        QCOMPARE(finished.count(), 1);
        // One request from each checker. The address is shared on purpose, so a late extra request
        // from the first would raise this to three.
        QCOMPARE(m_server.requestCount(idOf(url)), 2);
    }
};

// Starts a QCoreApplication without a window system: the network code needs an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
