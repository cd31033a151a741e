// The capture field: the tokens of a key press from the layout's text, what it reports and what
// not, the focus it takes, and that the window's shortcuts never see a press meant as an answer.
#include "platform/fake/FakeKeyboardLayout.h"
#include "ui/learning/KeyCaptureView.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Keycodes of a US keyboard, as the fake layout answers them.
constexpr quint32 kC = 54, kZ = 52, kThree = 12, kMinus = 20, kSpace = 65, kA = 38, kBackspace = 22,
                  kDelete = 119, kHome = 110, kThreeCz = 200, kSharpS = 201;

// Each entry gives a key's text without and with Shift. The last two keys are not from a US
// keyboard: one has an accented letter below a digit, the other a letter whose upper case is two
// letters. Home gets no entry, which the "ctrl+Home" row relies on.
void fillUsLayout(FakeKeyboardLayout &layout)
{
    layout.setKey(kC, u"c"_s, u"C"_s);
    layout.setKey(kZ, u"z"_s, u"Z"_s);
    layout.setKey(kA, u"a"_s, u"A"_s);
    layout.setKey(kThree, u"3"_s, u"#"_s);
    layout.setKey(kMinus, u"-"_s, u"_"_s);
    layout.setKey(kSpace, u" "_s, u" "_s);
    // What the keymap gives for keys that are named or have no character.
    layout.setKey(kBackspace, u"\b"_s, u"\b"_s);
    // A control character, like the one for BackSpace; neither may turn up as a token.
    layout.setKey(kDelete, u"\x7f"_s, u"\x7f"_s);
    layout.setKey(kThreeCz, u"š"_s, u"3"_s);
    layout.setKey(kSharpS, u"ß"_s, u"ß"_s);
}

// Collects what a view reports. The callback holds a pointer to this object, so a recorder must
// stay in place and outlive the view; the tests declare it first for that reason.
struct Recorder
{
    QList<QStringList> reports;
    KeyCaptureView::Callback callback()
    {
        return [this](const QStringList &keys) { reports.append(keys); };
    }
};

}  // namespace

// The shared layout is filled once and then only read. windowShortcutsDoNotFire() rewrites its
// keys between presses and therefore uses a layout of its own.
class TestKeyCapture : public QObject
{
    Q_OBJECT

    FakeKeyboardLayout m_layout;

private slots:
    void initTestCase() { fillUsLayout(m_layout); }

