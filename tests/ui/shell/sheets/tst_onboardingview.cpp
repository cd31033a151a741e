#include "SheetTestSupport.h"

#include "model/Localization.h"
#include "platform/fake/FakePreferences.h"
#include "ui/common/ProminentButton.h"
#include "ui/shell/sheets/OnboardingView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Needed for the language column of the data table, whose cells travel by meta type.
Q_DECLARE_METATYPE(AppLanguage)

using namespace Qt::StringLiterals;

// The store is a member, so it outlives each test that reaches it through the standard
// preferences.
class TestOnboardingView : public QObject
{
    Q_OBJECT

    FakePreferences m_store;

    // Keeps the order of the labels, so the result can be compared with a list from the table. It
    // stands outside the private slots, so Qt Test doesn't run it as a test despite the name it
    // shares with one.
    QStringList texts(const QList<QLabel *> &labels)
    {
        QStringList result;
        for (QLabel *label : labels)
            result.append(label->text());
        return result;
    }

private slots:
    // Comes before the first init(), so that no language change reaches the user's own
    // preferences.
    void initTestCase() { Preferences::setStandard(&m_store); }
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // The entries of rowTitles and rowDetails belong together by position, from the top row down.
    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("rowTitles");
        QTest::addColumn<QStringList>("rowDetails");
        QTest::addColumn<QString>("button");
        QTest::newRow("English")
            << AppLanguage::en << u"Welcome to Kavrino"_s << u"A few things worth knowing right away."_s
            << QStringList{u"Search the whole library"_s, u"⌃⌥Space from anywhere"_s,
                           u"Hold ⌃⌥ for a quick peek"_s, u"Practice and learn"_s, u"Make it yours"_s}
            << QStringList{u"Hundreds of shortcuts by category, favorites, and modifier filters."_s,
                           u"Opens the full library no matter what app you're in."_s,
                           u"A short hold shows tips for the active app, then disappears."_s,
                           u"The app remembers what trips you up and drills it more."_s,
                           u"Add your own shortcuts or import them from other apps' menus."_s}
            << u"Get Started"_s;
        QTest::newRow("Czech")
            << AppLanguage::cs << u"Vítej v appce Kavrino"_s << u"Pár věcí, co stojí za to hned vědět."_s
            << QStringList{u"Prohledej celou knihovnu"_s, u"⌃⌥Mezerník odkudkoli"_s,
                           u"Podrž ⌃⌥ pro bleskový přehled"_s, u"Procvičuj a uč se"_s, u"Přizpůsob si to"_s}
            << QStringList{u"Stovky zkratek podle kategorií, oblíbené a filtr podle modifikátoru."_s,
                           u"Otevře celou knihovnu, ať jsi v jakékoli aplikaci."_s,
                           u"Krátké podržení ukáže tipy pro právě aktivní aplikaci a zase zmizí."_s,
                           u"Appka si pamatuje, co ti nejde, a víc to procvičuje."_s,
                           u"Přidej vlastní zkratky nebo je naimportuj z menu jiných aplikací."_s}
            << u"Začít"_s;
    }
    // The texts in each language, relabelled at once; 460 wide and as high as they need.
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, rowTitles);
        QFETCH(QStringList, rowDetails);
        QFETCH(QString, button);
        Presented<OnboardingView> p;
        OnboardingView *sheet = p.sheet;
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Changed only once the sheet is on screen, so the Czech row checks relabelling and not
        // just construction.
        Localization::shared().setLanguage(language);
        QCOMPARE(sheet->titleLabel()->text(), title);
        QCOMPARE(sheet->windowTitle(), title);
        QCOMPARE(sheet->subtitleLabel()->text(), subtitle);
        QCOMPARE(texts(sheet->rowTitles()), rowTitles);
        QCOMPARE(texts(sheet->rowDetails()), rowDetails);
        QCOMPARE(sheet->getStartedButton()->label(), button);
        for (QLabel *label : sheet->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);

        QCOMPARE(sheet->width(), 460);
        // New texts can wrap differently and change the height; the pending layout events have to
        // run before anything is measured.
        QCoreApplication::processEvents();
        const QStringList clipped = clippedTexts(*sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"\n")));
        // No more than the content needs either: the button ends 22 above the bottom edge.
        const QRect buttonRect = sheet->getStartedButton()->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with a height
        // of 500 and a bottom of 477, 22 rows remain below the button.
        QCOMPARE(sheet->height() - buttonRect.bottom() - 1, 22);
    }

    // Return acts as "Get Started"; Escape closes it as well. Neither writes anything.
    void closes_data()
    {
        // The key is stored as an int so that 0 can mean that no key is pressed and the button is
        // clicked instead.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("button") << 0 << int(QDialog::Accepted);
    }
    void closes()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        // Read before the sheet exists, so writes made on opening it would count too.
        const int writes = m_store.writeCount();
        Presented<OnboardingView> p;
        OnboardingView *sheet = p.sheet;
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The sheet has to block the window it was opened over.
        QCOMPARE(QApplication::activeModalWidget(), sheet);
        const QPoint offset = sheet->geometry().center() - p.window.geometry().center();
        // The distance is the horizontal plus the vertical offset of the centres: 25 and 15 still
        // pass, 30 and 20 do not. A failure prints both.
        QVERIFY2(offset.manhattanLength() <= 40, qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
        QSignalSpy finished(sheet, &QDialog::finished);
        if (key)
            QTest::keyClick(sheet, Qt::Key(key));
        else
            QTest::mouseClick(sheet->getStartedButton(), Qt::LeftButton);
        // Exactly one signal: a key handled both by the sheet and by its button must not finish it
        // twice.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(m_store.writeCount(), writes);
    }
};

// Creates the application object that the widgets need before any test runs.
QTEST_MAIN(TestOnboardingView)
#include "tst_onboardingview.moc"
