// The hot key centre registers Control+Option+Space once per process and opens the main
// window from a later turn of the main loop, never from inside the key's handler.
#include "app/HotKeyCenter.h"
#include "platform/fake/FakeHotKeyRegistrar.h"

#include <QTest>

class TestHotKeyCenter : public QObject
{
    Q_OBJECT

private slots:
    // The functions run in this order and share the process's one installation.
    void installRegistersControlOptionSpace()
    {
        HotKeyCenter::install(m_registrar, [this] { ++m_shown; });
        QCOMPARE(m_registrar.attempts().size(), 1);
        QCOMPARE(m_registrar.attempts().first().key, Qt::Key_Space);
        QCOMPARE(m_registrar.attempts().first().modifiers, ModifierFlag::control | ModifierFlag::option);
    }

    void pressShowsInALaterTurn()
    {
        m_shown = 0;
        QVERIFY(m_registrar.press(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option));
        QCOMPARE(m_shown, 0);
        QTRY_COMPARE(m_shown, 1);
        QVERIFY(m_registrar.press(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option));
        QVERIFY(m_registrar.press(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option));
        QCOMPARE(m_shown, 1);
        QTRY_COMPARE(m_shown, 3);
    }

    void secondInstallDoesNothing()
    {
        FakeHotKeyRegistrar other;
        int otherShown = 0;
        HotKeyCenter::install(other, [&] { ++otherShown; });
        HotKeyCenter::install(m_registrar, [&] { ++otherShown; });
        QVERIFY(other.attempts().isEmpty());
        QCOMPARE(m_registrar.attempts().size(), 1);
        // The first handler stays the one that runs.
        m_shown = 0;
        QVERIFY(m_registrar.press(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option));
        QTRY_COMPARE(m_shown, 1);
        QCOMPARE(otherShown, 0);
    }

private:
    FakeHotKeyRegistrar m_registrar;
    int m_shown = 0;
};

QTEST_GUILESS_MAIN(TestHotKeyCenter)
#include "tst_hotkeycenter.moc"
