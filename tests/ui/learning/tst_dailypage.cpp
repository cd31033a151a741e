// The daily page: the trio from the shortcut of the day, the active application and the usage
// counts; the streak and the day of the last confirmation, written by the page alone; its texts.
#include "ui/library/LibraryFixture.h"

#include "model/ShortcutLibrary.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/ProminentButton.h"
#include "ui/learning/DailyLearningView.h"
#include "ui/learning/SymbolLabel.h"

#include <QLabel>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, which the column in texts_data() goes through.
// The macro has to stand at global scope.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

using Counts = QHash<QString, qint64>;

// Taken from the page's own constants, so that seeding and checking use the very keys the page
// reads and writes.
const QString kStreakKey = QString::fromLatin1(DailyLearningView::kStreakKey);
const QString kDayKey = QString::fromLatin1(DailyLearningView::kLastLearnedDayKey);

// Everything but the id and the applications is fixed or derived from the id. Two calls with the
// same arguments give equal records, and a different application list makes them differ in that
// field alone.
Shortcut record(const QString &id, const QStringList &apps = {})
{
    return Shortcut(id, id.toUpper(), {u"⌘"_s, u"K"_s}, Shortcut::Category::zaklady, apps, u"Detail."_s);
}

// The English list whatever the UI language is, which is enough for ids, as the trio table uses
// it.
const QList<Shortcut> &library()
{
    return ShortcutLibrary::all(AppLanguage::en);
}

// Gives -1 for an id the library lacks. trio() uses the result as an index unchecked, so a row may
// only name ids that exist.
qsizetype indexOf(const QString &id)
{
    for (qsizetype i = 0; i < library().size(); ++i) {
        if (library()[i].id() == id)
            return i;
    }
    return -1;
}

// Keeps the order and any duplicates, so a trio with two equal ids shows up as such.
QStringList idsOf(const QList<Shortcut> &shortcuts)
{
    QStringList ids;
    for (const Shortcut &shortcut : shortcuts)
        ids.append(shortcut.id());
    return ids;
}

// A Monday, and the date the page shows for it.
const QDate kMonday(2026, 3, 9);

}  // namespace

