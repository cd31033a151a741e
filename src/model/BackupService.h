#pragma once

#include <QtGlobal>

class AppModel;
class FileDialogs;

/// The result of opening a backup file.
enum class BackupImportOutcome {
    /// A file was chosen, read and merged.
    merged,
    /// The dialog was dismissed or gave no file.
    cancelled,
    /// The file could not be read or is no backup.
    failed,
};

/// Saves the model's backup to a file the user picks and merges one back. Main thread; the
/// dialogs are modal and block until they close.
class BackupService
{
public:
    static constexpr const char *kDefaultFileName = "Kavrino-zaloha.json";
    /// Far above any real backup: a larger file is refused without being read.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    BackupService() = delete;

    /// True when the backup was written. The file is replaced whole or not at all, so a write
    /// that fails leaves the previous backup as it was.
    static bool exportBackup(AppModel &model, FileDialogs &dialogs);
    static BackupImportOutcome importFile(AppModel &model, FileDialogs &dialogs);
};
