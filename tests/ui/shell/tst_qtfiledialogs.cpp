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

const FileDialogs::FileType kJson{QStringLiteral("JSON (*.json)"), QStringLiteral("json")};

// Runs `act` on the dialog once it is shown modally.
void whenDialogShows(std::function<void(QFileDialog &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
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
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        whenDialogShows([&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            proposed = dialog.selectedFiles();
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            mode = dialog.acceptMode();
            dialog.setDirectory(dir.path());
            dialog.selectFile(chosen);
            static_cast<QDialog &>(dialog).accept();
        });
        QtFileDialogs dialogs;
        const std::optional<QString> path = dialogs.saveFileName(
            QStringLiteral("Uložit zálohu"), QStringLiteral("Kavrino-zaloha.json"), kJson);
        QCOMPARE(title, QStringLiteral("Uložit zálohu"));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(proposed.size(), 1);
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

    void dismissedDialogsGiveNothing()
    {
        QtFileDialogs dialogs;
        whenDialogShows([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(
            dialogs.saveFileName(QStringLiteral("Save Backup"), QStringLiteral("Kavrino-zaloha.json"), kJson),
            std::nullopt);
        whenDialogShows([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(dialogs.openFileName(QStringLiteral("Choose Backup"), kJson), std::nullopt);
    }
};

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qtfiledialogs.moc"
