// The test desktop itself: a display, a window manager and an enabled accessibility bus on which
// a freshly started Qt application shows up under its own pid.
#undef signals
#include <atspi/atspi.h>
// GIO's headers, which atspi.h pulls in, have a struct member called signals that Qt's keyword
// macro would rewrite, so the macro returns only after them.
#define signals Q_SIGNALS

#include <QProcess>
#include <QTest>

class TestDesktopHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KAVRINO_TEST_DESKTOP"))
            QSKIP("needs scripts/test-desktop");
        QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
        // libatspi prefers this variable to the bus it would find by itself, so a preset address
        // would bypass the desktop's own lookup.
        QVERIFY(qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"));
        QCOMPARE(atspi_init(), 0);
    }

    void fixtureAppearsOnAccessibilityBus()
    {
        QProcess fixture;
        fixture.setProgram(QStringLiteral(MENU_FIXTURE_PATH));
        fixture.setArguments({QStringLiteral("--name"), QStringLiteral("harness_fixture")});
        fixture.start();
        QVERIFY(fixture.waitForStarted());
        const qint64 pid = fixture.processId();

        // Gives an empty string while no entry has the pid or its name is still empty, so the
        // caller can simply poll.
        auto findByPid = [pid]() -> QString {
            AtspiAccessible *desktop = atspi_get_desktop(0);
            QString found;
            const gint count = atspi_accessible_get_child_count(desktop, nullptr);
            for (gint i = 0; i < count && found.isEmpty(); ++i) {
                AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                // An application may leave the bus between the count and this call.
                if (!app)
                    continue;
                if (atspi_accessible_get_process_id(app, nullptr) == static_cast<guint>(pid)) {
                    gchar *name = atspi_accessible_get_name(app, nullptr);
                    found = QString::fromUtf8(name ? name : "");
                    g_free(name);
                }
                // Both getters hand over a reference, so each child and the desktop are released
                // on every poll.
                g_object_unref(app);
            }
            g_object_unref(desktop);
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(findByPid(), QStringLiteral("harness_fixture"), 15000);

        fixture.terminate();
        // If a check fails earlier, the QProcess destructor kills the fixture instead.
        QVERIFY(fixture.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(TestDesktopHarness)
#include "tst_desktop_harness.moc"
