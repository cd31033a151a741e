// The update banner over a checker that fetched its manifest from a real HTTPS server on
// 127.0.0.1: its texts in both languages, Skip and Download. With KAVRINO_SCREENSHOT_DIR set, the
// banner is also saved there as PNG files, in both languages, with and without Download.
#include "app/ManifestServer.h"
#include "app/UpdateChecker.h"
#include "model/Localization.h"
#include "platform/fake/FakePreferences.h"
#include "ui/common/PlainButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/shell/UpdateBanner.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The preference key the checker uses for a skipped version, read straight from the fake store to
// check what Skip wrote.
const QString kKey = QString::fromLatin1(UpdateChecker::kDismissedVersionKey);
// An https address, with which the banner offers Download; the tests of a banner without that
// button serve an http or a file address instead.
const QString kDownload = QStringLiteral("https://kavrino.example/downloads/Kavrino-1.2.tar.gz");

// A shown window with the banner in its column, as the main window places it.
struct Host
{
    // The banner starts without a parent. The layout is already installed on the window, so
    // addWidget() hands the banner to the window, which deletes it. The window is shown here,
    // before any fetch, because isVisible() is true only when every ancestor is visible too; in a
    // hidden window the tests could not tell a hidden banner from a shown one. The checker is
    // taken by reference, so declare it before the Host.
    explicit Host(UpdateChecker &checker) : banner(new UpdateBanner(checker))
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(banner);
        column->addStretch(1);
        window.resize(720, 160);
        window.show();
    }

    // Finds the label by its object name. A renamed label gives null here, and title() and
    // detail() would then dereference it.
    QLabel *label(const char *name) const { return banner->findChild<QLabel *>(QLatin1String(name)); }
    QString title() const { return label("title")->text(); }
    QString detail() const { return label("detail")->text(); }
    PlainButton *skip() const { return banner->findChild<PlainButton *>(QStringLiteral("skipButton")); }
    ProminentButton *download() const
    {
        return banner->findChild<ProminentButton *>(QStringLiteral("downloadButton"));
    }

    QWidget window;
    // Owned by window through the Qt parent, so it must not be deleted here.
    UpdateBanner *banner;
};

}  // namespace

// Each test of the banner follows one path: serving() makes an endpoint for a manifest, an
// UpdateChecker is built on it, a banner listens to that checker, and ManifestServer::fetch()
// brings the manifest in before the checks. The server is shared by all tests, while each test
// makes its own preferences, so a version skipped in one does not hide the banner in another.
// Language and application version are global, and init() sets them again.
class TestUpdateBanner : public QObject
{
    Q_OBJECT

    FakePreferences m_languageStore;
    ManifestServer m_server;

    // Packs the manifest as JSON into the query of the address, so each test decides what is
    // served without files on disk. The version and address are passed on unchecked, which lets
    // tests serve odd ones.
    UpdateChecker::Endpoint serving(const QString &version, const QString &url, const QVariant &notes = {})
    {
        QJsonObject manifest{{"version", version}, {"url", url}};
        // Three cases: an invalid variant leaves the key out, a null one writes a JSON null, and
        // anything else is written as a string. QString("") is empty but not null, so it is served
        // as an empty string.
        if (notes.isValid())
            manifest.insert(QStringLiteral("notes"), notes.isNull() ? QJsonValue() : notes.toString());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), m_server.nextId());
        query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QJsonDocument(manifest).toJson()));
        return m_server.endpoint(
            m_server.url(ManifestServer::Listener::trusted, QStringLiteral("manifest"), query));
    }

public:
    // Runs before any test slot, so the fake is the standard store by the time init() first asks
    // for Localization::shared().
    TestUpdateBanner() { Preferences::setStandard(&m_languageStore); }