// Apart from trio(), which calls the static function directly, each test builds a fixture and a
// page of its own, so clock, preferences and active application start afresh. The language is
// shared by all of them and is set back by init().
class TestDailyPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    // Each expected list is in card order: the daily shortcut, the tip for the application, the
    // one to review. The tip is the first shortcut listing the application apart from the daily,
    // or else the one after the daily. The review is the most used of the rest, or else the first
    // of them.
    void trio_data()
    {
        QTest::addColumn<QList<Shortcut>>("all");
        QTest::addColumn<qsizetype>("daily");
        QTest::addColumn<QString>("app");
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<QStringList>("expected");
        const QList<Shortcut> &all = library();
        const qsizetype last = all.size() - 1;
        // Daily 5, so the tip is 6, and with no counts the review is the first shortcut not yet
        // taken, index 0.
        QTest::newRow("no shortcut lists the app: the one after the daily, then the first other")
            << all << qsizetype(5) << u"Mac"_s << Counts{}
            << QStringList{all[5].id(), all[6].id(), all[0].id()};
        // The place after the last index wraps to 0, which becomes the tip; index 0 is then taken,
        // so the review is 1.
        QTest::newRow("wrapping around at the end") << all << last << u"Unheard Of"_s << Counts{}
                                                    << QStringList{all[last].id(), all[0].id(), all[1].id()};
        QTest::newRow("the first shortcut of the app") << all << qsizetype(0) << u"Finder"_s << Counts{}
                                                       << QStringList{u"copy"_s, u"new-folder"_s, u"paste"_s};
        // "new-folder" is the first to list Finder but is already the daily, so the search goes on
        // to "go-folder". That leaves "copy" at index 0 free for the review.
        QTest::newRow("the daily lists the app: skipped as tip")
            << all << indexOf(u"new-folder"_s) << u"Finder"_s << Counts{}
            << QStringList{u"new-folder"_s, u"go-folder"_s, u"copy"_s};
        // "undo" and "redo" both have 4, and "undo" comes earlier in the library. "paste" is the
        // tip, so its count plays no part, and the 3 of "trash" is too low.
        QTest::newRow("review by the highest count, ties to the earlier")
            << all << qsizetype(0) << u"Mac"_s
            << Counts{{u"paste"_s, 1}, {u"redo"_s, 4}, {u"undo"_s, 4}, {u"trash"_s, 3}}
            << QStringList{u"copy"_s, u"paste"_s, u"undo"_s};
        // 9 and 8 belong to shortcuts already on the page, so "find" wins with 2 against the zeros
        // of the others.
        QTest::newRow("the daily's and the tip's counts don't count")
            << all << qsizetype(0) << u"Finder"_s
            << Counts{{u"copy"_s, 9}, {u"new-folder"_s, 8}, {u"find"_s, 2}}
            << QStringList{u"copy"_s, u"new-folder"_s, u"find"_s};
        // The lower-case name matches no shortcut listing "Finder", so the tip is the neighbour
        // "paste", just as for an unknown application.
        QTest::newRow("app names compare exactly") << all << qsizetype(0) << u"finder"_s << Counts{}
                                                   << QStringList{u"copy"_s, u"paste"_s, u"undo"_s};
        const Shortcut a = record(u"a"_s), b = record(u"b"_s);
        // Daily a and tip b use up the list. The review then repeats one of them, and the
        // repetition is dropped, which leaves two cards.
        QTest::newRow("two shortcuts: no candidate left, the review falls back and is removed")
            << QList<Shortcut>{a, b} << qsizetype(0) << u"Mac"_s << Counts{} << QStringList{u"a"_s, u"b"_s};
        // The tip wraps from index 1 to 0 and finds a record equal to the daily, so all three
        // places come down to one card.
        QTest::newRow("one record twice: one card")
            << QList<Shortcut>{a, a} << qsizetype(1) << u"Mac"_s << Counts{} << QStringList{u"a"_s};
        // The second record has the id of the first but lists Mac, which makes it the tip.
        // Duplicates are told by the whole record and not by the id, so both stay.
        QTest::newRow("equal ids, other fields: both stay")
            << QList<Shortcut>{a, record(u"a"_s, {u"Mac"_s}), b} << qsizetype(0) << u"Mac"_s << Counts{}
            << QStringList{u"a"_s, u"a"_s, u"b"_s};
    }

    void trio()
    {
        QFETCH(QList<Shortcut>, all);
        QFETCH(qsizetype, daily);
        QFETCH(QString, app);
        QFETCH(Counts, counts);
        QFETCH(QStringList, expected);
        QCOMPARE(idsOf(DailyLearningView::trio(all, all[daily], app, counts)), expected);
    }

    // The page's trio is the model's: the shortcut of the day by the model's clock, the active
    // application, and it follows both live.
    void trioFollowsTheModel()
    {
        LibraryFixture f;
        f.clock.setToday(QDate(2026, 1, 1));
        DailyLearningView page(*f.model, f.preferences, f.clock);
        // On this date the shortcut of the day is the first of the library, so the trio is its
        // first three.
        QCOMPARE(idsOf(page.trio()), (QStringList{u"copy"_s, u"paste"_s, u"undo"_s}));
        QCOMPARE(page.cards()[1].role->text(), u"For Mac"_s);
        f.workspace.activate({u"Finder"_s, 77, true});
        // Only the role is waited for. The title, caps and detail after it are compared at once,
        // so they have to change in the same step as the role.
        QTRY_COMPARE(page.cards()[1].role->text(), u"For Finder"_s);
        QCOMPARE(page.cards()[1].title->text(), u"New Folder"_s);
        QCOMPARE(page.cards()[1].keys->keys(), (QStringList{u"⇧"_s, u"⌘"_s, u"N"_s}));
        QVERIFY(!page.cards()[1].detail->text().isEmpty());
        // The shortcut of the day moves with the custom shortcuts too; the day is read afresh.
        f.clock.setToday(QDate(2026, 1, 2));
        // The list grows by one record, yet the first card moves from Copy to Paste, the next
        // built-in shortcut, as the new day asks.
        f.model->addCustom(record(u"custom-x"_s));
        QCOMPARE(page.cards()[0].title->text(), u"Paste"_s);
    }

    // First visit: a 1-day streak; the button makes it 2 and closes for the day. Nothing is stored
    // before that, and then exactly the two keys.
    void firstVisit()
    {
        LibraryFixture f;
        f.clock.setToday(kMonday);
        DailyLearningView page(*f.model, f.preferences, f.clock);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // There and back again, so that all the texts are redrawn before the count: neither
        // showing the page nor a new language may write to the store.
        LibraryFixture::setLanguage(AppLanguage::cs);
        LibraryFixture::setLanguage(AppLanguage::en);
        QCOMPARE(f.preferences.writeCount(), 0);
        // With nothing stored the streak reads as 1, not 0, which is why the first confirmation
        // gives 2.
        QCOMPARE(page.headerLabel()->text(), u"TODAY'S TRIO  •  1-day streak"_s);
        QCOMPARE(page.button()->label(), u"I've got this trio"_s);
        QVERIFY(page.button()->isEnabled());

        QTest::mouseClick(page.button(), Qt::LeftButton);
        QCOMPARE(page.streak(), 2);
        QCOMPARE(page.headerLabel()->text(), u"TODAY'S TRIO  •  2-day streak"_s);
        QCOMPARE(page.button()->label(), u"Done for today ✓"_s);
        QVERIFY(!page.button()->isEnabled());
        // Comparing the whole list fixes the order too, streak before day, and fails on a third
        // key or a repeated write.
        QCOMPARE(f.preferences.writtenKeys(), (QStringList{kStreakKey, kDayKey}));
        QCOMPARE(f.preferences.object(kStreakKey), QVariant(qint64(2)));
        // The day is stored as text, year first and zero-padded: 9 March 2026 becomes 2026-03-09.
        QCOMPARE(f.preferences.object(kDayKey), QVariant(u"2026-03-09"_s));

        // Disabled, and the operation checks the day itself.
        page.button()->click();
        // A second try by mouse after the direct click() above; the two writes of the first
        // confirmation must stay the only ones.
        QTest::mouseClick(page.button(), Qt::LeftButton);
        QCOMPARE(f.preferences.writeCount(), 2);
        QCOMPARE(page.streak(), 2);
    }

    // Monday, then Thursday: one more each time, no reset for the days between. The page reads
    // the date again when it is shown.
    void daysApart()
    {
        LibraryFixture f;
        f.clock.setToday(kMonday);
        DailyLearningView page(*f.model, f.preferences, f.clock);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.button()->click();
        QCOMPARE(page.streak(), 2);
        f.clock.setToday(kMonday.addDays(3));
        // show() does nothing on a visible widget, so the page has to be hidden first to get a new
        // show event and read the date.
        page.hide();
        page.show();
        QVERIFY(page.button()->isEnabled());
        QCOMPARE(page.button()->label(), u"I've got this trio"_s);
        page.button()->click();
        // 2 becomes 3 although Tuesday and Wednesday were missed.
        QCOMPARE(page.streak(), 3);
        QCOMPARE(page.lastLearnedDay(), u"2026-03-12"_s);
        // Another page over the same store (the window made anew) sees the same.
        DailyLearningView again(*f.model, f.preferences, f.clock);
        QCOMPARE(again.headerLabel()->text(), u"TODAY'S TRIO  •  3-day streak"_s);
        // The new page knows from the stored day alone that Thursday is already confirmed.
        QVERIFY(!again.button()->isEnabled());
    }

    // Only a stored integer counts as a streak. Anything else is read as if nothing were there, so
    // it shows 1 and becomes 2.
    void storedStreak_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("afterConfirming");
        QTest::newRow("an integer") << QVariant(qint64(41)) << qint64(41) << qint64(42);
        // The text is not parsed, so 7 is not shown; the same goes for the floating-point 7.0
        // below.
        QTest::newRow("a string") << QVariant(u"7"_s) << qint64(1) << qint64(2);
        QTest::newRow("a number that is no integer") << QVariant(7.0) << qint64(1) << qint64(2);
        QTest::newRow("a Boolean") << QVariant(true) << qint64(1) << qint64(2);
        const qint64 max = std::numeric_limits<qint64>::max();
        // One more would overflow a signed 64-bit integer, which is undefined in C++, so the value
        // stays where it is.
        QTest::newRow("the largest: saturates") << QVariant(max) << max << max;
    }

    void storedStreak()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, shown);
        QFETCH(qint64, afterConfirming);
        LibraryFixture f;
        f.clock.setToday(kMonday);
        f.preferences.seed(kStreakKey, stored);
        // The day before the clock's date, so the button is open and the click counts.
        f.preferences.seed(kDayKey, u"2026-03-08"_s);
        DailyLearningView page(*f.model, f.preferences, f.clock);
        QCOMPARE(page.streak(), shown);
        QCOMPARE(page.headerLabel()->text(), u"TODAY'S TRIO  •  %1-day streak"_s.arg(shown));
        page.button()->click();
        QCOMPARE(page.streak(), afterConfirming);
        QCOMPARE(f.preferences.object(kStreakKey), QVariant(afterConfirming));
        // The day is written even where the streak can't grow any more, so the page still closes
        // for the day.
        QCOMPARE(page.lastLearnedDay(), u"2026-03-09"_s);
    }

    // Space and Return press the button once it has the focus.
    void keyboard()
    {
        LibraryFixture f;
        f.clock.setToday(kMonday);
        DailyLearningView page(*f.model, f.preferences, f.clock);
        page.show();
        // Waits for the window to be active and not just exposed, since a widget gets the keyboard
        // focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(page.button()->focusPolicy() & Qt::TabFocus);
        page.button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page.button(), Qt::Key_Return);
        QCOMPARE(page.streak(), 2);
        // The first confirmation disabled the button; without a new day Space would have nothing
        // to press.
        f.clock.setToday(kMonday.addDays(1));
        page.hide();
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // A widget loses the focus when it is disabled, so it has to be given again.
        page.button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page.button(), Qt::Key_Space);
        QCOMPARE(page.streak(), 3);
    }

    // texts() reads the list by position: 0 is the header, 1 to 3 the roles, 4 and 5 the button
    // before and after confirming, 6 the footnote, 7 the page title. A new text in between shifts
    // every index after it.
    void texts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("expected");
        // header, roles, open and done button, footnote, page title
        QTest::newRow("en")
            << AppLanguage::en
            << QStringList{
                   u"TODAY'S TRIO  •  5-day streak"_s,
                   u"Basic"_s,
                   u"For Mac"_s,
                   u"To review"_s,
                   u"I've got this trio"_s,
                   u"Done for today ✓"_s,
                   u"One basic, one tip for your active app, and one shortcut based on your own usage."_s,
                   u"Today's Lesson"_s};
        QTest::newRow("cs")
            << AppLanguage::cs
            << QStringList{u"DNEŠNÍ TROJICE  •  5 dní v řadě"_s,
                           u"Základ"_s,
                           u"Pro Mac"_s,
                           u"K zopakování"_s,
                           u"Trojici umím"_s,
                           u"Dnes splněno ✓"_s,
                           u"Jeden základ, jeden tip pro aktivní aplikaci a jedna zkratka podle vašeho "
                           u"používání."_s,
                           u"Dnešní výuka"_s};
    }

    // Every text follows the UI language at once, the trio's titles too.
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, expected);
        LibraryFixture f;
        // On this date, with no counts and no shortcut for the active application, the trio is the
        // library's first three. That lets the loop below compare card i with library entry i.
        f.clock.setToday(QDate(2026, 1, 1));
        // Only the streak is seeded and no day, so the button is still open for the click at the
        // end.
        f.preferences.seed(kStreakKey, qint64(5));
        DailyLearningView page(*f.model, f.preferences, f.clock);
        LibraryFixture::setLanguage(language);
        QCOMPARE(page.headerLabel()->text(), expected[0]);
        QCOMPARE(page.cards().size(), DailyLearningView::kCardCount);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(page.cards()[i].role->text(), expected[1 + i]);
            QCOMPARE(page.cards()[i].title->text(), ShortcutLibrary::all(language)[i].title());
            QCOMPARE(page.cards()[i].detail->text(), ShortcutLibrary::all(language)[i].detail());
        }
        QCOMPARE(page.button()->label(), expected[4]);
        QCOMPARE(page.footnote()->text(), expected[6]);
        QCOMPARE(DailyLearningView::pageTitle(), expected[7]);
        // Comes after the header check, because confirming raises the streak from 5 to 6 as well
        // as changing the button.
        page.button()->click();
        QCOMPARE(page.button()->label(), expected[5]);
        for (const QLabel *label : page.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestDailyPage)
#include "tst_dailypage.moc"
