/*
 * Puts an icon in the system tray and opens a popup panel beside it on a plain click. The panel
 * and its MenuBarView are built on the first opening and then only hidden and shown again. Every
 * opening sizes the panel before placing it, as the position is worked out from the size.
 */
#include "ui/shell/MenuBarExtra.h"

#include "ui/common/AppIcon.h"
#include "ui/shell/MenuBarView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 4;

}  // namespace

MenuBarExtra::MenuBarExtra(AppModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_trayIcon(new QSystemTrayIcon(AppIcon::icon(), this))
{
    m_trayIcon->setToolTip(QStringLiteral("Kavrino"));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel();
    });
}

MenuBarExtra::~MenuBarExtra()
{
    // The panel has no parent widget, so nothing else deletes it.
    delete m_panel;
}

bool MenuBarExtra::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void MenuBarExtra::install()
{
    m_trayIcon->show();
}

void MenuBarExtra::togglePanel()
{
    if (isPanelOpen())
        closePanel();
    else
        openPanel();
}

bool MenuBarExtra::isPanelOpen() const
{
    return m_panel && m_panel->isVisible();
}

void MenuBarExtra::openPanel()
{
    if (!m_panel) {
        // A popup: it takes the pointer and the keyboard while open, closes at a click outside
        // it and on Escape.
        m_panel = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        m_panel->setWindowTitle(QStringLiteral("Kavrino"));
        m_panel->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(m_panel);
        column->setContentsMargins(0, 0, 0, 0);
        m_view = new MenuBarView(m_model, m_panel);
        column->addWidget(m_view);
        connect(m_view, &MenuBarView::dismissRequested, this, &MenuBarExtra::closePanel);
    }
    // Each opening starts the keyboard afresh: Tab reaches the first button.
    if (QWidget *focus = m_panel->focusWidget())
        focus->clearFocus();
    // The content may have changed height since the last opening, and placePanel() reads the new
    // size.
    m_panel->adjustSize();
    placePanel();
    m_panel->show();
    m_panel->activateWindow();
}

void MenuBarExtra::closePanel()
{
    if (m_panel)
        m_panel->hide();
}

void MenuBarExtra::placePanel()
{
    // Beside the icon: below it in a tray at the top of the screen, above it otherwise.
    QRect icon = m_trayIcon->geometry();
    // Where the tray reports no geometry, the pointer stands in for the icon as a rectangle of one
    // pixel.
    if (!icon.isValid())
        icon = QRect(QCursor::pos(), QSize(1, 1));
    QScreen *screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size = m_panel->size();
    // On a 1920 by 1080 screen at the origin, a 22-pixel icon at (1880, 1050) has its centre at
    // (1890, 1060). A panel of 330 by 300 starts at x 1725, is flipped above the icon to y 746,
    // and is then pushed left to x 1590.
    QPoint at(icon.center().x() - size.width() / 2, icon.bottom() + 1 + kGap);
    if (screen) {
        const QRect area = screen->geometry();
        if (icon.center().y() > area.center().y())
            at.setY(icon.top() - kGap - size.height());
        // std::max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids; a panel larger than the screen then lines up with the left or top edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    m_panel->move(at);
}
