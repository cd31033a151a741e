#pragma once

#include "platform/FileDialogs.h"

/// The file dialogs of the widget toolkit, over the active window.
class QtFileDialogs : public FileDialogs
{
public:
    std::optional<QString> saveFileName(const QString &title, const QString &proposedName,
                                        const FileType &type) override;
    std::optional<QString> openFileName(const QString &title, const FileType &type) override;
};
