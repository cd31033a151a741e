// The smart suggestion as a desktop notification: its texts in both languages, once per
// suggestion, never while the library window is active, the server first and the tray otherwise.
#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/fake/FakeMenuClickObserver.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeDesktopNotifications.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/xdg/XdgNotifications.h"
#include "ui/shell/SuggestionNotifier.h"

#include <QTest>

// Feeds menu picks into a real AppModel and looks at which of two fake notification channels
// receives a message. A pick travels from the fake click observer through the model, which makes a
// suggestion on the second use of an item, to the SuggestionNotifier, which chooses between
// server, tray and silence. Delivery is delayed, so expected messages are polled for, and their
// absence is checked after a fixed wait. Each test builds its own Harness, so usage counts start
// afresh.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

namespace {

// Long enough that a notification on its way would have been sent.
constexpr int kNothingHappensMs = 300;

// The order of the members matters: the model is built from the fakes above it and the notifier
// from the model and both channels, and destruction runs in the opposite order.
struct Harness
{
    FakePreferences preferences;
    FakeWorkspace workspace;
    FakeLoginItems loginItems;
    FakeClock clock;
    FakeRandomSource random;
    // Shared with the observer that the model creates through the factory, so the test keeps a
    // handle for sending clicks to it.
    std::shared_ptr<FakeMenuClickObserver::State> clicks = std::make_shared<FakeMenuClickObserver::State>();
    std::unique_ptr<AppModel> model;
    FakeDesktopNotifications server;
    FakeDesktopNotifications tray;
    bool windowActive = false;
    std::unique_ptr<SuggestionNotifier> notifier;

    Harness()
    {
        model = std::make_unique<AppModel>(AppModel::Services{
            preferences, workspace, loginItems, FakeMenuClickObserver::factory(clicks), clock, random});
        // The lambda reads windowActive through this whenever it is asked, so a test can change
        // the flag later; the Harness must therefore stay at its address. The tray is passed as a
        // pointer, the server as a reference.
        notifier =
            std::make_unique<SuggestionNotifier>(*model, server, &tray, [this] { return windowActive; });
    }
    // Stands for choosing the item with this title in a menu by mouse; the title has to be in the
    // current language.
    void pick(const QString &menuTitle) { clicks->onMenuAction(menuTitle); }
};

}  // namespace

class TestSuggestionNotifier : public QObject
{
    Q_OBJECT

    FakePreferences m_languageStore;

public:
    TestSuggestionNotifier() { Preferences::setStandard(&m_languageStore); }

private slots:
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::newRow("en")
            << AppLanguage::en << u"Copy"_s
            << u"⌘ C\nYou used “Copy” with the mouse. Try the faster keyboard shortcut next time."_s;
        QTest::newRow("cs")
            << AppLanguage::cs << u"Kopírovat"_s
            << u"⌘ C\nPoložku „Kopírovat“ jste použili myší. Příště to zkuste rychleji klávesami."_s;
    }
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        // Set before the Harness is built, so the model starts out in the language of the row.
        Localization::shared().setLanguage(language);
        Harness h;
        const QString title = language == AppLanguage::en ? u"Copy"_s : u"Kopírovat"_s;
        h.pick(title);
        QTest::qWait(kNothingHappensMs);
        // The first use suggests nothing yet.
        QVERIFY(h.server.sent().isEmpty());
        h.pick(title);
        // The second pick brings the suggestion. Its first part is the summary, the second the
        // body.
        QTRY_COMPARE(h.server.sent().size(), 1);
        QCOMPARE(h.server.sent().first().first, summary);
        QCOMPARE(h.server.sent().first().second, body);
        QVERIFY(h.tray.sent().isEmpty());
    }

    void oncePerSuggestion()
    {
        Harness h;
        h.pick(u"Copy"_s);
        h.pick(u"Copy"_s);
        QTRY_COMPARE(h.server.sent().size(), 1);
        // The same suggestion again is no new one.
        h.pick(u"Copy"_s);
        // An absence cannot be polled for, so the test waits out the time in which a second
        // message would have come.
        QTest::qWait(kNothingHappensMs);
        QCOMPARE(h.server.sent().size(), 1);
        // Another shortcut is.
        h.pick(u"Paste"_s);
        // Uses are counted for each item, so Paste needs two picks of its own although Copy has
        // already been suggested.
        h.pick(u"Paste"_s);
        QTRY_COMPARE(h.server.sent().size(), 2);
        QCOMPARE(h.server.sent().last().first, u"Paste"_s);
    }

    void neverWhileTheWindowIsActive()
    {
        Harness h;
        h.windowActive = true;
        h.pick(u"Copy"_s);
        h.pick(u"Copy"_s);
        QTest::qWait(kNothingHappensMs);
        QVERIFY(h.server.sent().isEmpty());
        QVERIFY(h.tray.sent().isEmpty());
        // That suggestion has had its turn.
        h.windowActive = false;
        // The suggestion counts as used up although no message was sent, so this third pick stays
        // silent even with the window inactive.
        h.pick(u"Copy"_s);
        QTest::qWait(kNothingHappensMs);
        QVERIFY(h.server.sent().isEmpty());
    }

    void trayWhenThereIsNoServer()
    {
        Harness h;
        // The tray takes over only when the server is unavailable; while both are available, as in
        // texts(), it gets nothing.
        h.server.setAvailable(false);
        h.pick(u"Copy"_s);
        h.pick(u"Copy"_s);
        QTRY_COMPARE(h.tray.sent().size(), 1);
        QVERIFY(h.server.sent().isEmpty());
        h.tray.setAvailable(false);
        h.pick(u"Paste"_s);
        h.pick(u"Paste"_s);
        QTest::qWait(kNothingHappensMs);
        // With both channels unavailable the suggestion for Paste is dropped, and the one message
        // is still that for Copy.
        QCOMPARE(h.tray.sent().size(), 1);
    }

    // A server that reads markup gets names with < and & as text.
    void serverBodyIsEscapedForMarkup()
    {
        // The flag says whether the server reads markup: only then are the angle brackets and the
        // ampersand replaced. Without it the text has to pass unchanged, or the user would see the
        // entities. The curly quotes stay in both cases.
        QCOMPARE(XdgNotifications::bodyFor(u"Use “<b>A & B</b>”"_s, true),
                 u"Use “&lt;b&gt;A &amp; B&lt;/b&gt;”"_s);
        QCOMPARE(XdgNotifications::bodyFor(u"A & B"_s, false), u"A & B"_s);
    }
};

QTEST_MAIN(TestSuggestionNotifier)
#include "tst_suggestionnotifier.moc"
