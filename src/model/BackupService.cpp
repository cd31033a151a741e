/*
 * Carries backups between the model and a file the user picks, passing the bytes through while the
 * model makes and parses them. Either direction ends at the first step that yields nothing.
 */
#include "model/BackupService.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/FileDialogs.h"
#include "platform/SafeFile.h"

namespace {

FileDialogs::FileType jsonType()
{
    return {QStringLiteral("JSON (*.json)"), QStringLiteral("json")};
}

}  // namespace

bool BackupService::exportBackup(AppModel &model, FileDialogs &dialogs)
{
    // Made before the dialog opens, so the user is not asked for a file when there is nothing to
    // write.
    const std::optional<QByteArray> data = model.exportBackup();
    if (!data)
        return false;
    const std::optional<QString> path =
        dialogs.saveFileName(tr2(QStringLiteral("Save Backup"), QStringLiteral("Uložit zálohu")),
                             QString::fromLatin1(kDefaultFileName), jsonType());
    if (!path || path->isEmpty())
        return false;
    return SafeFile::writeAtomically(*path, *data);
}

BackupImportOutcome BackupService::importFile(AppModel &model, FileDialogs &dialogs)
{
    const std::optional<QString> path = dialogs.openFileName(
        tr2(QStringLiteral("Choose Backup"), QStringLiteral("Vybrat zálohu")), jsonType());
    if (!path || path->isEmpty())
        return BackupImportOutcome::cancelled;
    const SafeFile::ReadResult read = SafeFile::readBounded(*path, kMaxFileSize);
    // Null when the read result holds anything but bytes, so a failed read ends before the merge.
    const QByteArray *data = std::get_if<QByteArray>(&read);
    if (!data)
        return BackupImportOutcome::failed;
    return model.importBackup(*data) ? BackupImportOutcome::merged : BackupImportOutcome::failed;
}
