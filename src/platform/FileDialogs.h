#pragma once

#include <QString>

#include <optional>

/// The save and open dialogs through which the user picks a file. Modal: each call returns when
/// its dialog closes. Main thread.
class FileDialogs
{
public:
    /// What the dialog offers: a name filter such as "JSON (*.json)" and the suffix given to a
    /// name typed without one.
    struct FileType
    {
        QString nameFilter;
        QString suffix;
        /// Only this type can be chosen: a name typed with another suffix gets this one added.
        bool onlyThisType = false;
    };

    virtual ~FileDialogs() = default;

    /// The path the user chose to save to, or none when the dialog was dismissed.
    virtual std::optional<QString> saveFileName(const QString &title, const QString &proposedName,
                                                const FileType &type) = 0;
    /// The one existing file the user chose to open, or none when the dialog was dismissed.
    virtual std::optional<QString> openFileName(const QString &title, const FileType &type) = 0;
};
