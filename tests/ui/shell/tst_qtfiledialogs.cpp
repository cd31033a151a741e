// The toolkit's save and open dialogs as the backup shows them: title, proposed name, the one file
// type, and what a confirmed or dismissed dialog gives.
#include "ui/shell/QtFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Opens the toolkit's real save and open dialogs and operates them from inside their own event
// loop. Since saveFileName() and openFileName() return only once the dialog is closed, each test
// first arms whenDialogShows() with an action, then makes the blocking call, and checks afterwards
// what the action noted and which path came back. The actions point the dialog at a temporary
// directory, so the results do not depend on the user's folders.
const FileDialogs::FileType kJson{QStringLiteral("JSON (*.json)"), QStringLiteral("json")};

// Runs `act` on the dialog once it is shown modally.
void whenDialogShows(std::function<void(QFileDialog &)> act)
{
    // Must be called before the blocking call, as nothing after that call runs while the dialog is
    // open. The timer has no parent and outlives this function; it deletes itself once it has
    // found a dialog, and until then it tries again every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // The cast gives null both when no modal widget is open and when it is of another type, so
        // such widgets are passed over.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action runs, because closing a dialog can start another event loop in
        // which the timer would fire a second time. deleteLater() is used since the timer is still
        // emitting its signal here.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

}  // namespace

class TestQtFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void saveDialog()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("Kavrino-zaloha.json"));
        QString title;
        QStringList proposed;
        QStringList filters;
        QString suffix;
        // Starts with the opposite of the expected mode, so the check below passes only if the
        // action really ran.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        // Capturing by reference is fine because the locals still exist while saveFileName()
        // blocks and the action runs.
        whenDialogShows([&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            proposed = dialog.selectedFiles();
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            mode = dialog.acceptMode();
            dialog.setDirectory(dir.path());
            dialog.selectFile(chosen);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own checks still run.
            static_cast<QDialog &>(dialog).accept();
        });
        QtFileDialogs dialogs;
        const std::optional<QString> path = dialogs.saveFileName(
            QStringLiteral("Uložit zálohu"), QStringLiteral("Kavrino-zaloha.json"), kJson);
        QCOMPARE(title, QStringLiteral("Uložit zálohu"));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(proposed.size(), 1);
        // Only the end is compared, as the directory the dialog starts in is not fixed by this
        // test.
        QVERIFY2(proposed.first().endsWith(QStringLiteral("/Kavrino-zaloha.json")),
                 qPrintable(proposed.first()));
        QCOMPARE(filters, QStringList{"JSON (*.json)"});
        QCOMPARE(suffix, QStringLiteral("json"));
        QCOMPARE(path, std::optional(chosen));
    }

    void openDialog()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("backup.json"));
        QFile file(existing);
        // The dialog accepts existing files only, so the file has to be there before it is chosen;
        // its content does not matter.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString title;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QStringList filters;
        whenDialogShows([&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            fileMode = dialog.fileMode();
            filters = dialog.nameFilters();
            dialog.setDirectory(dir.path());
            dialog.selectFile(existing);
            static_cast<QDialog &>(dialog).accept();
        });
        QtFileDialogs dialogs;
        const std::optional<QString> path = dialogs.openFileName(QStringLiteral("Choose Backup"), kJson);
        QCOMPARE(title, QStringLiteral("Choose Backup"));
        QCOMPARE(fileMode, QFileDialog::ExistingFile);
        QCOMPARE(filters, QStringList{"JSON (*.json)"});
        QCOMPARE(path, std::optional(existing));
    }

    // A save dialog that allows one type only gives its suffix to a name typed with another one
    // (in time for the question whether to replace such a file); other dialogs keep the name.
    void typedNames_data()
    {
        QTest::addColumn<bool>("onlyThisType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The suffix is added and does not replace the typed one, so no part of the name the user
        // chose is lost.
        QTest::newRow("other suffix, PDF only") << true << "sheet.txt"
                                                << "sheet.txt.pdf";
        QTest::newRow("no suffix, PDF only") << true << "sheet"
                                             << "sheet.pdf";
        // The suffix is compared without regard to case; otherwise the result would be
        // "sheet.PDF.pdf".
        QTest::newRow("upper-case suffix, PDF only") << true << "sheet.PDF"
                                                     << "sheet.PDF";
        QTest::newRow("the suffix, PDF only") << true << "Kavrino-a4.pdf"
                                              << "Kavrino-a4.pdf";
        QTest::newRow("other suffix, any type") << false << "sheet.txt"
                                                << "sheet.txt";
        // A name without a suffix gets the default one even when other types are allowed; only a
        // typed suffix is left alone.
        QTest::newRow("no suffix, any type") << false << "sheet"
                                             << "sheet.pdf";
    }
    void typedNames()
    {
        QFETCH(bool, onlyThisType);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        whenDialogShows([&](QFileDialog &dialog) {
            dialog.setDirectory(dir.path());
            // The bare name stands in for typing; it is resolved against the directory set just
            // before, which is why the result is expected there.
            dialog.selectFile(typed);
            static_cast<QDialog &>(dialog).accept();
        });
        QtFileDialogs dialogs;
        const FileDialogs::FileType pdf{QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), onlyThisType};
        const std::optional<QString> path =
            dialogs.saveFileName(QStringLiteral("Save as PDF"), QStringLiteral("Kavrino-a4.pdf"), pdf);
        QCOMPARE(path, std::optional(dir.filePath(expected)));
    }

    void dismissedDialogsGiveNothing()
    {
        QtFileDialogs dialogs;
        // A dismissed dialog has to give no value at all, which is distinct from an empty path.
        whenDialogShows([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(
            dialogs.saveFileName(QStringLiteral("Save Backup"), QStringLiteral("Kavrino-zaloha.json"), kJson),
            std::nullopt);
        // Each call serves a single dialog, so the second one needs its own.
        whenDialogShows([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(dialogs.openFileName(QStringLiteral("Choose Backup"), kJson), std::nullopt);
    }
};

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qtfiledialogs.moc"
