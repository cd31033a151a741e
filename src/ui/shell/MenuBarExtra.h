#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class AppModel;
class MenuBarView;
class QSystemTrayIcon;

/// Kavrino in the tray: the mark as its icon, titled "Kavrino". A left click opens the panel of
/// tips next to the icon; the panel closes when the user clicks elsewhere, presses Escape or
/// picks one of its buttons. Main thread only.
class MenuBarExtra : public QObject
{
    Q_OBJECT

public:
    /// The model must outlive the extra.
    explicit MenuBarExtra(AppModel &model, QObject *parent = nullptr);
    ~MenuBarExtra() override;

    /// Whether the desktop has a tray for the icon right now.
    static bool isTrayAvailable();

    /// Puts the icon into the tray (or into the next tray that appears).
    void install();
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    void togglePanel();
    void openPanel();
    void closePanel();
    bool isPanelOpen() const;
    /// The panel's window; null until it first opens.
    QWidget *panel() const { return m_panel; }
    MenuBarView *view() const { return m_view; }

private:
    void placePanel();

    AppModel &m_model;
    QSystemTrayIcon *m_trayIcon;
    QPointer<QWidget> m_panel;
    MenuBarView *m_view = nullptr;
};
