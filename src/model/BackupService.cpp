#include "model/BackupService.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/FileDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

FileDialogs::FileType jsonType()
{
    return {QStringLiteral("JSON (*.json)"), QStringLiteral("json")};
}

// Written beside the old file and renamed over it only once complete.
bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Writes are buffered, and commit() renames even when the last flush wrote only part of the
    // data (a disk that fills up): flush first and look.
    if (file.write(data) != data.size() || !file.flush())
        file.cancelWriting();
    // False, and the temporary file gone, after a cancelled write or a failed rename.
    return file.commit();
}

std::optional<QByteArray> readBounded(const QString &path)
{
    // Only a regular file: a device or a pipe could give endless data or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > BackupService::kMaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at.
    QByteArray data = file.read(BackupService::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > BackupService::kMaxFileSize)
        return std::nullopt;
    return data;
}

}  // namespace

bool BackupService::exportBackup(AppModel &model, FileDialogs &dialogs)
{
    const std::optional<QByteArray> data = model.exportBackup();
    if (!data)
        return false;
    const std::optional<QString> path =
        dialogs.saveFileName(tr2(QStringLiteral("Save Backup"), QStringLiteral("Uložit zálohu")),
                             QString::fromLatin1(kDefaultFileName), jsonType());
    if (!path || path->isEmpty())
        return false;
    return writeAtomically(*path, *data);
}

BackupImportOutcome BackupService::importFile(AppModel &model, FileDialogs &dialogs)
{
    const std::optional<QString> path = dialogs.openFileName(
        tr2(QStringLiteral("Choose Backup"), QStringLiteral("Vybrat zálohu")), jsonType());
    if (!path || path->isEmpty())
        return BackupImportOutcome::cancelled;
    const std::optional<QByteArray> data = readBounded(*path);
    if (!data)
        return BackupImportOutcome::failed;
    return model.importBackup(*data) ? BackupImportOutcome::merged : BackupImportOutcome::failed;
}
