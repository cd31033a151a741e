/*
 * Builds the concrete platform services up front and hands them out as references to their
 * abstract types. The AppModel is not built with them: model() makes it from the same services on
 * the first call and returns that one instance from then on. The accessors of the desktop services
 * all lead into the one X11Services object, so they share its lifetime.
 */
#include "app/AppServices.h"

#include "app/AccessibilityMenuImportService.h"
#include "app/QtFileDialogs.h"
#include "model/AppModel.h"
#include "platform/Preferences.h"
#include "platform/atspi/AtspiAccessibility.h"
#include "platform/x11/X11Services.h"
#include "platform/xdg/SystemClock.h"
#include "platform/xdg/SystemRandomSource.h"
#include "platform/xdg/XdgLoginItems.h"

#include <QCoreApplication>

// Members are initialised in the order the header declares them, so m_accessibility must stay
// declared before m_menuImport, which keeps a reference to it.
AppServices::AppServices()
    : m_desktop(std::make_unique<X11Services>()),
      m_loginItems(std::make_unique<XdgLoginItems>(QCoreApplication::applicationFilePath())),
      m_clock(std::make_unique<SystemClock>()),
      m_random(std::make_unique<SystemRandomSource>()),
      m_accessibility(std::make_unique<AtspiAccessibility>()),
      m_menuImport(std::make_unique<AccessibilityMenuImportService>(*m_accessibility)),
      m_fileDialogs(std::make_unique<QtFileDialogs>())
{}

// The model goes first: it holds references to every service.
AppServices::~AppServices()
{
    m_model.reset();
}

AppModel &AppServices::model()
{
    if (!m_model) {
        m_model = std::make_unique<AppModel>(AppModel::Services{preferences(), workspace(), loginItems(),
                                                                clickObserverFactory(), *m_clock, *m_random,
                                                                m_menuImport.get()});
    }
    return *m_model;
}

Preferences &AppServices::preferences()
{
    // Preferences come from a shared instance that this class does not own.
    return Preferences::standard();
}

Workspace &AppServices::workspace()
{
    return m_desktop->workspace();
}

GlobalEventMonitor &AppServices::eventMonitor()
{
    return m_desktop->eventMonitor();
}

HotKeyRegistrar &AppServices::hotKeyRegistrar()
{
    return m_desktop->hotKeyRegistrar();
}

LoginItems &AppServices::loginItems()
{
    return *m_loginItems;
}

Accessibility &AppServices::accessibility()
{
    return *m_accessibility;
}

FileDialogs &AppServices::fileDialogs()
{
    return *m_fileDialogs;
}

MenuClickObserverFactory AppServices::clickObserverFactory()
{
    return {};
}
