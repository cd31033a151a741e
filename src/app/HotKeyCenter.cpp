#include "app/HotKeyCenter.h"

#include "platform/HotKeyRegistrar.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

bool installed = false;
std::function<void()> showMainWindow;

/// Looks at nothing of the press and does no work itself: the window opens from the main loop.
void hotKeyEventHandler()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                if (showMainWindow)
                    showMainWindow();
            },
            Qt::QueuedConnection);
}

}  // namespace

void HotKeyCenter::install(HotKeyRegistrar &registrar, std::function<void()> show)
{
    if (installed)
        return;
    installed = true;
    showMainWindow = std::move(show);
    // The result is ignored on purpose: without the hot key everything else still works.
    static_cast<void>(registrar.registerHotKey(Qt::Key_Space, ModifierFlag::control | ModifierFlag::option,
                                               hotKeyEventHandler));
}
