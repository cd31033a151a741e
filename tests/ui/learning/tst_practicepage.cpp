// The practice page: judging the first answer, the score and the statistics, the set's end and a
// new draw, what outlasts leaving the page, the empty set, and every text in both languages.
#include "KeyPresses.h"
#include "ui/library/LibraryFixture.h"

#include "ui/common/KeyCaps.h"
#include "ui/common/ProminentButton.h"
#include "ui/learning/KeyCaptureView.h"
#include "ui/learning/PracticeView.h"
#include "ui/learning/SymbolLabel.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives PracticeView with a scripted draw, so a test knows which shortcut stands at which index.
// Key presses go as events to the page's capture view, and the outcome is read from two sides: the
// page's widgets, and the model, which holds index, score and statistics and so keeps them when
// the page draws a new set. The language is shared by the whole process; its store has to be
// installed before the first test, and English is set again before each one. The declaration here
// lets a PracticeStat travel through a test data column.
Q_DECLARE_METATYPE(PracticeStat)

namespace {

// Eight different ids, as many as a set holds, so a full pass leaves eight entries in the
// statistics. The tests address them by position (0 is copy, 3 is redo, 7 is paste), so a change
// of order changes the data rows and the expectations after a redraw.
const QStringList kSet = {u"copy"_s, u"lookup"_s,    u"undo"_s, u"redo"_s,
                          u"save"_s, u"word-left"_s, u"find"_s, u"paste"_s};

// A page over the library fixture whose sets are the shortcuts named, in that order; every
// draw after the first turns the list by one, so a new draw is told from the old one.
struct PracticeFixture
{
    // The order of the members matters: they are destroyed in reverse, so the page goes first,
    // while the model and the layout it was built on still exist.
    LibraryFixture library;
    FakeKeyboardLayout layout;
    int draws = 0;
    QStringList ids = kSet;
    std::unique_ptr<PracticeView> page;

    PracticeFixture()
    {
        // The callback captures this and writes to draws and ids, so a fixture must stay where it
        // was built. The page is created in the constructor's body, when those members are already
        // set up, because the first draw may come during construction.
        page = std::make_unique<PracticeView>(*library.model, layout, [this](int count) {
            ++draws;
            QList<Shortcut> items;
            for (const QString &id : ids) {
                for (const Shortcut &shortcut : library.model->allShortcuts()) {
                    // Walking the ids outside and the library inside gives the order of ids, not
                    // that of the library. An id the library doesn't have is skipped and makes the
                    // set shorter.
                    if (shortcut.id() == id && items.size() < count)
                        items.append(shortcut);
                }
            }
            // The first draw starts copy, lookup, undo; the second lookup, undo, redo, with copy
            // now last. takeFirst() must not be called on an empty list, hence the check.
            if (!ids.isEmpty())
                ids.append(ids.takeFirst());
            return items;
        });
        page->resize(760, 640);
    }

    AppModel &model() { return *library.model; }

    void press(const QStringList &tokens, bool autoRepeat = false)
    {
        // The event is made with the same layout the page was given, so both agree on the tokens.
        // sendEvent() delivers at once and leaves the event with its owner, so the effect can be
        // checked on the next line. It goes straight to the capture view and needs neither focus
        // nor a shown window.
        const auto event = KeyPresses::press(tokens, layout, autoRepeat);
        QCoreApplication::sendEvent(page->captureView(), event.get());
    }

    QStringList itemIds() const
    {
        QStringList result;
        for (const Shortcut &item : page->items())
            result.append(item.id());
        return result;
    }
};

}  // namespace

