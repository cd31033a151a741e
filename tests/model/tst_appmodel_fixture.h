#pragma once

#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/fake/FakeMenuClickObserver.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeRandomSource.h"
#include "platform/fake/FakeWorkspace.h"

#include <QStringList>

#include <memory>

/// The language lives in Localization::shared(); give it a store of its own before its first use,
/// so that switching languages in a test never touches the model's store or the disk.
inline void installLanguageStore()
{
    static FakePreferences languageStore;
    Preferences::setStandard(&languageStore);
}

/// One model over fake services. Seed the store and set up the fakes, then make().
struct ModelHarness
{
    FakePreferences store;
    FakeWorkspace workspace{4242};
    FakeLoginItems loginItems;
    std::shared_ptr<FakeMenuClickObserver::State> clicks = std::make_shared<FakeMenuClickObserver::State>();
    FakeClock clock;
    FakeRandomSource random;
    bool withClickObserver = true;
    /// The menu reader of the imports; none unless a test gives one.
    MenuImportService *menuImport = nullptr;
    std::unique_ptr<AppModel> model;

    AppModel &make()
    {
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Services{
            store, workspace, loginItems,
            withClickObserver ? FakeMenuClickObserver::factory(clicks) : MenuClickObserverFactory(), clock,
            random, menuImport});
        return *model;
    }

    /// Hands a menu item's title to the model as the observer's callback does, whether or not the
    /// observer is watching (a click made just before it stopped still arrives).
    void menuAction(const QString &title) const
    {
        if (clicks->onMenuAction)
            clicks->onMenuAction(title);
    }
};

inline QStringList idsOf(const QList<Shortcut> &shortcuts)
{
    QStringList ids;
    for (const Shortcut &shortcut : shortcuts)
        ids.append(shortcut.id());
    return ids;
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

inline Shortcut customShortcut(const QString &id, const QString &title, const QStringList &keys,
                               const QStringList &apps = {},
                               Shortcut::Category category = Shortcut::Category::profi)
{
    return Shortcut(id, title, keys, category, apps, QStringLiteral("A shortcut of my own."));
}
