#pragma once

#include <QAccessibleWidget>
#include <QHash>

class ShortcutGrid;

/// What assistive technologies see of the painted grid: a list whose items are the cards, each
/// named by its shortcut's title, described by its keys and description, checked while it is a
/// favourite, with a toggle action for its star. Items are kept per position; a new list of
/// shortcuts is announced as a change of the children.
class ShortcutGridAccessible : public QAccessibleWidget
{
public:
    /// Makes every ShortcutGrid answer with this interface; safe to call more than once.
    static void install();
    /// The grid's list changed: tells assistive technologies to read the children again.
    static void listChanged(ShortcutGrid *grid);

    explicit ShortcutGridAccessible(ShortcutGrid *grid);
    ~ShortcutGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ShortcutGrid *grid() const;

    mutable QHash<int, QAccessible::Id> m_children;
};
