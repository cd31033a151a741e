#pragma once

#include "model/SidebarSelection.h"
#include "ui/common/Icons.h"

#include <QAbstractButton>

/// One row of the library window's sidebar: a symbol in a 19-point column and a title, 30 points
/// high on a rounded rectangle, filled with the accent colour while the row's selection is the
/// current one. The selected state is exposed as checked. Up and Down move the focus to the
/// neighbouring row.
class SidebarRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 30;
    static constexpr int kSymbolColumn = 19;
    static constexpr int kPadding = 9;
    static constexpr qreal kCornerRadius = 8;

    SidebarRow(Icons::Symbol symbol, SidebarSelection selection, QWidget *parent = nullptr);

    SidebarSelection selection() const { return m_selection; }
    Icons::Symbol symbol() const { return m_symbol; }

    /// Shown verbatim; an & stays an ampersand, also for assistive technologies.
    void setTitle(const QString &title);
    QString title() const { return m_title; }

    /// Whether the row's selection is the current one.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

signals:
    /// The row took the keyboard focus.
    void focusReached();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// The owner decides the selected state: a click never toggles it.
    void nextCheckState() override {}

private:
    Icons::Symbol m_symbol;
    SidebarSelection m_selection;
    QString m_title;
};
