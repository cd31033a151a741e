#pragma once

#include <QString>

#include <functional>
#include <memory>

/// Watches for menu items of other applications picked with the mouse and reports their titles
/// on the main thread. Installs its global monitor on start(), removes it on stop().
class MenuClickObserver
{
public:
    virtual ~MenuClickObserver() = default;

    /// Installs the monitor when none is installed and accessibility is trusted (no prompt).
    virtual void start() = 0;
    virtual void stop() = 0;
};

/// Makes the observer that reports each picked menu item's title to the callback.
using MenuClickObserverFactory =
    std::function<std::unique_ptr<MenuClickObserver>(std::function<void(const QString &title)> onMenuAction)>;
