// The keyboard layout from the server's keymap: the text of a key with only Shift applied, in the
// group the event's state names, with NumLock kept; and the keymap compiled again after the
// server's mapping changes.
#include "X11TestDesktop.h"

#include "platform/KeyboardLayout.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Services.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;
using X11TestDesktop::onTestDesktop;

namespace {

// Finds keys by keysym, asks the layout for their text under a given state, and compares it with
// what the us layout should give. The last test switches the server's layout with setxkbmap and
// polls until the answers change. The tests share one X11Services, created after us is set, so a
// test that changes the layout has to put us back.
constexpr quint32 kShiftBit = 0x1, kControlBit = 0x4, kMod5Bit = 0x80;
// The state carries the group in bits 13 and 14, so this is group index 1.
constexpr quint32 kSecondGroup = 1u << 13;

bool setLayout(const QStringList &arguments)
{
    // execute() waits for the program to end and returns a negative number when it cannot start or
    // crashes, so only exit code 0 counts.
    return QProcess::execute(u"setxkbmap"_s, arguments) == 0;
}

}  // namespace

class TestX11KeyboardLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<X11Services> m_services;

    quint32 keycode(quint32 keysym) const
    {
        X11Keyboard keyboard(*m_services->connection());
        const QList<xcb_keycode_t> codes = keyboard.keycodes(keysym);
        // X keycodes start at 8, so 0 can stand for a keysym that no key carries.
        return codes.isEmpty() ? 0 : codes.first();
    }

    QString text(quint32 keysym, quint32 state, bool shift) const
    {
        return m_services->keyboardLayout().charactersIgnoringModifiers(keycode(keysym), state, shift);
    }

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        QVERIFY(setLayout({u"us"_s}));
        m_services = std::make_unique<X11Services>();
        QVERIFY(m_services->hasDisplay());
    }

    void cleanupTestCase()
    {
        // Also reached after a skip, when m_services is null; a desktop other than the test one
        // then keeps its layout.
        if (m_services)
            setLayout({u"us"_s});
    }

    void usLayout_data()
    {
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<quint32>("state");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3") << 0x33u << 0u << false << u"3"_s;
        QTest::newRow("shift+3") << 0x33u << kShiftBit << true << u"#"_s;
        QTest::newRow("a") << 0x61u << 0u << false << u"a"_s;
        QTest::newRow("shift+a") << 0x61u << kShiftBit << true << u"A"_s;
        QTest::newRow("ctrl+c: no control character") << 0x63u << kControlBit << false << u"c"_s;
        QTest::newRow("ctrl+shift+slash") << 0x2fu << (kControlBit | kShiftBit) << true << u"?"_s;
        QTest::newRow("minus") << 0x2du << 0u << false << u"-"_s;
        QTest::newRow("the third level is left out") << 0x65u << kMod5Bit << false << u"e"_s;
        QTest::newRow("space") << 0x20u << 0u << false << u" "_s;
        QTest::newRow("Return: a control character") << 0xff0du << 0u << false << u"\r"_s;
        QTest::newRow("Shift_L: nothing") << 0xffe1u << kShiftBit << true << QString();
        QTest::newRow("Home: nothing") << 0xff50u << 0u << false << QString();
        QTest::newRow("keypad without NumLock") << 0xff9cu << 0u << false << QString();
    }

    void usLayout()
    {
        QFETCH(quint32, keysym);
        QFETCH(quint32, state);
        QFETCH(bool, shift);
        QFETCH(QString, expected);
        // A missing key would become keycode 0, whose text is empty, and the rows that expect
        // nothing would pass.
        QVERIFY(keycode(keysym) != 0);
        QCOMPARE(text(keysym, state, shift), expected);
    }

    void numLock()
    {
        X11Keyboard keyboard(*m_services->connection());
        QCOMPARE(text(0xff9c, keyboard.numLockMask(), false), u"1"_s);
        // Keycodes run from 8 to 255; a number on either side gives empty text.
        QCOMPARE(m_services->keyboardLayout().charactersIgnoringModifiers(0, 0, false), QString());
        QCOMPARE(m_services->keyboardLayout().charactersIgnoringModifiers(300, 0, false), QString());
    }

    // A second group is read from the state's group bits; a new keymap is compiled once the
    // server says the mapping changed.
    void groupsAndNewKeymaps()
    {
        // A failed check returns from the test at once, so the restore is armed before the first
        // change.
        auto restore = qScopeGuard([] { setLayout({u"us"_s}); });
        // Looked up while us is in force, so that the same key is asked about under each layout.
        const quint32 three = keycode(0x33);
        KeyboardLayout &layout = m_services->keyboardLayout();
        QVERIFY(setLayout({u"-layout"_s, u"us,cz"_s}));
        // The server's notice arrives in its own time, hence the polling. Once š appears the new
        // keymap is in use, and the next two lines can compare directly.
        QTRY_COMPARE_WITH_TIMEOUT(layout.charactersIgnoringModifiers(three, kSecondGroup, false), u"š"_s,
                                  10000);
        QCOMPARE(layout.charactersIgnoringModifiers(three, kSecondGroup | kShiftBit, true), u"3"_s);
        QCOMPARE(layout.charactersIgnoringModifiers(three, 0, true), u"#"_s);

        QVERIFY(setLayout({u"cz"_s}));
        // With cz as the only layout it is the first group, so state 0 now gives š.
        QTRY_COMPARE_WITH_TIMEOUT(layout.charactersIgnoringModifiers(three, 0, false), u"š"_s, 10000);
        QVERIFY(setLayout({u"us"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(layout.charactersIgnoringModifiers(three, 0, false), u"3"_s, 10000);
    }
};

QTEST_MAIN(TestX11KeyboardLayout)
#include "tst_x11_keyboardlayout.moc"