    // An empty list and "not reported" are different results. With reported true, an empty list
    // means a press that counts as an answer but has no token; with false, nothing at all is
    // passed on.
    void tokens_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<QString>("text");  // what QKeyEvent::text() carries
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("reported");
        // The expected tokens use the Mac signs: Control is ⌃, Alt is ⌥, Shift is ⇧ and Meta is ⌘.
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
                  meta = Qt::MetaModifier, none = 0;
        // The event carries the control character 3, while the layout answers the keycode with
        // "c", which is then made upper case.
        QTest::newRow("ctrl+c is C, not the control character")
            << int(Qt::Key_C) << ctrl << kC << u"\x03"_s << QStringList{u"⌃"_s, u"C"_s} << true;
        QTest::newRow("super+c") << int(Qt::Key_C) << meta << kC << u"c"_s << QStringList{u"⌘"_s, u"C"_s}
                                 << true;
        // The flags are combined in another order than the expected one, so the order comes from
        // the code and not from the event.
        QTest::newRow("all four, in the order ⌃ ⌥ ⇧ ⌘")
            << int(Qt::Key_Z) << (meta | shift | alt | ctrl) << kZ << u"\x1a"_s
            << QStringList{u"⌃"_s, u"⌥"_s, u"⇧"_s, u"⌘"_s, u"Z"_s} << true;
        // Shift selects "#" from the layout and is still reported as a token of its own.
        QTest::newRow("shift+3 on a US layout")
            << int(Qt::Key_NumberSign) << shift << kThree << u"#"_s << QStringList{u"⇧"_s, u"#"_s} << true;
        QTest::newRow("a letter is upper case without Shift")
            << int(Qt::Key_A) << none << kA << u"a"_s << QStringList{u"A"_s} << true;
        // Here the event's text is "A" with no Shift flag; the result equals the row above, as the
        // text isn't used.
        QTest::newRow("Caps Lock: still upper case, no token")
            << int(Qt::Key_A) << none << kA << u"A"_s << QStringList{u"A"_s} << true;
        QTest::newRow("an accented letter of the layout")
            << int(0x160) << none << kThreeCz << u"š"_s << QStringList{u"Š"_s} << true;
        // "ß" becomes two letters in upper case. Converting character by character could not
        // produce this.
        QTest::newRow("full upper-casing")
            << int(0xdf) << none << kSharpS << u"ß"_s << QStringList{u"SS"_s} << true;
        QTest::newRow("BackSpace is Delete")
            << int(Qt::Key_Backspace) << none << kBackspace << u"\b"_s << QStringList{u"Delete"_s} << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << 23u << u"\t"_s << QStringList{u"Tab"_s} << true;
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab; it gets the same name as Tab,
        // with ⇧ before it.
        QTest::newRow("shift+Tab") << int(Qt::Key_Backtab) << shift << 23u << QString()
                                   << QStringList{u"⇧"_s, u"Tab"_s} << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 113u << QString() << QStringList{u"←"_s}
                              << true;
        QTest::newRow("alt+Right") << int(Qt::Key_Right) << alt << 114u << QString()
                                   << QStringList{u"⌥"_s, u"→"_s} << true;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 111u << QString() << QStringList{u"↑"_s} << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 116u << QString() << QStringList{u"↓"_s}
                              << true;
        QTest::newRow("space") << int(Qt::Key_Space) << none << kSpace << u" "_s << QStringList{u"Space"_s}
                               << true;
        QTest::newRow("alt+space") << int(Qt::Key_Space) << alt << kSpace << u" "_s
                                   << QStringList{u"⌥"_s, u"Space"_s} << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 9u << u"\x1b"_s << QStringList{u"Esc"_s}
                                << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << 36u << u"\r"_s << QStringList{u"Return"_s}
                                << true;
        // The keypad flag adds no token, and Enter is named like Return.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 104u << u"\r"_s
                                      << QStringList{u"Return"_s} << true;
        QTest::newRow("F2") << int(Qt::Key_F2) << none << 68u << QString() << QStringList{u"F2"_s} << true;
        // Keycode 0 has no entry in the layout, so the name comes from the key alone, up to the
        // highest function key Qt has.
        QTest::newRow("ctrl+F35") << int(Qt::Key_F35) << ctrl << 0u << QString()
                                  << QStringList{u"⌃"_s, u"F35"_s} << true;
        // The layout gives a hyphen, and the token is the typographic minus sign, a different
        // character. The shifted "_" in the next row is left as it is.
        QTest::newRow("minus is the minus sign")
            << int(Qt::Key_Minus) << none << kMinus << u"-"_s << QStringList{u"−"_s} << true;
        QTest::newRow("shift+minus") << int(Qt::Key_Underscore) << shift << kMinus << u"_"_s
                                     << QStringList{u"⇧"_s, u"_"_s} << true;
        // The layout's delete character is dropped and the key has no name, so the list is empty,
        // but the press is still reported.
        QTest::newRow("forward Delete has no text")
            << int(Qt::Key_Delete) << none << kDelete << u"\x7f"_s << QStringList{} << true;
        // Home has neither a name nor a layout entry, so just the token of the held modifier is
        // left.
        QTest::newRow("ctrl+Home: the modifier alone")
            << int(Qt::Key_Home) << ctrl << kHome << QString() << QStringList{u"⌃"_s} << true;
        QTest::newRow("a key the layout doesn't know")
            << int(Qt::Key_unknown) << none << 250u << QString() << QStringList{} << true;
        // Pressing a modifier is not an answer yet, even though its own flag is set in the event.
        QTest::newRow("a lone Shift")
            << int(Qt::Key_Shift) << shift << 50u << QString() << QStringList{} << false;
        QTest::newRow("a lone Control")
            << int(Qt::Key_Control) << ctrl << 37u << QString() << QStringList{} << false;
        QTest::newRow("a lone Super")
            << int(Qt::Key_Super_L) << meta << 133u << QString() << QStringList{} << false;
        // A modifier that is already held doesn't turn the press of another one into an answer.
        QTest::newRow("Alt while Shift is held")
            << int(Qt::Key_Alt) << shift << 64u << QString() << QStringList{} << false;
        QTest::newRow("AltGr") << int(Qt::Key_AltGr) << none << 108u << QString() << QStringList{} << false;
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << none << 66u << QString() << QStringList{}
                                   << false;
    }

    // From the key and the layout's text, never from the event's text.
    void tokens()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, keycode);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, reported);
        // The keycode goes in as the native scan code, the value the layout is asked with; the two
        // zeros are the native virtual key and the native modifiers.
        const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keycode, 0, 0, text);
        const std::optional<QStringList> keys = KeyCaptureView::tokens(press, m_layout);
        // Compared before the value is read, since an empty optional must not be dereferenced.
        QCOMPARE(keys.has_value(), reported);
        if (reported)
            QCOMPARE(*keys, expected);

        // The widget reports the same, once per press, and nothing for the release.
        Recorder recorder;
        KeyCaptureView view(m_layout, recorder.callback());
        QKeyEvent sent(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keycode, 0, 0, text);
        // sendEvent() has to return true for lone modifiers as well, although nothing is reported
        // for them.
        QVERIFY(QCoreApplication::sendEvent(&view, &sent));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), keycode, 0, 0, text);
        QCoreApplication::sendEvent(&view, &release);
        // Counted after the release, so a second report from it would show as 2.
        QCOMPARE(recorder.reports.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(recorder.reports.first(), expected);
    }

    // Every auto-repeated press is reported again; the callback can be replaced.
    void repeatsAndCallbackReplaced()
    {
        Recorder first, second;
        KeyCaptureView view(m_layout, first.callback());
        for (int i = 0; i < 3; ++i) {
            // The last argument marks an auto-repeat: the first press is an ordinary one, the
            // other two are repeats.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, kC, 0, 0, u"\x03"_s, i > 0);
            QCoreApplication::sendEvent(&view, &press);
        }
        QCOMPARE(first.reports, (QList<QStringList>(3, {u"⌃"_s, u"C"_s})));
        view.setOnKeys(second.callback());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23, 0, 0, u"\t"_s);
        QCoreApplication::sendEvent(&view, &press);
        // Still 3, so the replaced callback is not called any more.
        QCOMPARE(first.reports.size(), 3);
        QCOMPARE(second.reports, (QList<QStringList>{{u"Tab"_s}}));
    }

    // Focus on the turn after the field is shown, and again on a click after another control
    // took it; the click reports nothing. Tab stays in the field.
    void focus()
    {
        // Declared before the window, so it outlives the view that the window owns and that calls
        // back into it.
        Recorder recorder;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        layout->addWidget(edit);
        auto *view = new KeyCaptureView(m_layout, recorder.callback());
        view->setMinimumSize(200, 60);
        // A child hidden explicitly stays hidden when its window is shown, so the field appears
        // only at the show() below.
        view->hide();
        layout->addWidget(view);
        auto *after = new QLineEdit(&window);
        layout->addWidget(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Another control has to own the focus first; otherwise the field taking it over would
        // prove nothing.
        QTRY_VERIFY(edit->hasFocus());

        view->show();
        // Not yet: the focus is taken on a later turn of the event loop, which the next line waits
        // for.
        QVERIFY(!view->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), 10000);

        QTest::mouseClick(after, Qt::LeftButton);
        QTRY_VERIFY(after->hasFocus());
        QTest::mouseClick(view, Qt::LeftButton);
        // No waiting here: unlike on showing, a click gives the focus at once.
        QVERIFY(view->hasFocus());
        QVERIFY(recorder.reports.isEmpty());

        // The field stands between two line edits, so an ordinary Tab or Shift+Tab would have
        // moved the focus to one of them.
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(view->hasFocus());
        QCOMPARE(recorder.reports, (QList<QStringList>{{u"Tab"_s}, {u"⇧"_s, u"Tab"_s}}));
        QCOMPARE(edit->text(), QString());
        QCOMPARE(after->text(), QString());
    }

    // A window's menu shortcuts and its own shortcuts never fire while the field has the focus:
    // the presses become answers. Elsewhere in the window they work as usual.
    void windowShortcutsDoNotFire()
    {
        Recorder recorder;
        // QTest's presses carry no native keycode: the layout answers keycode 0 with the key's text.
        FakeKeyboardLayout layout;
        // Declared after the recorder and the layout, so the window and the view in it are
        // destroyed before the two objects the view uses.
        QMainWindow window;
        QMenu *file = window.menuBar()->addMenu(u"&File"_s);
        QAction *close = file->addAction(u"&Close"_s);
        close->setShortcut(QKeySequence(u"Ctrl+W"_s));
        QAction *quit = file->addAction(u"&Quit"_s);
        quit->setShortcut(QKeySequence(u"Ctrl+Q"_s));
        auto *own = new QAction(&window);
        own->setShortcut(QKeySequence(u"Alt+Space"_s));
        // Belongs to no menu; adding it to the window is what makes its shortcut work there.
        window.addAction(own);
        QSignalSpy closed(close, &QAction::triggered), quitted(quit, &QAction::triggered),
            owned(own, &QAction::triggered);

        auto *central = new QWidget;
        auto *column = new QVBoxLayout(central);
        auto *view = new KeyCaptureView(layout, recorder.callback());
        view->setMinimumSize(200, 60);
        column->addWidget(view);
        auto *edit = new QLineEdit;
        column->addWidget(edit);
        window.setCentralWidget(central);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Nothing sets the focus here; the field takes it by itself after being shown.
        QTRY_VERIFY(view->hasFocus());

        // Gives keycode 0 the text of the coming press, since otherwise the layout would answer
        // with the key before it. The lower-case text stands for the key without Shift.
        const auto press = [&](QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                               const QString &text) {
            layout.setKey(0, text.toLower(), text);
            QTest::keyClick(target, key, modifiers);
        };
        press(view, Qt::Key_Q, Qt::ControlModifier, u"Q"_s);
        press(view, Qt::Key_W, Qt::ControlModifier, u"W"_s);
        press(view, Qt::Key_Space, Qt::AltModifier, u" "_s);
        // A menu's mnemonic as well.
        press(view, Qt::Key_F, Qt::AltModifier, u"F"_s);
        // All four presses arrive as answers, in order, including the two that would close and
        // quit.
        QCOMPARE(
            recorder.reports,
            (QList<QStringList>{{u"⌃"_s, u"Q"_s}, {u"⌃"_s, u"W"_s}, {u"⌥"_s, u"Space"_s}, {u"⌥"_s, u"F"_s}}));
        QCOMPARE(closed.size(), 0);
        QCOMPARE(quitted.size(), 0);
        QCOMPARE(owned.size(), 0);
        QVERIFY(window.isVisible());
        // Alt+F is the mnemonic of "&File", so without the field's hold on the keys the menu would
        // be open.
        QVERIFY(!file->isVisible());

        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The counter-check: the same Ctrl+W fires once the line edit has the focus, so the zeros
        // above are due to the field and not to shortcuts that never worked.
        press(edit, Qt::Key_W, Qt::ControlModifier, u"W"_s);
        QCOMPARE(closed.size(), 1);
        // Still the four from before; a press elsewhere in the window doesn't reach the field.
        QCOMPARE(recorder.reports.size(), 4);
    }
};

QTEST_MAIN(TestKeyCapture)
#include "tst_keycapture.moc"
