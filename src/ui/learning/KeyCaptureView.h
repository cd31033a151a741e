#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class KeyboardLayout;
class QKeyEvent;

/// The practice page's capture field: takes the keyboard focus when it is shown and when it is
/// clicked, and turns every key press it receives into key tokens, the modifiers first in the order
/// ⌃ ⌥ ⇧ ⌘ (Control, Alt, Shift, Super), then the key. Draws nothing of its own; keeps no history.
///
/// While it has the focus it takes every press before the window's shortcuts and menu keys do
/// and before the focus chain sees Tab: an answer never acts on the application.
class KeyCaptureView : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QStringList &keys)>;

    KeyCaptureView(KeyboardLayout &layout, Callback onKeys, QWidget *parent = nullptr);

    /// Replaces the callback, so that it always holds the owner's current values.
    void setOnKeys(Callback onKeys);

    /// The tokens of one key press; none for a press that reports nothing (a modifier alone).
    /// A key without text gives the modifiers alone, or an empty list.
    static std::optional<QStringList> tokens(const QKeyEvent &event, KeyboardLayout &layout);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    KeyboardLayout &m_layout;
    Callback m_onKeys;
};
