// The capture field on the test desktop: real key presses typed with xdotool into a window of the
// capture program give the tokens of the table, with the keyboard layout the application entry
// makes; a lone modifier gives nothing, a held key repeats; the window's Ctrl+Q and Ctrl+W become
// answers while the field has the focus and act as usual elsewhere.
#include "DesktopTestSupport.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;
using DesktopTestSupport::onTestDesktop;
using DesktopTestSupport::xdotool;

namespace {

constexpr int kTimeoutMs = 15000;

class CaptureProgram
{
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KEY_CAPTURE_APP_PATH), {});
        if (!m_process.waitForStarted(10000))
            return false;
        const QList<QByteArray> ready = line().split(' ');
        if (ready.size() != 4 || ready[0] != "ready")
            return false;
        m_window = QString::fromLatin1(ready[1]);
        m_editCentre = QPoint(ready[2].toInt(), ready[3].toInt());
        return true;
    }
    ~CaptureProgram() { DesktopTestSupport::stop(m_process); }

    /// The next line it prints; empty when none comes in time.
    QByteArray line(int timeoutMs = kTimeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(5);
        return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
    }

    /// The next report as tokens, or {"<line>"} for anything else that came.
    QStringList report()
    {
        const QByteArray next = line();
        const QJsonDocument document = QJsonDocument::fromJson(next);
        if (!document.isArray())
            return {u"<"_s + QString::fromUtf8(next) + u">"_s};
        QStringList keys;
        for (const QJsonValue &key : document.array())
            keys.append(key.toString());
        return keys;
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QProcess &process() { return m_process; }
    const QString &window() const { return m_window; }
    QPoint editCentre() const { return m_editCentre; }

private:
    QProcess m_process;
    QString m_window;
    QPoint m_editCentre;
};

bool windowIsViewable(const QString &window)
{
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-id"_s, window});
    return xwininfo.waitForFinished(10000) && xwininfo.readAllStandardOutput().contains("IsViewable");
}

// Presses a key by its keycode with the layout group locked to `group`, through XTest as xdotool
// does (xdotool itself picks keycodes by keysym and would type the character some other way).
bool pressInGroup(KeySym keysym, unsigned group)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const bool locked = XkbLockGroup(display, XkbUseCoreKbd, group);
    XSync(display, False);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    XSync(display, False);
    XCloseDisplay(display);
    return code != 0 && locked;
}

}  // namespace

class TestKeyCaptureDesktop : public QObject
{
    Q_OBJECT

