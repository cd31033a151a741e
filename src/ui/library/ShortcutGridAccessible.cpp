/*
 * Presents the painted grid to assistive technologies as a list with one child interface per card.
 * A factory gives Qt the grid's interface, which creates card interfaces on demand and remembers
 * their ids by position. A card stores no shortcut data, only a guarded grid pointer and an index,
 * so each query reads the grid's present list, favorites and geometry. Actions go the other way,
 * through the grid's own methods. The list interface deletes the cards it registered when it is
 * destroyed.
 */
#include "ui/library/ShortcutGridAccessible.h"

#include "model/Localization.h"
#include "ui/common/KeyCaps.h"
#include "ui/library/ShortcutGrid.h"

#include <QPointer>
#include <QScrollBar>

namespace {

// One card of the grid, found by its position in the grid's list.
class CardAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CardAccessible(ShortcutGrid *grid, int index) : m_grid(grid), m_index(index) {}

    // The guarded pointer turns null when the grid is destroyed, and the list may have become
    // shorter since this card was made. Methods that read the list at the index check this first.
    bool isValid() const override { return m_grid && m_index < m_grid->shortcuts().size(); }
    // Cards are painted, not widgets, so there is no object to return and the parent has to be
    // looked up through the grid.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const Shortcut &shortcut = m_grid->shortcuts().at(m_index);
        switch (t) {
            case QAccessible::Name:
                return shortcut.title();
            case QAccessible::Description: {
                // The keys as their caps read, then the description.
                QStringList caps;
                for (const KeyCaps::Element &element : KeyCaps::layout(shortcut.keys(), false))
                    caps.append(element.isArrow ? QStringLiteral("→") : element.text);
                const QString keys = caps.join(u' ');
                if (shortcut.detail().isEmpty())
                    return keys;
                // With caps joined as "Ctrl C" and the detail "Copies text", the result is "Ctrl
                // C. Copies text". The separator is left out when either part is empty.
                return keys.isEmpty() ? shortcut.detail() : keys + QStringLiteral(". ") + shortcut.detail();
            }
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounds outward to whole pixels, so no edge of the card is cut off: a left edge of 22.5
        // and a width of 250.25 become 22 and 251.
        const QRect local = m_grid->cardRect(m_index).toAlignedRect();
        return QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.checkable = true;
        state.checked = m_grid->isFavorite(m_index);
        const bool current = m_grid->currentIndex() == m_index;
        // Selection follows the current card even while the grid lacks the keyboard focus; the
        // focused state needs both.
        state.selected = current;
        state.focused = current && m_grid->hasFocus();
        const QRectF inViewport = m_grid->cardRect(m_index);
        // A card scrolled out of view is offscreen but not invisible. Both are set when the grid
        // itself is hidden.
        if (!m_grid->isVisible() || !inViewport.intersects(m_grid->viewport()->rect())) {
            state.invisible = !m_grid->isVisible();
            state.offscreen = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the class has two bases: the caller gets an untyped pointer,
        // which must point at the action part of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    QString localizedActionDescription(const QString &name) const override
    {
        if (name == toggleAction())
            return tr2(QStringLiteral("Add to or remove from the favorites"),
                       QStringLiteral("Přidat do oblíbených nebo odebrat"));
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == toggleAction()) {
            m_grid->toggleFavorite(m_index);
        } else if (name == setFocusAction()) {
            // The focus is taken first, so that this card is the last one made current whatever
            // the grid selects on gaining the focus.
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->setCurrentIndex(m_index);
            m_grid->scrollToCard(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

    int index() const { return m_index; }
    const ShortcutGrid *grid() const { return m_grid; }

private:
    QPointer<ShortcutGrid> m_grid;
    int m_index;
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // Qt asks with the names of the object's class and its base classes in turn. Only the exact
    // name makes the static cast valid; null lets Qt go on looking.
    if (className == QLatin1String("ShortcutGrid") && object && object->isWidgetType())
        return new ShortcutGridAccessible(static_cast<ShortcutGrid *>(object));
    return nullptr;
}

}  // namespace

void ShortcutGridAccessible::install()
{
    // The static initializer runs on the first call only, so later calls add no further factory.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ShortcutGridAccessible::listChanged(ShortcutGrid *grid)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(grid, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

ShortcutGridAccessible::ShortcutGridAccessible(ShortcutGrid *grid)
    : QAccessibleWidget(grid, QAccessible::List)
{}

// Registered interfaces belong to Qt's accessibility cache, and the cards have no object whose
// destruction would remove them, so they are deleted here by id.
ShortcutGridAccessible::~ShortcutGridAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

ShortcutGrid *ShortcutGridAccessible::grid() const
{
    return static_cast<ShortcutGrid *>(widget());
}

int ShortcutGridAccessible::childCount() const
{
    return int(grid()->shortcuts().size());
}

QAccessibleInterface *ShortcutGridAccessible::child(int index) const
{
    // The range is checked before the cache because entries outlive a shrinking list. If it goes
    // from 10 cards to 4, index 7 gives null, and the same interface serves again once the list is
    // long enough.
    if (index < 0 || index >= childCount())
        return nullptr;
    auto it = m_children.constFind(index);
    if (it != m_children.cend()) {
        // An id can outlast its interface. When the lookup finds nothing, a new card is made and
        // its id replaces the old one.
        if (QAccessibleInterface *existing = QAccessible::accessibleInterface(*it))
            return existing;
    }
    auto *card = new CardAccessible(grid(), index);
    m_children.insert(index, QAccessible::registerAccessibleInterface(card));
    return card;
}

int ShortcutGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast yields null for a null pointer or another kind of interface. A card of another
    // grid, or one past the end of the list, is also no child.
    const auto *card = dynamic_cast<const CardAccessible *>(child);
    if (!card || card->grid() != grid() || card->index() >= childCount())
        return -1;
    return card->index();
}

QAccessibleInterface *ShortcutGridAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates while the grid expects viewport ones. A point on no card gives
    // -1 and so no child.
    const int index = grid()->cardAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface *ShortcutGridAccessible::focusChild() const
{
    if (grid()->hasFocus() && grid()->currentIndex() >= 0)
        return child(grid()->currentIndex());
    return nullptr;
}
