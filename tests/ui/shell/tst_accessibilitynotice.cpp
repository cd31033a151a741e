/*
 * Checks a dialog that offers to turn accessibility on, driven through a fake accessibility
 * service. A test builds the fake, sets its trust state where needed and attaches the notice, then
 * either asks the fake for trust with the prompt option or calls showNotice() directly. Results
 * are read back from the notice's buttons and visible labels, and from the fake's enable count and
 * trust state. The language is process-wide state shared by the tests, so it is put back to
 * English before each one.
 */
#include "model/Localization.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakePreferences.h"
#include "ui/shell/AccessibilityNotice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Matches the whole text exactly and returns the first hit, or null when no button carries it.
// Callers that only check for existence wrap the call in QVERIFY, so a null result fails the test
// there.
QPushButton *buttonWithText(QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Keeps the order in which findChildren() yields the labels, and texts() relies on that: index 0
// is the heading, index 1 the body. isVisible() is false while a parent is hidden, so a notice
// that is not shown gives an empty list.
QStringList visibleTexts(QWidget &parent)
{
    QStringList texts;
    for (QLabel *label : parent.findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

void askForPrompt(Accessibility &accessibility)
{
    accessibility.isProcessTrustedWithOptions(
        {{QString::fromLatin1(Accessibility::kTrustedCheckOptionPrompt), true}});
}

}  // namespace

class TestAccessibilityNotice : public QObject
{
    Q_OBJECT

    FakePreferences m_preferences;

public:
    // Runs before the first init(), so the fake store is in place before a test sets a language.
    // The store is a member and therefore lives as long as the tests that use it.
    TestAccessibilityNotice() { Preferences::setStandard(&m_preferences); }

private slots:
    // QTest calls this before each test function and before each data row. The Czech row of
    // texts() leaves the language at cs, which would otherwise leak into the next test.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    void showsOnlyWhenAskedAndNeverEnablesByItself()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        AccessibilityNotice notice(accessibility);
        QVERIFY(!notice.isVisible());

        // Without the prompt option nothing is shown.
        accessibility.isProcessTrustedWithOptions({});
        accessibility.isProcessTrusted();
        // Gives a showing that was queued by mistake the chance to run; without this turn of the
        // event loop the check below would pass even then.
        QCoreApplication::processEvents();
        QVERIFY(!notice.isVisible());

        askForPrompt(accessibility);
        QVERIFY(!notice.isVisible());  // in a later turn of the event loop
        QTRY_VERIFY(notice.isVisible());
        // Being shown must not change anything: turning accessibility on is left to the button.
        QCOMPARE(accessibility.enableCount(), 0);
        QVERIFY(!accessibility.isProcessTrusted());
    }

    void trustedProcessIsNotPrompted()
    {
        FakeAccessibility accessibility;
        // The fake's trust state is not set here, so the test relies on the fake starting out
        // trusted.
        AccessibilityNotice notice(accessibility);
        askForPrompt(accessibility);
        QCoreApplication::processEvents();
        QVERIFY(!notice.isVisible());
    }

    void askedFromTheReadingThread()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        AccessibilityNotice notice(accessibility);
        // The request is made inside a job instead of directly from the test function.
        // waitForJobs() makes sure it has been made before the wait for the notice begins.
        accessibility.runJob([&accessibility] { askForPrompt(accessibility); });
        accessibility.waitForJobs();
        QTRY_VERIFY(notice.isVisible());
    }

    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("enable");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("restart");
        // The quotes need their own columns because “ opens a quotation in English but closes one
        // in Czech, where „ opens it.
        QTest::addColumn<QString>("openingQuote");
        QTest::addColumn<QString>("closingQuote");
        QTest::newRow("English") << AppLanguage::en << "Turn On Accessibility"
                                 << "Not Now"
                                 << "can't be read until you restart them"
                                 << "“"
                                 << "”";
        QTest::newRow("Czech") << AppLanguage::cs << "Zapnout zpřístupnění"
                               << "Teď ne"
                               << "nelze načíst, dokud je znovu nespustíte"
                               << "„"
                               << "“";
    }

    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, enable);
        QFETCH(QString, later);
        QFETCH(QString, restart);
        QFETCH(QString, openingQuote);
        QFETCH(QString, closingQuote);

        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        AccessibilityNotice notice(accessibility);
        // Set after the notice was built, so the Czech row passes only if the texts are not fixed
        // at construction.
        Localization::shared().setLanguage(language);
        notice.showNotice();

        QVERIFY(buttonWithText(notice, enable));
        QVERIFY(buttonWithText(notice, later));
        const QStringList texts = visibleTexts(notice);
        // Exactly heading and body: a failure label visible on a first showing would make this
        // three.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], notice.headingText());
        QCOMPARE(notice.windowTitle(), notice.headingText());
        QCOMPARE(texts[1], notice.bodyText());
        QVERIFY2(texts[1].contains(restart), qPrintable(texts[1]));
        QVERIFY(texts[1].contains(openingQuote));
        QVERIFY(texts[1].contains(closingQuote));
        // Only typographic quotes may appear in the body; a straight one would mean a quotation
        // that was not localized.
        QVERIFY(!texts[1].contains(u'"'));
        for (QLabel *label : notice.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void textsFollowTheLanguageOfEachShowing()
    {
        FakeAccessibility accessibility;
        AccessibilityNotice notice(accessibility);
        Localization::shared().setLanguage(AppLanguage::cs);
        notice.showNotice();
        QVERIFY(buttonWithText(notice, QStringLiteral("Zapnout zpřístupnění")));
        // Hiding first makes the second showNotice() a new showing, not a repeated call on an open
        // dialog.
        notice.hide();
        Localization::shared().setLanguage(AppLanguage::en);
        notice.showNotice();
        QVERIFY(buttonWithText(notice, QStringLiteral("Turn On Accessibility")));
    }

    void enableButtonTurnsAccessibilityOn()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        AccessibilityNotice notice(accessibility);
        notice.showNotice();
        QTest::mouseClick(buttonWithText(notice, notice.enableButtonText()), Qt::LeftButton);
        QCOMPARE(accessibility.enableCount(), 1);
        QVERIFY(accessibility.isProcessTrusted());
        QVERIFY(!notice.isVisible());
        // The dialog closes as accepted only after enabling worked; the failing case below keeps
        // it open.
        QCOMPARE(notice.result(), int(QDialog::Accepted));
    }

    void failedEnableSaysSoAndStays()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        // Makes the enabling fail. The attempt is still counted, so a count of 1 together with a
        // visible notice tells a failed attempt from a click that did nothing.
        accessibility.setEnableResult(false);
        AccessibilityNotice notice(accessibility);
        notice.showNotice();
        QTest::mouseClick(buttonWithText(notice, notice.enableButtonText()), Qt::LeftButton);
        QCOMPARE(accessibility.enableCount(), 1);
        QVERIFY(notice.isVisible());
        QVERIFY(visibleTexts(notice).contains(notice.failureText()));

        // Shown again later, it starts without the failure.
        notice.hide();
        notice.showNotice();
        QVERIFY(!visibleTexts(notice).contains(notice.failureText()));
    }

    void laterButtonClosesWithoutEnabling()
    {
        FakeAccessibility accessibility;
        accessibility.setTrusted(false);
        AccessibilityNotice notice(accessibility);
        notice.showNotice();
        // Closing this way must leave both the enable count and the trust state untouched.
        QTest::mouseClick(buttonWithText(notice, notice.laterButtonText()), Qt::LeftButton);
        QCOMPARE(accessibility.enableCount(), 0);
        QVERIFY(!notice.isVisible());
        QVERIFY(!accessibility.isProcessTrusted());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it;
// QTEST_MAIN supplies main() and the application object.
QTEST_MAIN(TestAccessibilityNotice)
#include "tst_accessibilitynotice.moc"