class TestPracticePage : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before any data function, and init() before each data row, so a row
    // that ends in Czech doesn't pass its language on.
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    // A row gives the position in kSet, the presses in their order, and what must hold after the
    // last one. "shown" is the last press, while "right" and "stat" come from the first:
    // PracticeStat{1, 0} after a right answer, {1, 1} after a wrong one.
    void judging_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<QStringList>>("presses");
        QTest::addColumn<bool>("right");
        QTest::addColumn<PracticeStat>("stat");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("arrowShown");
        const QStringList cmdC{u"⌘"_s, u"C"_s};
        QTest::newRow("right") << 0 << QList<QStringList>{cmdC} << true << PracticeStat{1, 0} << cmdC
                               << false;
        // "lookup" is ⌘ ⌃ D; the capture writes ⌃ first.
        QTest::newRow("another modifier order is right")
            << 1 << QList<QStringList>{{u"⌃"_s, u"⌘"_s, u"D"_s}} << true << PracticeStat{1, 0}
            << QStringList{u"⌃"_s, u"⌘"_s, u"D"_s} << false;
        // Against copy, ⌘V is judged wrong and gives {1, 1}. The ⌘C that follows replaces the keys
        // shown but neither adds a second answer nor scores a point.
        QTest::newRow("a wrong first answer stays wrong, recorded once")
            << 0 << QList<QStringList>{{u"⌘"_s, u"V"_s}, cmdC} << false << PracticeStat{1, 1} << cmdC
            << false;
        QTest::newRow("a right one is not undone by a wrong repeat")
            << 0 << QList<QStringList>{cmdC, {u"⌘"_s, u"X"_s}} << true << PracticeStat{1, 0}
            << QStringList{u"⌘"_s, u"X"_s} << false;
        // Index 3 is redo. Having part of the right keys isn't enough, the two sets must be equal.
        QTest::newRow("a missing modifier") << 3 << QList<QStringList>{{u"⌘"_s, u"Z"_s}} << false
                                            << PracticeStat{1, 1} << QStringList{u"⌘"_s, u"Z"_s} << false;
        QTest::newRow("the Right Arrow: drawn as an arrow, always wrong")
            << 5 << QList<QStringList>{{u"⌥"_s, u"→"_s}} << false << PracticeStat{1, 1}
            << QStringList{u"⌥"_s, u"→"_s} << true;
        // The inner braces are one press with no tokens, not an empty list of presses. It is
        // judged wrong, and as there is nothing to show, the hint stays in the field next to a
        // finished judgement.
        QTest::newRow("a key without text is an answer too")
            << 2 << QList<QStringList>{{}} << false << PracticeStat{1, 1} << QStringList{} << false;
    }

    // The first press is judged as a set of keys; later presses only replace the keys shown.
    void judging()
    {
        QFETCH(int, index);
        QFETCH(QList<QStringList>, presses);
        QFETCH(bool, right);
        QFETCH(PracticeStat, stat);
        QFETCH(QStringList, shown);
        QFETCH(bool, arrowShown);
        PracticeFixture f;
        // The page is already built here, so this also shows that it follows an index changed in
        // the model.
        f.model().setPracticeIndex(index);
        const Shortcut item = *f.page->current();
        QCOMPARE(item.id(), kSet[index]);
        QVERIFY(!f.page->result());
        // The page is not shown in this test. isHidden() reads the widget's own state and works
        // all the same, whereas isVisible() would be false for any child of an unshown page.
        QVERIFY(f.page->nextButton()->isHidden());

        for (const QStringList &keys : presses)
            f.press(keys);
        QCOMPARE(f.page->result(), std::optional<bool>(right));
        QCOMPARE(f.model().practiceScore(), right ? 1 : 0);
        // One entry, whatever the number of presses: nothing was recorded under another shortcut's
        // id, such as the one whose keys were pressed by mistake.
        QCOMPARE(f.model().practiceStats().size(), 1);
        QCOMPARE(f.model().practiceStats().value(item.id()), stat);
        QCOMPARE(f.page->captured(), shown);
        QCOMPARE(f.page->capturedCaps()->keys(), shown);
        // The caps and the hint take turns in the field: exactly one of them is hidden, depending
        // on whether the last press had any tokens.
        QCOMPARE(f.page->capturedCaps()->isHidden(), shown.isEmpty());
        QCOMPARE(f.page->hintLabel()->isHidden(), !shown.isEmpty());
        bool arrow = false;
        for (const KeyCaps::Element &element : f.page->capturedCaps()->elements())
            arrow = arrow || element.isArrow;
        QCOMPARE(arrow, arrowShown);

        QVERIFY(!f.page->resultLabel()->isHidden());
        QCOMPARE(f.page->resultLabel()->text(),
                 right ? u"Correct"_s : u"Try to remember the correct combination"_s);
        // The right keys only after a wrong answer.
        QCOMPARE(f.page->answerCaps()->isHidden(), right);
        if (!right)
            QCOMPARE(f.page->answerCaps()->keys(), item.keys());
        QVERIFY(!f.page->nextButton()->isHidden());
        QCOMPARE(f.page->nextButton()->label(), u"Next Task"_s);
        // Judging alone doesn't move on; the index changes when the button is pressed.
        QCOMPARE(f.model().practiceIndex(), index);
    }

    // The auto-repeat of a held key finds the item judged: nothing changes.
    void repeatAfterJudgement()
    {
        PracticeFixture f;
        f.press({u"⌘"_s, u"C"_s});
        // The repeats are right answers too, so if they were judged, the score would be 6 instead
        // of 1.
        for (int i = 0; i < 5; ++i)
            f.press({u"⌘"_s, u"C"_s}, true);
        QCOMPARE(f.model().practiceScore(), 1);
        QCOMPARE(f.model().practiceStats().value(u"copy"_s), (PracticeStat{1, 0}));
    }

    // Next Task moves on with an empty, unjudged field; the last item reads Start Over, which
    // resets index and score and draws a new set.
    void throughTheSet()
    {
        PracticeFixture f;
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // Showing the page for the first time must not draw again, or the set would already be
        // turned by one.
        QCOMPARE(f.draws, 1);
        // Focus arrives through the event loop some time after the window is exposed, so this has
        // to wait for it instead of checking once.
        QTRY_VERIFY(f.page->captureView()->hasFocus());
        for (int i = 0; i < PracticeView::kSetSize; ++i) {
            QCOMPARE(f.page->taskLabel()->text(), u"Task %1 / 8"_s.arg(i + 1));
            // The bar counts the tasks finished, not the one shown: 0 of 8 at task 1, and 7 of 8
            // at task 8.
            QCOMPARE(f.page->progressBar()->value(), i);
            QCOMPARE(f.page->progressBar()->maximum(), 8);
            QCOMPARE(f.page->current()->id(), kSet[i]);
            // Every second answer right.
            f.press(i % 2 == 0 ? f.page->current()->keys() : QStringList{u"Esc"_s});
            // Right answers fall on i = 0, 2, 4 and 6. The integer division gives 1 point at i = 0
            // and 1, 2 at i = 2 and 3, and 4 at i = 7.
            QCOMPARE(f.page->scoreLabel()->text(), u"%1 points"_s.arg(i / 2 + 1));
            const bool last = i == PracticeView::kSetSize - 1;
            QCOMPARE(f.page->nextButton()->label(), last ? u"Start Over"_s : u"Next Task"_s);
            // A real click rather than a call, because a click is what could move the focus, which
            // is checked at the end of the round.
            QTest::mouseClick(f.page->nextButton(), Qt::LeftButton);
            QVERIFY(!f.page->result());
            QVERIFY(f.page->captured().isEmpty());
            QVERIFY(f.page->nextButton()->isHidden());
            QVERIFY(!f.page->hintLabel()->isHidden());
            // The button never takes the keys away from the field.
            QVERIFY(f.page->captureView()->hasFocus());
        }
        QCOMPARE(f.model().practiceIndex(), 0);
        QCOMPARE(f.model().practiceScore(), 0);
        QCOMPARE(f.draws, 2);
        // The turned list proves that Start Over drew a new set and didn't just go back to the
        // first item of the old one.
        QCOMPARE(f.itemIds().first(), kSet[1]);
        QCOMPARE(f.page->taskLabel()->text(), u"Task 1 / 8"_s);
        QCOMPARE(f.page->scoreLabel()->text(), u"0 points"_s);
        // Start Over clears the index and the score but leaves the statistics, one entry for each
        // of the eight ids.
        QCOMPARE(f.model().practiceStats().size(), 8);
    }

    // Leaving at task 4 with 2 points and coming back: task 4 and 2 points over a new draw, and an
    // item judged but not followed by Next Task is shown unanswered.
    void leavingAndComingBack()
    {
        PracticeFixture f;
        f.model().setPracticeIndex(3);
        f.model().setPracticeScore(2);
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // In the first draw index 3 is redo, so this answer is wrong and the 2 points stay as they
        // are.
        f.press({u"⌘"_s, u"S"_s});
        QVERIFY(f.page->result());
        f.page->hide();
        f.page->show();
        QCOMPARE(f.draws, 2);
        // The first id has moved to the end, so the same index 3 now names save instead of redo.
        // The position is what is kept, not the shortcut.
        QCOMPARE(f.itemIds(), QStringList(kSet.mid(1) + kSet.mid(0, 1)));
        QCOMPARE(f.page->taskLabel()->text(), u"Task 4 / 8"_s);
        QCOMPARE(f.page->scoreLabel()->text(), u"2 points"_s);
        QCOMPARE(f.page->current()->id(), u"save"_s);
        QVERIFY(!f.page->result());
        QVERIFY(f.page->captured().isEmpty());
        QVERIFY(f.page->nextButton()->isHidden());
    }

    void texts_data()
    {
        // The expected texts are read by position, from 0 for the task to 7 for the page title, so
        // both rows must keep the same order.
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("expected");
        // task, points, prompt, hint, right, wrong, start over, page title
        QTest::newRow("en") << AppLanguage::en
                            << QStringList{u"Task 8 / 8"_s,
                                           u"3 points"_s,
                                           u"Press the matching key combination"_s,
                                           u"Click here and press the shortcut"_s,
                                           u"Correct"_s,
                                           u"Try to remember the correct combination"_s,
                                           u"Start Over"_s,
                                           u"Practice"_s};
        QTest::newRow("cs") << AppLanguage::cs
                            << QStringList{u"Úkol 8 / 8"_s,
                                           u"3 bodů"_s,
                                           u"Stiskněte odpovídající kombinaci kláves"_s,
                                           u"Klikněte sem a stiskněte zkratku"_s,
                                           u"Správně"_s,
                                           u"Zkuste si zapamatovat správnou kombinaci"_s,
                                           u"Začít znovu"_s,
                                           u"Procvičování"_s};
    }

    // A language switch while an item is shown changes every text at once; the item's title
    // keeps the language in which the set was drawn.
    void texts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, expected);
        // Two pages, because an item is judged once: f stands at the last item and is answered
        // right, wrong stays at the first and is answered wrong. That also gives both button
        // texts, Start Over and Next Task.
        PracticeFixture f, wrong;
        f.model().setPracticeIndex(7);
        f.model().setPracticeScore(3);
        // Taken while the language is still English, to be compared again after the switch.
        const QString title = f.page->titleLabel()->text();
        QCOMPARE(title, u"Paste"_s);
        LibraryFixture::setLanguage(language);
        QCOMPARE(f.page->taskLabel()->text(), expected[0]);
        QCOMPARE(f.page->scoreLabel()->text(), expected[1]);
        QCOMPARE(f.page->promptLabel()->text(), expected[2]);
        QCOMPARE(f.page->hintLabel()->text(), expected[3]);
        QCOMPARE(f.page->captureView()->accessibleName(), expected[3]);
        QCOMPARE(f.page->titleLabel()->text(), title);
        QCOMPARE(PracticeView::pageTitle(), expected[7]);
        // Answering comes after the score text was checked, since a right answer would raise the 3
        // points.
        f.press({u"⌘"_s, u"V"_s});
        QCOMPARE(f.page->resultLabel()->text(), expected[4]);
        QCOMPARE(f.page->nextButton()->label(), expected[6]);
        wrong.press({u"Esc"_s});
        QCOMPARE(wrong.page->resultLabel()->text(), expected[5]);
        QCOMPARE(wrong.page->nextButton()->label(),
                 language == AppLanguage::en ? u"Next Task"_s : u"Další úkol"_s);
        // With its default format a QLabel guesses from the content whether it holds rich text, so
        // a title with tags in it would be rendered as markup.
        for (const QLabel *label : f.page->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // No shortcut qualifies: an empty state instead of a task, with no field and no button.
    void emptySet()
    {
        LibraryFixture library;
        FakeKeyboardLayout layout;
        PracticeView page(*library.model, layout, [](int) { return QList<Shortcut>(); });
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // With an empty draw there is no current item, so code that uses current() has to check it
        // first, as this line does.
        QVERIFY(!page.current());
        QVERIFY(page.emptyState()->isVisible());
        QCOMPARE(page.emptyLabel()->text(), u"No shortcuts to practise right now."_s);
        QVERIFY(!page.captureView()->isVisible());
        QVERIFY(!page.nextButton()->isVisible());
        QVERIFY(!page.card()->isVisible());
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(page.emptyLabel()->text(), u"Teď tu nejsou žádné zkratky k procvičení."_s);
        // Coming back must end in the empty state again and not bring out the card.
        page.hide();
        page.show();
        QVERIFY(page.emptyState()->isVisible());
    }

    // A long title wraps inside the card; nothing of the card is cut off.
    void longTitle()
    {
        const QString title =
            u"A custom command with a title far longer than any of the library, "
            u"so that it has to wrap over several lines"_s;
        LibraryFixture library({Shortcut(u"custom-long"_s, title, {u"⌘"_s, u"L"_s}, Shortcut::Category::profi,
                                         {}, u"Detail."_s)});
        FakeKeyboardLayout layout;
        // The callback ignores the count and hands over the one custom shortcut, which makes a set
        // shorter than eight.
        PracticeView page(*library.model, layout,
                          [&](int) { return QList<Shortcut>{library.model->customShortcuts()}; });
        page.resize(760, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QLabel *label = page.titleLabel();
        QCOMPARE(label->text(), title);
        // The first check says that the label got the height its wrapped text needs at this width,
        // the second that this is more than one line, without which the test would prove nothing.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(label->heightForWidth(label->width()) > QFontMetrics(label->font()).height());
        // geometry() is in the coordinates of the parent, so these two checks count on the label
        // lying directly in the card and the card directly in the page.
        QVERIFY(page.card()->rect().contains(label->geometry()));
        QVERIFY(page.rect().contains(page.card()->geometry()));
        // The tall title must not take its room from the capture field, whose height is fixed.
        QVERIFY(page.captureView()->height() == 72);
    }

    // The empty state's text has the room it needs.
    void emptyStateNotClipped()
    {
        LibraryFixture library;
        FakeKeyboardLayout layout;
        // Set before the page is built, so the layout is made with the Czech sentence from the
        // start.
        LibraryFixture::setLanguage(AppLanguage::cs);
        PracticeView page(*library.model, layout, [](int) { return QList<Shortcut>(); });
        page.resize(760, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QLabel *label = page.emptyLabel();
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // The whole sentence has to fit on one line at the label's width.
        QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }

    // The plain constructor draws eight practice items from the model.
    void drawsFromTheModel()
    {
        LibraryFixture library;
        FakeKeyboardLayout layout;
        PracticeView page(*library.model, layout);
        QCOMPARE(page.items().size(), PracticeView::kSetSize);
        // The model is asked a second time here, so the comparison needs weightedPracticeItems()
        // to give the same list again for an unchanged model.
        QCOMPARE(page.items(), library.model->weightedPracticeItems(PracticeView::kSetSize));
        QVERIFY(page.emptyState()->isHidden());
    }
};

QTEST_MAIN(TestPracticePage)
#include "tst_practicepage.moc"
