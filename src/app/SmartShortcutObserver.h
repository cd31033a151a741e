#pragma once

#include "model/MenuClickObserver.h"
#include "platform/Accessibility.h"
#include "platform/GlobalEventMonitor.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

/// Notices menu items of other applications picked with the mouse: on each left mouse click that
/// another application receives, it asks the accessibility layer what lies under the click and
/// hands a menu item's title to its owner, on the main thread and only while the observer exists.
class SmartShortcutObserver : public QObject, public MenuClickObserver
{
    Q_OBJECT

public:
    /// Installs nothing yet. Both services must outlive the observer.
    SmartShortcutObserver(Accessibility &accessibility, GlobalEventMonitor &events,
                          std::function<void(const QString &title)> onMenuAction, QObject *parent = nullptr);
    ~SmartShortcutObserver() override;

    /// Main thread. Installs the left-mouse-down monitor when none is installed and the process is
    /// trusted (without prompting); otherwise does nothing.
    void start() override;
    /// Main thread. Removes the monitor, when one is installed.
    void stop() override;
    bool isWatching() const { return m_monitor != nullptr; }

    /// Makes observers on these services, for the application state.
    static MenuClickObserverFactory factory(Accessibility &accessibility, GlobalEventMonitor &events);

private:
    void handleLeftMouseDown(QPoint position);
    /// The title of the menu item at the point, in the accessibility layer's coordinates; any thread.
    static std::optional<QString> menuItemTitle(Accessibility &accessibility, QPointF point);

    std::unique_ptr<GlobalEventMonitor::Token> m_monitor;
    /// Held with the monitor: without it the layer can't find the items of popup menus.
    std::unique_ptr<Accessibility::MenuWatch> m_menuWatch;
    const std::function<void(const QString &)> m_onMenuAction;
    Accessibility &m_accessibility;
    GlobalEventMonitor &m_events;
};
