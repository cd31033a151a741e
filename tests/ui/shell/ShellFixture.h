#pragma once

#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/fake/FakeMenuImportService.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"

#include <memory>

/// One application state over in-memory services, with what the window hands its top bar and
/// sheets: the menu reader, the file dialogs and the accessibility layer.
struct ShellFixture
{
    FakePreferences preferences;
    FakeWorkspace workspace;
    FakeMenuImportService menuImport;
    FakeFileDialogs fileDialogs;
    FakeAccessibility accessibility;
    FakeClock clock;
    FakeRandomSource random;
    FakeLoginItems fakeLoginItems;
    /// The fake unless the test gave other login items.
    LoginItems *loginItems;
    std::unique_ptr<AppModel> model;

    /// customShortcuts are in the store before the model loads, as after a restart. login replaces
    /// the fake login items when given.
    explicit ShellFixture(const QList<Shortcut> &customShortcuts = {}, LoginItems *login = nullptr)
        : loginItems(login ? login : &fakeLoginItems)
    {
        if (!customShortcuts.isEmpty())
            preferences.seed(QString::fromLatin1(AppModel::kCustomShortcutsKey),
                             Shortcut::arrayToJson(customShortcuts));
        model = std::make_unique<AppModel>(
            AppModel::Services{preferences, workspace, *loginItems, {}, clock, random, &menuImport});
    }

    /// The process-wide language store lives in memory, so that no test writes the user's file.
    static void installLanguageStore()
    {
        static FakePreferences store;
        Preferences::setStandard(&store);
    }

    static void setLanguage(AppLanguage language) { Localization::shared().setLanguage(language); }
};
