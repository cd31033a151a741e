#include "ui/shell/QtFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

QString startDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

std::optional<QString> run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

}  // namespace

std::optional<QString> QtFileDialogs::saveFileName(const QString &title, const QString &proposedName,
                                                   const FileType &type)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startDirectory(), type.nameFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(type.suffix);
    dialog.selectFile(proposedName);
    return run(dialog);
}

std::optional<QString> QtFileDialogs::openFileName(const QString &title, const FileType &type)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startDirectory(), type.nameFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}
