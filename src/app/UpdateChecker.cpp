/*
 * This is a single fetch in stages: checkForUpdate sends the request, readBody gathers the body
 * under a size limit, finish judges the reply and apply takes over the manifest's fields. The
 * deadline, a redirect away from https and an oversized body all abort the reply, whose finished
 * signal leads to finish as well, so a failure keeps the old values and still emits checkFinished.
 * Both apply and setDismissedVersion end in notifyAvailability, which compares the answer with the
 * one last announced.
 */
#include "app/UpdateChecker.h"

#include "BuildConfig.h"
#include "model/Shortcut.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const QString kHttps = QStringLiteral("https");

// Two absent texts are the same, while an absent and an empty one differ. Texts that become equal
// through normalizedText also count as the same, so they cause no change signal.
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b || normalizedText(*a) == normalizedText(*b);
}

// Only an address the browser can fetch safely is offered: anything else (http, file,
// javascript, a relative or malformed text) would be opened by whatever handles its scheme.
std::optional<QUrl> parsedDownloadURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != kHttps || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// An optional sign and decimal digits only: QString's own conversion also takes spaces around.
std::optional<qint64> decimalPart(QStringView part)
{
    qsizetype digits = 0;
    if (part.startsWith(u'+') || part.startsWith(u'-'))
        digits = 1;
    // Here digits is the index of the first digit. An empty part (0 == 0) and a lone "+" (1 == 1)
    // have none and are refused.
    if (digits == part.size())
        return std::nullopt;
    for (qsizetype i = digits; i < part.size(); ++i) {
        if (part[i] < u'0' || part[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The conversion still fails on overflow: 9223372036854775808 is one above the largest 64-bit
    // value and gives no part.
    const qint64 value = part.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// A dropped part leaves no gap, so the parts behind it move up: "1.beta.3" gives [1, 3], the same
// as "1.3", and "v2.0" gives [0].
QList<qint64> versionParts(const QString &version)
{
    QList<qint64> parts;
    for (const QStringView part : QStringView(version).split(u'.', Qt::SkipEmptyParts)) {
        if (const auto value = decimalPart(part))
            parts.append(*value);
    }
    return parts;
}

}  // namespace

QUrl UpdateChecker::updateManifestURL()
{
    QUrl url;
    url.setScheme(kHttps);
    // In strict mode a malformed host makes the URL invalid, and checkForUpdate then ends without
    // sending a request.
    url.setHost(QStringLiteral(KAVRINO_MAKER_HOST), QUrl::StrictMode);
    url.setPath(QStringLiteral("/downloads/kavrino/version.json"));
    return url;
}

UpdateChecker::Endpoint UpdateChecker::productionEndpoint()
{
    return {updateManifestURL(), QSslConfiguration::defaultConfiguration(), std::chrono::seconds(30),
            std::chrono::seconds(60)};
}

UpdateChecker::UpdateChecker(Preferences &store, Endpoint endpoint, QObject *parent)
    : QObject(parent), m_store(store), m_endpoint(std::move(endpoint))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
    // Through the setter, so a stored value is written back as it is; an absent key stays absent.
    const QString key = QString::fromLatin1(kDismissedVersionKey);
    if (m_store.object(key).isValid())
        setDismissedVersion(m_store.stringForKey(key));
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::setDismissedVersion(const std::optional<QString> &version)
{
    // Compared before the assignment overwrites the old value. A text that differs only in form is
    // still stored, but without the signal.
    const bool changed = !sameText(m_dismissedVersion, version);
    m_dismissedVersion = version;
    m_store.setObject(QString::fromLatin1(kDismissedVersionKey), version ? QVariant(*version) : QVariant());
    if (changed)
        emit dismissedVersionChanged();
    notifyAvailability();
}

QString UpdateChecker::currentVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

bool UpdateChecker::isUpdateAvailable() const
{
    if (!m_latestVersion)
        return false;
    // Only the skipped version itself is held back: with 1.3 skipped, a published 1.3 is not
    // offered, but 1.4 is when 1.2 is running.
    if (m_dismissedVersion && sameText(m_dismissedVersion, m_latestVersion))
        return false;
    return isNewer(*m_latestVersion, currentVersion());
}

bool UpdateChecker::isNewer(const QString &a, const QString &than)
{
    const QList<qint64> left = versionParts(a);
    const QList<qint64> right = versionParts(than);
    // The first differing part decides, compared as numbers: "1.10" is newer than "1.9" because 10
    // > 9. "1.2" against "1.2.0" compares 0 with the missing part's 0, finds no difference and
    // gives false.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 l = i < left.size() ? left[i] : 0;
        const qint64 r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l > r;
    }
    return false;
}

void UpdateChecker::checkForUpdate()
{
    if (m_started)
        return;
    // Set before the address is examined, so an unusable address also uses up the one fetch.
    m_started = true;
    if (!m_endpoint.manifestURL.isValid() || m_endpoint.manifestURL.scheme() != kHttps) {
        // Queued so that checkFinished comes after this method has returned, as it does for a real
        // fetch.
        QMetaObject::invokeMethod(this, &UpdateChecker::checkFinished, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(m_endpoint.manifestURL);
    QSslConfiguration tls = m_endpoint.tls;
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    // Under this policy Qt follows a redirect only after redirectAllowed is emitted, which gives
    // the handler below the chance to stop a hop that leaves https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(int(m_endpoint.transferTimeout.count()));

    m_network = new QNetworkAccessManager(this);
    m_reply = m_network->get(request);
    // Qt stops reading from the socket while this much is waiting, so a huge body is never
    // pulled in faster than it is counted.
    m_reply->setReadBufferSize(kMaxManifestSize + 1);
    // The handlers may hold the plain pointer because the reply is their sender: they cannot run
    // once it is gone.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (target.scheme() != kHttps) {
            reply->abort();
            return;
        }
        // Bytes that came with the redirect answer are not part of the manifest; they would spoil
        // the JSON and count towards the limit.
        m_body.clear();
        emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        // A missing length header reads as 0 and passes; the count in readBody then applies the
        // limit.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxManifestSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateChecker::readBody);
    connect(reply, &QNetworkReply::finished, this, &UpdateChecker::finish);
    m_deadline.start(m_endpoint.deadline);
}

void UpdateChecker::readBody()
{
    if (!m_reply)
        return;
    m_body += m_reply->readAll();
    // A body of exactly 65536 bytes is accepted, and one byte more aborts the fetch.
    if (m_body.size() > kMaxManifestSize)
        m_reply->abort();
}

void UpdateChecker::finish()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared first: an abort from here on finds no reply and cannot come back in.
    m_reply = nullptr;
    m_deadline.stop();
    // An abort closes the reply, and a closed device must not be read.
    if (reply->isOpen())
        m_body += reply->readAll();
    // The size is tested again because the read just above bypasses readBody. The status is tested
    // as well, since an answer such as 204 is no network error but carries no manifest.
    const bool ok = reply->error() == QNetworkReply::NoError && m_body.size() <= kMaxManifestSize &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    const QByteArray body = std::exchange(m_body, {});
    // Deleted later, not at once, because this method runs inside one of the reply's own signals.
    reply->deleteLater();
    // The one fetch is over: nothing of the network stays behind while the application idles.
    m_network->deleteLater();
    m_network = nullptr;
    if (ok)
        apply(body);
    emit checkFinished();
}

void UpdateChecker::apply(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject manifest = document.object();
    const QJsonValue version = manifest.value(QLatin1String("version"));
    const QJsonValue url = manifest.value(QLatin1String("url"));
    const QJsonValue notes = manifest.value(QLatin1String("notes"));
    // Everything that can reject the manifest comes before the first assignment, so a bad one
    // changes no member.
    if (!version.isString() || !url.isString())
        return;
    // Absent or null notes simply mean none, but notes of another type, such as a number, reject
    // the whole manifest.
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return;

    const std::optional<QString> latestVersion = version.toString();
    // A refused address does not reject the manifest: the version is still taken, and the download
    // address becomes absent.
    const std::optional<QUrl> downloadURL = parsedDownloadURL(url.toString());
    const std::optional<QString> newNotes =
        notes.isString() ? std::optional<QString>(notes.toString()) : std::nullopt;
    // All three are in place before any observer hears of one of them.
    const bool versionChanged = !sameText(m_latestVersion, latestVersion);
    const bool urlChanged = m_downloadURL != downloadURL;
    const bool notesChanged = !sameText(m_notes, newNotes);
    m_latestVersion = latestVersion;
    m_downloadURL = downloadURL;
    m_notes = newNotes;
    if (versionChanged)
        emit latestVersionChanged();
    if (urlChanged)
        emit downloadURLChanged();
    if (notesChanged)
        emit this->notesChanged();
    notifyAvailability();
}

void UpdateChecker::notifyAvailability()
{
    const bool available = isUpdateAvailable();
    if (available == m_available)
        return;
    // Updated before the signal, so a slot that calls setDismissedVersion is compared with the new
    // state.
    m_available = available;
    emit updateAvailableChanged(available);
}
