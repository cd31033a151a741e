#pragma once

#include "model/AppLanguage.h"
#include "model/Shortcut.h"

#include <QList>

/// The built-in bilingual library of shortcuts.
class ShortcutLibrary
{
public:
    /// The 114 built-in shortcuts in table order, in the given language. Main thread only; the array for a
    /// language is made on first call and the same shared, immutable array is handed out afterwards.
    static const QList<Shortcut> &all(AppLanguage language);

    ShortcutLibrary() = delete;
};
