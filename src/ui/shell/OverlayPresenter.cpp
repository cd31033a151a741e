/*
 * Builds the overlay panel on the first present(), and on each call moves it to the top right
 * corner of the chosen screen before showing it. orderOut() only hides it, so the same panel comes
 * back.
 */
#include "ui/shell/OverlayPresenter.h"

#include "platform/OverlayWindowSupport.h"
#include "ui/shell/OverlayPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int kScreenMargin = 22;

}  // namespace

OverlayPresenter::OverlayPresenter(OverlayWindowSupport *windowSupport) : m_windowSupport(windowSupport)
{}

OverlayPresenter::~OverlayPresenter()
{
    delete m_panel;
}

void OverlayPresenter::present(AppModel &model)
{
    // Translucency is chosen once, when the panel is made; without window support a compositor is
    // assumed.
    if (!m_panel)
        m_panel = new OverlayPanel(model, !m_windowSupport || m_windowSupport->isCompositing());

    QScreen *screen = m_windowSupport ? m_windowSupport->activeWindowScreen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // From the panel's own fixed size: right after a re-map the frame that Qt reports can be
        // one the window manager is still building.
        const QRect area = screen->availableGeometry();
        const QSize size = m_panel->size();
        // With an available area of 1920 by 1040 at the origin, the 380-point panel goes to x
        // 1518, y 22.
        m_panel->move(area.x() + area.width() - size.width() - kScreenMargin, area.y() + kScreenMargin);
    }

    if (m_windowSupport) {
        // Creates the native window, so that windowHandle() is not null and the support can
        // prepare it before it is mapped.
        m_panel->winId();
        m_windowSupport->prepareToShow(*m_panel->windowHandle());
    }
    m_panel->show();
    m_panel->raise();
}

void OverlayPresenter::orderOut()
{
    if (m_panel)
        m_panel->hide();
}

bool OverlayPresenter::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

const QWidget *OverlayPresenter::panel() const
{
    return m_panel;
}
