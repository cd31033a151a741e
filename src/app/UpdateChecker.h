#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class Preferences;
class QNetworkAccessManager;
class QNetworkReply;

/// What the maker has published: the latest version, its download address and notes, learnt from
/// one HTTPS fetch of the update manifest, and the one version the user chose to skip. Main thread
/// only. Every change signal fires only when the value changes.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kDismissedVersionKey = "Kavrino.dismissedUpdateVersion";
    /// A manifest is a few hundred bytes; a longer body is not one.
    static constexpr qint64 kMaxManifestSize = 64 * 1024;

    /// Where the manifest comes from and how long a fetch may take.
    struct Endpoint
    {
        QUrl manifestURL;
        /// Peer verification is always on, whatever this says.
        QSslConfiguration tls;
        /// The longest silence of the server.
        std::chrono::milliseconds transferTimeout;
        /// The longest the whole fetch may take, a server that trickles included.
        std::chrono::milliseconds deadline;
    };

    /// "https://" + the maker's host + "/downloads/kavrino/version.json".
    static QUrl updateManifestURL();
    /// The manifest URL, the system's CA store, 30 s of silence, 60 s in all.
    static Endpoint productionEndpoint();

    /// Loads the skipped version from the store, which must outlive the checker.
    explicit UpdateChecker(Preferences &store, Endpoint endpoint = productionEndpoint(),
                           QObject *parent = nullptr);
    ~UpdateChecker() override;

    const Endpoint &endpoint() const { return m_endpoint; }

    std::optional<QString> latestVersion() const { return m_latestVersion; }
    /// Present only for an absolute https address with a host.
    std::optional<QUrl> downloadURL() const { return m_downloadURL; }
    std::optional<QString> notes() const { return m_notes; }
    std::optional<QString> dismissedVersion() const { return m_dismissedVersion; }
    /// Stores the value on every assignment, also an unchanged one; none removes the key.
    void setDismissedVersion(const std::optional<QString> &version);

    /// The running application's version; "1.0" when it has none.
    static QString currentVersion();
    /// A version was published that is newer than the running one and was not skipped.
    bool isUpdateAvailable() const;

    /// Whether the dotted version a is greater than b. Parts that are empty or not decimal
    /// integers within 64 bits are dropped; a missing part counts as 0.
    static bool isNewer(const QString &a, const QString &than);

    /// Starts the one fetch of the manifest and returns; the result arrives in a later turn of the
    /// event loop. Any failure changes nothing and is not reported. A checker fetches only once:
    /// later calls do nothing.
    void checkForUpdate();

signals:
    void latestVersionChanged();
    void downloadURLChanged();
    void notesChanged();
    void dismissedVersionChanged();
    void updateAvailableChanged(bool available);
    /// The fetch has ended, whatever its outcome.
    void checkFinished();

private:
    void readBody();
    void finish();
    void apply(const QByteArray &body);
    void notifyAvailability();

    Preferences &m_store;
    Endpoint m_endpoint;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    bool m_started = false;
    bool m_available = false;

    std::optional<QString> m_latestVersion;
    std::optional<QUrl> m_downloadURL;
    std::optional<QString> m_notes;
    std::optional<QString> m_dismissedVersion;
};
