#pragma once

#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"

#include <memory>

/// One application state over in-memory services, as the library page sees it.
struct LibraryFixture
{
    FakePreferences preferences;
    FakeWorkspace workspace;
    FakeLoginItems loginItems;
    FakeClock clock;
    FakeRandomSource random;
    std::unique_ptr<AppModel> model;

    /// customShortcuts are in the store before the model loads, as after a restart.
    explicit LibraryFixture(const QList<Shortcut> &customShortcuts = {})
    {
        if (!customShortcuts.isEmpty())
            preferences.seed(QString::fromLatin1(AppModel::kCustomShortcutsKey),
                             Shortcut::arrayToJson(customShortcuts));
        model = std::make_unique<AppModel>(
            AppModel::Services{preferences, workspace, loginItems, {}, clock, random});
    }

    /// The process-wide language store lives in memory, so that no test writes the user's file.
    static void installLanguageStore()
    {
        static FakePreferences store;
        Preferences::setStandard(&store);
    }

    static void setLanguage(AppLanguage language) { Localization::shared().setLanguage(language); }
};