    CaptureProgram m_program;

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        // The table's punctuation is that of a US keyboard.
        QCOMPARE(QProcess::execute(u"setxkbmap"_s, {u"us"_s}), 0);
        QCOMPARE(QProcess::execute(u"xset"_s, {u"r"_s, u"on"_s}), 0);
        QVERIFY(m_program.start());
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("keys");  // as xdotool names them
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ctrl+c") << u"ctrl+c"_s << QStringList{u"⌃"_s, u"C"_s};
        QTest::newRow("super+c") << u"super+c"_s << QStringList{u"⌘"_s, u"C"_s};
        QTest::newRow("ctrl+alt+shift+super+z")
            << u"ctrl+alt+shift+super+z"_s << QStringList{u"⌃"_s, u"⌥"_s, u"⇧"_s, u"⌘"_s, u"Z"_s};
        QTest::newRow("shift+3") << u"shift+3"_s << QStringList{u"⇧"_s, u"#"_s};
        QTest::newRow("BackSpace") << u"BackSpace"_s << QStringList{u"Delete"_s};
        QTest::newRow("Tab") << u"Tab"_s << QStringList{u"Tab"_s};
        QTest::newRow("shift+Tab") << u"shift+Tab"_s << QStringList{u"⇧"_s, u"Tab"_s};
        QTest::newRow("Left") << u"Left"_s << QStringList{u"←"_s};
        QTest::newRow("alt+Right") << u"alt+Right"_s << QStringList{u"⌥"_s, u"→"_s};
        QTest::newRow("space") << u"space"_s << QStringList{u"Space"_s};
        QTest::newRow("alt+space") << u"alt+space"_s << QStringList{u"⌥"_s, u"Space"_s};
        QTest::newRow("Escape") << u"Escape"_s << QStringList{u"Esc"_s};
        QTest::newRow("Return") << u"Return"_s << QStringList{u"Return"_s};
        QTest::newRow("KP_Enter") << u"KP_Enter"_s << QStringList{u"Return"_s};
        QTest::newRow("F2") << u"F2"_s << QStringList{u"F2"_s};
        QTest::newRow("minus") << u"minus"_s << QStringList{u"−"_s};
        QTest::newRow("shift+slash") << u"shift+slash"_s << QStringList{u"⇧"_s, u"?"_s};
        QTest::newRow("ctrl+Home: no text") << u"ctrl+Home"_s << QStringList{u"⌃"_s};
        QTest::newRow("ctrl+q in the field") << u"ctrl+q"_s << QStringList{u"⌃"_s, u"Q"_s};
        QTest::newRow("ctrl+w in the field") << u"ctrl+w"_s << QStringList{u"⌃"_s, u"W"_s};
    }

    void tokens()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QVERIFY(xdotool({u"key"_s, u"--clearmodifiers"_s, keys}));
        QCOMPARE(m_program.report(), expected);
        QVERIFY(m_program.isRunning());
    }

    // A lone modifier reports nothing: the next report is that of the key after it.
    void loneModifiers()
    {
        QVERIFY(xdotool({u"key"_s, u"shift"_s}));
        QVERIFY(xdotool({u"key"_s, u"super"_s}));
        QVERIFY(xdotool({u"key"_s, u"ctrl"_s}));
        QVERIFY(xdotool({u"key"_s, u"a"_s}));
        QCOMPARE(m_program.report(), QStringList{u"A"_s});
    }

    // The text comes from the layout group in effect: the key of "3" types "š" in a Czech group.
    void secondGroup()
    {
        auto restore = qScopeGuard([] { QProcess::execute(u"setxkbmap"_s, {u"us"_s}); });
        QCOMPARE(QProcess::execute(u"setxkbmap"_s, {u"-layout"_s, u"us,cz"_s}), 0);
        QVERIFY(pressInGroup(XK_3, 1));
        QCOMPARE(m_program.report(), QStringList{u"Š"_s});
        QVERIFY(pressInGroup(XK_3, 0));
        QCOMPARE(m_program.report(), QStringList{u"3"_s});
    }

    // A held key is reported again with every repeat; its release reports nothing.
    void heldKey()
    {
        QVERIFY(xdotool({u"keydown"_s, u"k"_s}));
        QCOMPARE(m_program.report(), QStringList{u"K"_s});
        // The server repeats after its delay.
        QCOMPARE(m_program.report(), QStringList{u"K"_s});
        QCOMPARE(m_program.report(), QStringList{u"K"_s});
        QVERIFY(xdotool({u"keyup"_s, u"k"_s}));
        // Repeats already on their way are still reported; then the next key's report comes.
        QVERIFY(xdotool({u"key"_s, u"b"_s}));
        QStringList next = m_program.report();
        while (next == QStringList{u"K"_s})
            next = m_program.report();
        QCOMPARE(next, QStringList{u"B"_s});
    }

    // Ctrl+Q and Ctrl+W were answers: the program still runs and its window is still there. In
    // the line edit beside the field the same Ctrl+W closes the window.
    void shortcutsOutsideTheField()
    {
        QVERIFY(m_program.isRunning());
        QVERIFY(windowIsViewable(m_program.window()));
        const QPoint edit = m_program.editCentre();
        QVERIFY(xdotool(
            {u"mousemove"_s, QString::number(edit.x()), QString::number(edit.y()), u"click"_s, u"1"_s}));
        // The click went to the line edit: typing there reports nothing, and Ctrl+W closes.
        QVERIFY(xdotool({u"key"_s, u"x"_s}));
        QVERIFY(xdotool({u"key"_s, u"ctrl+w"_s}));
        QCOMPARE(m_program.line(), QByteArray("closed"));
        QVERIFY(m_program.process().waitForFinished(kTimeoutMs));
    }
};

QTEST_MAIN(TestKeyCaptureDesktop)
#include "tst_keycapture_desktop.moc"
