#include "ui/shell/QtFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

// The path with the suffix added unless it already ends in it (in any case).
QString withSuffix(const QString &path, const QString &suffix)
{
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + suffix;
}

// A save dialog that allows one file type only: a name typed with another suffix gets the type's
// own added before the dialog asks whether to replace a file of that name.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(const QString &title, const FileDialogs::FileType &type)
        : QFileDialog(QApplication::activeWindow(), title, startDirectory(), type.nameFilter),
          m_suffix(type.suffix),
          m_onlyThisType(type.onlyThisType && !type.suffix.isEmpty())
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setDefaultSuffix(type.suffix);
    }

    std::optional<QString> run()
    {
        std::optional<QString> path = ::run(*this);
        // A dialog of the platform's own may not come through accept() below.
        if (path && m_onlyThisType)
            path = withSuffix(*path, m_suffix);
        return path;
    }

    void accept() override
    {
        if (m_onlyThisType) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !files.first().isEmpty() && !QFileInfo(files.first()).isDir())
                selectFile(withSuffix(files.first(), m_suffix));
        }
        QFileDialog::accept();
    }

private:
    QString m_suffix;
    bool m_onlyThisType;
};

}  // namespace

std::optional<QString> QtFileDialogs::saveFileName(const QString &title, const QString &proposedName,
                                                   const FileType &type)
{
    SaveDialog dialog(title, type);
    dialog.selectFile(proposedName);
    return dialog.run();
}

std::optional<QString> QtFileDialogs::openFileName(const QString &title, const FileType &type)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startDirectory(), type.nameFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}
