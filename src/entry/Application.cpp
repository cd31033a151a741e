#include "entry/Application.h"

#include "app/HoldToShowObserver.h"
#include "app/HotKeyCenter.h"
#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "model/AppModel.h"
#include "platform/Accessibility.h"

Application::Application() = default;

Application::~Application() = default;

void Application::start()
{
    m_services.model();
    m_services.installStaticSlots();
    HotKeyCenter::install(m_services.hotKeyRegistrar(), [] { MainWindow::show(); });
    Accessibility &accessibility = m_services.accessibility();
    m_holdToShowObserver = std::make_unique<HoldToShowObserver>(
        m_services.eventMonitor(), [&accessibility] { return accessibility.isProcessTrusted(); });
    m_holdToShowObserver->start();
    // The one update check of the run, in a later turn of the event loop; its end changes nothing
    // here.
    QMetaObject::invokeMethod(&m_services.updateChecker(), &UpdateChecker::checkForUpdate,
                              Qt::QueuedConnection);
}
