// The production wiring on the test desktop: the application state follows the active
// application through the real workspace, and keeps it when our own window is activated.
#include "X11TestDesktop.h"

#include "entry/AppServices.h"
#include "model/AppModel.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace X11TestDesktop;

// Moves activation between two fixture windows with xdotool while an AppServices in this process
// updates its AppModel, and polls the model until it gives the expected process id and name. Then
// a widget of the test process itself is activated, and the model must not move. The metatype lets
// the signal's argument be read back from the spy.
Q_DECLARE_METATYPE(RunningApplication)

class TestX11AppModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
    }

    void activeAppFollowsOtherApplications()
    {
        const QString dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        // QFile::open creates no directories, so on a fresh data home it would fail without this.
        QDir().mkpath(dir);
        QFile entry(dir + QStringLiteral("/kavrino-notes.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Notes Pad\nExec=true\n");
        // Flushes the buffered text: the file object lives to the end of the test, but the entry
        // has to be complete before its name is looked up.
        entry.close();

        auto notes = startFixture({QStringLiteral("window"), QStringLiteral("--instance"),
                                   QStringLiteral("kavrino-notes"), QStringLiteral("--class"),
                                   QStringLiteral("Kavrino-notes")});
        auto other =
            startFixture({QStringLiteral("window"), QStringLiteral("--class"), QStringLiteral("OtherTool")});
        QVERIFY(notes && other);
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(other->window)}));

        AppServices services;
        AppModel &model = services.model();
        QTRY_COMPARE_WITH_TIMEOUT(model.activeAppPID(), std::optional(other->pid()), 10000);
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(notes->window)}));
        // No fixture argument contains this name; it stands only in the entry written above.
        QTRY_COMPARE_WITH_TIMEOUT(model.activeApp(), QStringLiteral("Notes Pad"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.activeAppPID(), std::optional(notes->pid()), 10000);

        // Our own window becomes active: the state keeps naming the application we came from.
        qRegisterMetaType<RunningApplication>();
        QSignalSpy activations(&services.workspace(), &Workspace::applicationActivated);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowArgument(quint32(window.winId()))}));
        // Waits until the workspace has reported this process. The values compared below are in
        // the model already, so without the wait they would match before the activation arrived.
        // The empty check comes first because last() needs an element.
        QTRY_VERIFY_WITH_TIMEOUT(
            !activations.isEmpty() && activations.last().first().value<RunningApplication>().pid ==
                                          qint32(QCoreApplication::applicationPid()),
            10000);
        // The model's update of a notification would run in the next turn.
        QCoreApplication::processEvents();
        QCOMPARE(model.activeApp(), QStringLiteral("Notes Pad"));
        QCOMPARE(model.activeAppPID(), std::optional(notes->pid()));
    }
};

QTEST_MAIN(TestX11AppModel)
#include "tst_x11_appmodel.moc"
