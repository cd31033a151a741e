#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

/// A titled group of a sheet: the title above a softly filled rounded panel that holds the group's
/// content. Without a title only the panel is shown, as around a form.
class GroupBox : public QWidget
{
    Q_OBJECT

public:
    explicit GroupBox(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }
    /// The panel; give it a layout and the content.
    QWidget *panel() const { return m_panel; }

private:
    QLabel *m_title;
    QWidget *m_panel;
};