private slots:
    // If the server does not start, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_server.start()); }

    // Runs before every test function and every data row. Version 1.1 is what served versions are
    // measured against and what the hint quotes. The language has to be reset because some tests
    // leave another one set.
    void init()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));
        Localization::shared().setLanguage(AppLanguage::en);
    }

    void textsInBothLanguages_data()
    {
        QTest::addColumn<QVariant>("notes");  // invalid: absent
        QTest::addColumn<QString>("englishDetail");
        QTest::addColumn<QString>("czechDetail");
        QTest::newRow("hint") << QVariant()
                              << "You have version 1.1. Download the new one and drag it into Applications."
                              << "Ty máš verzi 1.1. Stáhni novou a přetáhni do Applications.";
        QTest::newRow("null notes give the hint")
            << QVariant::fromValue(nullptr)
            << "You have version 1.1. Download the new one and drag it into Applications."
            << "Ty máš verzi 1.1. Stáhni novou a přetáhni do Applications.";
        QTest::newRow("notes") << QVariant("Faster search.\nA new cheat sheet.")
                               << "Faster search.\nA new cheat sheet."
                               << "Faster search.\nA new cheat sheet.";
        // Empty notes are not the same as absent ones: the detail stays empty and the hint does
        // not return.
        QTest::newRow("empty notes") << QVariant(QString("")) << ""
                                     << "";
        QTest::newRow("markup stays text") << QVariant("<b>Bold</b> & <a href=\"https://x.example\">link</a>")
                                           << "<b>Bold</b> & <a href=\"https://x.example\">link</a>"
                                           << "<b>Bold</b> & <a href=\"https://x.example\">link</a>";
    }

    void textsInBothLanguages()
    {
        QFETCH(QVariant, notes);
        QFETCH(QString, englishDetail);
        QFETCH(QString, czechDetail);
        FakePreferences preferences;
        UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), kDownload, notes));
        Host host(checker);
        QVERIFY(!host.banner->isVisible());
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(host.banner->isVisible());
        // text() returns the same string whether or not the label renders markup, so the
        // comparisons below would miss a label that reads it as rich text. The format is therefore
        // checked by itself.
        QCOMPARE(host.label("title")->textFormat(), Qt::PlainText);
        QCOMPARE(host.label("detail")->textFormat(), Qt::PlainText);

        QCOMPARE(host.title(), QStringLiteral("New version 1.2 available"));
        QCOMPARE(host.detail(), englishDetail);
        QCOMPARE(host.skip()->label(), QStringLiteral("Skip"));
        QCOMPARE(host.download()->label(), QStringLiteral("Download"));
        QVERIFY(host.download()->isVisible());

        // The language changes under a banner already shown.
        Localization::shared().setLanguage(AppLanguage::cs);
        // There is no second fetch: the same banner has to replace its texts by itself. The notes
        // rows expect the same detail in both languages, as notes come from the manifest.
        QCOMPARE(host.title(), QStringLiteral("Dostupná nová verze 1.2"));
        QCOMPARE(host.detail(), czechDetail);
        QCOMPARE(host.skip()->label(), QStringLiteral("Přeskočit"));
        QCOMPARE(host.download()->label(), QStringLiteral("Stáhnout"));
    }

    void versionIsShownAsText()
    {
        FakePreferences preferences;
        UpdateChecker checker(preferences, serving(QStringLiteral("2.<b>0</b> &amp;"), kDownload));
        Host host(checker);
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(host.banner->isVisible());
        QCOMPARE(host.title(), QStringLiteral("New version 2.<b>0</b> &amp; available"));
    }

    void noBannerWithoutAnUpdate_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("same") << "1.1";
        // Has more parts than 1.1 but is still older, since 0 is below 1 in the second part.
        QTest::newRow("older") << "1.0.9";
    }

    void noBannerWithoutAnUpdate()
    {
        QFETCH(QString, version);
        FakePreferences preferences;
        UpdateChecker checker(preferences, serving(version, kDownload));
        Host host(checker);
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(!host.banner->isVisible());
    }

    // With a plain http address the update is still announced and can be skipped, but Download is
    // hidden.
    void withoutUsableAddressOnlySkip()
    {
        FakePreferences preferences;
        UpdateChecker checker(preferences,
                              serving(QStringLiteral("1.2"), QStringLiteral("http://kavrino.example/get")));
        Host host(checker);
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(host.banner->isVisible());
        QVERIFY(host.skip()->isVisible());
        QVERIFY(!host.download()->isVisible());
    }

    // One preferences object outlives three checkers, each standing for a launch of the
    // application. Skipping 1.2 hides 1.2 in the second, while 1.3 shows the banner again in the
    // third.
    void skipStoresTheVersionAndHidesAtOnce()
    {
        FakePreferences preferences;
        {
            UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), kDownload));
            Host host(checker);
            QVERIFY(ManifestServer::fetch(checker));
            QVERIFY(host.banner->isVisible());
            QTest::mouseClick(host.skip(), Qt::LeftButton);
            QVERIFY(!host.banner->isVisible());
            QCOMPARE(preferences.values().value(kKey), QVariant(QStringLiteral("1.2")));
        }
        // The next launches.
        {
            UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), kDownload));
            Host host(checker);
            QVERIFY(ManifestServer::fetch(checker));
            QVERIFY(!host.banner->isVisible());
        }
        UpdateChecker checker(preferences, serving(QStringLiteral("1.3"), kDownload));
        Host host(checker);
        QVERIFY(ManifestServer::fetch(checker));
        QVERIFY(host.banner->isVisible());
        QCOMPARE(host.title(), QStringLiteral("New version 1.3 available"));
    }

    void downloadOpensTheAddressAndKeepsTheBanner()
    {
        FakePreferences preferences;
        UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), kDownload));
        Host host(checker);
        QList<QUrl> opened;
        // The opener takes the place of the real one, so the click only records the address and
        // starts no browser.
        host.banner->setOpener([&](const QUrl &url) { opened.append(url); });
        QVERIFY(ManifestServer::fetch(checker));
        QTest::mouseClick(host.download(), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(kDownload)});
        QVERIFY(host.banner->isVisible());
        // No write means that Download does not mark the version as skipped.
        QCOMPARE(preferences.writeCount(), 0);
    }

    // Here the fetch comes first, so the banner is built when an update is already known. A
    // parentless widget that shows itself becomes a window of its own, so it has to stay hidden
    // until it has a parent.
    void aBannerMadeAloneNeverShowsAsAWindow()
    {
        FakePreferences preferences;
        UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), kDownload));
        QVERIFY(ManifestServer::fetch(checker));
        auto alone = std::make_unique<UpdateBanner>(checker);
        QVERIFY(!alone->isVisible());
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        UpdateBanner *banner = alone.get();
        // addWidget() makes the window the owner, so the unique_ptr must let go or the banner
        // would be deleted twice. The plain pointer taken above is kept for the last check.
        column->addWidget(alone.release());
        window.show();
        QVERIFY(banner->isVisible());
    }

    void screenshots()
    {
        const QString directory = qEnvironmentVariable("KAVRINO_SCREENSHOT_DIR");
        if (directory.isEmpty())
            QSKIP("KAVRINO_SCREENSHOT_DIR is not set");
        QDir().mkpath(directory);
        struct Shot
        {
            QString name;
            QString address;
            QVariant notes;
            int width;
        };
        const QList<Shot> shots{
            {QStringLiteral("download"), kDownload, {}, 720},
            {QStringLiteral("skip-only"), QStringLiteral("file:///x"), {}, 720},
            {QStringLiteral("notes-narrow"), kDownload,
             QStringLiteral("Search finds shortcuts by their keys too. The cheat sheet prints on A4 and US "
                            "Letter.\nFixed: the overlay on a second screen."),
             460},
        };
        for (const Shot &shot : shots) {
            FakePreferences preferences;
            UpdateChecker checker(preferences, serving(QStringLiteral("1.2"), shot.address, shot.notes));
            Host host(checker);
            // Replaces the 720 set by Host; at 460 the long notes have to wrap, which makes the
            // banner taller.
            host.window.resize(shot.width, 160);
            QVERIFY(ManifestServer::fetch(checker));
            for (const AppLanguage language : AppLanguages::allCases) {
                Localization::shared().setLanguage(language);
                // A new text can take a few turns of the event loop to reach the window's layout.
                QTRY_VERIFY(host.skip()->width() == host.skip()->sizeHint().width() &&
                            host.banner->height() == host.banner->heightForWidth(host.banner->width()));
                // The three values are filled in by one arg() call, so a percent sign with a digit
                // in the directory is not taken for a placeholder.
                const QString file = QStringLiteral("%1/update-banner-%2-%3.png")
                                         .arg(directory, shot.name, AppLanguages::rawValue(language));
                QVERIFY(host.window.grab().save(file));
            }
        }
    }
};

QTEST_MAIN(TestUpdateBanner)
#include "tst_updatebanner.moc"
