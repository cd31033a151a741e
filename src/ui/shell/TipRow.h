#pragma once

#include "model/Shortcut.h"

#include <QWidget>

class KeyCaps;
class QLabel;

/// One tip of the tray panel: the shortcut's title and its compact key caps at the trailing edge,
/// tinted while the pointer is over it. Clicking it does nothing.
class TipRow : public QWidget
{
    Q_OBJECT

public:
    explicit TipRow(const Shortcut &shortcut, QWidget *parent = nullptr);

    const Shortcut &shortcut() const { return m_shortcut; }
    bool isHovering() const { return m_hovering; }
    QLabel *titleLabel() const { return m_title; }
    KeyCaps *keyCaps() const { return m_keys; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovering(bool hovering);

    Shortcut m_shortcut;
    bool m_hovering = false;
    QLabel *m_title;
    KeyCaps *m_keys;
};
