/*
 * Answers attribute reads and point lookups on another application's user interface by turning
 * them into batches of AT-SPI calls. A request starts at an element handle, finds the
 * application's root object through its process id, and walks down with children(), which creates
 * child handles and fills in their info in chunks. What is read is cached in the handles
 * themselves, so a later read of title, role or shortcut often needs no call. Open menus come from
 * two sources that openMenus() joins: the walk over the object tree, and the reports of shown
 * objects kept in m_shown once followMenus(true) was called. read() and elementAt() each set
 * m_readDeadline first, because fetchInfo() below them relies on it.
 */
#include "platform/atspi/AtspiReader.h"

#include "platform/atspi/KeyBindingParser.h"

#include <atspi/atspi-constants.h>

namespace {

using Error = Accessibility::Error;

// An element is asked for its key binding only if its interface list contains this name, which
// saves a call for each plain label or separator.
constexpr const char *kActionInterface = "org.a11y.atspi.Action";
// Bounds on what one read asks of another application, whatever its tree looks like.
constexpr qsizetype kMaxChildren = 10000;
// What is read of that many elements goes in one round trip, and its replies are let go before
// the next: a few of them at a time whatever they hold.
constexpr qsizetype kFetchChunk = 32;
// Longer than any name a menu shows: taken for no name, and never converted. A longer binding
// is no binding.
constexpr qsizetype kMaxNameBytes = 4096;
constexpr qsizetype kMaxKeyBindingBytes = 256;
// Levels below a window that menuBarIn() looks through: with 6, the deepest objects whose role is
// read are six steps below the window.
constexpr int kMenuBarSearchDepth = 6;
// Objects counted per window, the window itself included, so at most 399 descendants are asked for
// their role.
constexpr int kMenuBarSearchElements = 400;
// The first call of collectOpenMenus() has depth 0 and the check is "greater than", so up to 13
// nested lists are read.
constexpr int kOpenMenuDepth = 12;
// Reports kept per application, newest last: an application may show many objects at once (a
// dialog), while the menu that a click picks from showed last or nearly so.
constexpr qsizetype kMaxShownPerApplication = 64;
// Once this many applications have entries, reports from further ones are dropped; those already
// listed go on being updated.
constexpr qsizetype kMaxFollowedApplications = 256;
constexpr int kHitTestDepth = 32;

// ATSPI_ROLE_MENU is left out on purpose: an entry that opens a submenu can have that role too,
// and role() and commandKey() test for it separately.
bool isMenuItemRole(quint32 role)
{
    return role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_CHECK_MENU_ITEM ||
           role == ATSPI_ROLE_RADIO_MENU_ITEM;
}

// Tells by role alone, so a closed menu passes as well; callers that want open menus must also
// test the showing state.
bool isMenuRole(quint32 role)
{
    return role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_POPUP_MENU;
}

// Content that never holds a window's menu bar: not worth walking into when looking for one.
bool mayHoldMenuBar(quint32 role)
{
    // Any role not listed is searched, so an unfamiliar container costs some calls but can't hide
    // a menu bar.
    switch (role) {
        case ATSPI_ROLE_DOCUMENT_WEB:
        case ATSPI_ROLE_DOCUMENT_FRAME:
        case ATSPI_ROLE_DOCUMENT_TEXT:
        case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
        case ATSPI_ROLE_DOCUMENT_PRESENTATION:
        case ATSPI_ROLE_DOCUMENT_EMAIL:
        case ATSPI_ROLE_TABLE:
        case ATSPI_ROLE_TREE:
        case ATSPI_ROLE_TREE_TABLE:
        case ATSPI_ROLE_LIST:
        case ATSPI_ROLE_LIST_BOX:
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_TERMINAL:
        case ATSPI_ROLE_MENU:
        case ATSPI_ROLE_POPUP_MENU:
            return false;
        default:
            return true;
    }
}

// False also when the states were never fetched or their call failed, so lists tested with this
// must be read with withStates. State n is bit n: ATSPI_STATE_ACTIVE is 1 and gives the mask 2.
// The 64-bit one is needed because states of 32 and above lie beyond an int.
bool hasState(const AtspiElementInfo &info, AtspiStateType state)
{
    return info.states && (*info.states & (quint64(1) << int(state)));
}

/// "push button" becomes "AXPushButton".
QString roleAttribute(const QString &protocolName)
{
    if (protocolName.isEmpty())
        return QStringLiteral("AXUnknown");
    QString result = QStringLiteral("AX");
    // Only the first letter of each word is changed: "check box" gives "Check" and "Box", hence
    // "AXCheckBox". Skipping empty parts keeps doubled spaces harmless.
    for (const QString &word : protocolName.split(u' ', Qt::SkipEmptyParts))
        result += word.left(1).toUpper() + word.mid(1);
    return result;
}

Accessibility::ElementRef asRef(const AtspiElementPtr &element)
{
    return element;
}

}  // namespace

// A whole read gets twice the time of one batch: with a call timeout of 500 ms, no new chunk of
// elements is begun after 1000 ms.
AtspiReader::AtspiReader(qint32 ownPid, std::chrono::milliseconds callTimeout)
    : m_bus(callTimeout), m_readTimeout(2 * callTimeout), m_ownPid(ownPid)
{}

// Compares with the deadline of the current request. It interrupts nothing by itself; a batch
// already waiting ends by its own call timeout.
bool AtspiReader::readTimedOut() const
{
    return std::chrono::steady_clock::now() > m_readDeadline;
}

// The value is emptied first, so after any error the caller finds no leftover of an earlier read.
// cannotComplete means that the application didn't give the answer, noValue that there is nothing
// to return, and attributeUnsupported that this kind of element has no such attribute.
Error AtspiReader::read(const AtspiElement &element, const QString &attribute, Accessibility::Value *value)
{
    *value = std::monostate();
    m_readDeadline = std::chrono::steady_clock::now() + m_readTimeout;
    const bool isNode = element.kind() == AtspiElement::Kind::node;

    if (attribute == QLatin1String(Accessibility::kMenuBarAttribute)) {
        if (element.kind() != AtspiElement::Kind::application)
            return Error::attributeUnsupported;
        const std::optional<AtspiObjectRef> root = rootOf(element);
        if (!root)
            return Error::cannotComplete;
        // With firstOnly the search ends at the first window that has a bar, and active windows
        // are tried first, so the bar in use is preferred.
        const Elements bars = menuBars(*root, true);
        if (bars.isEmpty())
            return Error::noValue;
        *value = asRef(bars.first());
        return Error::success;
    }

    if (attribute == QLatin1String(Accessibility::kChildrenAttribute)) {
        std::optional<Elements> found;
        // An application's children are those of its root object, its top-level windows. The
        // root's role is known beforehand, which spares children() a call for it.
        if (element.kind() == AtspiElement::Kind::application) {
            const std::optional<AtspiObjectRef> root = rootOf(element);
            if (!root)
                return Error::cannotComplete;
            found = children(*root, ATSPI_ROLE_APPLICATION, 0);
        } else if (isNode) {
            // Most elements of a menu are leaves; their count came with the rest of their info.
            if (element.info && element.info->childCount == 0) {
                *value = QList<Accessibility::ElementRef>();
                return Error::success;
            }
            // Passing on a role that is already known saves one call. With nullopt, children()
            // asks for it in the same batch as the list.
            const std::optional<quint32> role =
                element.info ? std::optional<quint32>(element.info->role) : std::nullopt;
            found = children(element.object(), role, 0);
        } else {
            return Error::attributeUnsupported;
        }
        // No list is an error, while an empty list is a success with no children.
        if (!found)
            return Error::cannotComplete;
        QList<Accessibility::ElementRef> elements;
        elements.reserve(found->size());
        for (const AtspiElementPtr &child : *found)
            elements.append(child);
        *value = elements;
        return Error::success;
    }

    if (attribute == QLatin1String(Accessibility::kTitleAttribute)) {
        if (element.kind() == AtspiElement::Kind::application) {
            const std::optional<AtspiObjectRef> root = rootOf(element);
            if (!root)
                return Error::cannotComplete;
            AtspiBus::Batch batch(m_bus);
            const int name = batch.name(*root);
            batch.wait();
            // The application's name is read anew each time, since the application handle keeps
            // only its root. A name over 4096 bytes counts as a failed read here, whereas for a
            // node fetchChunk() turns it into an empty name.
            const std::optional<QString> text = batch.reply(name).variantString(kMaxNameBytes);
            if (!text)
                return Error::cannotComplete;
            *value = *text;
            return Error::success;
        }
        if (!isNode)
            return Error::attributeUnsupported;
        if (!ensureInfo(element))
            return Error::cannotComplete;
        *value = element.info->name;
        return Error::success;
    }

    if (attribute == QLatin1String(Accessibility::kRoleAttribute)) {
        // role() dereferences the info of a node without a check, so it has to be loaded before.
        // The other two kinds have fixed roles and need no call.
        if (isNode && !ensureInfo(element))
            return Error::cannotComplete;
        *value = role(element);
        return Error::success;
    }

    // Both shortcut attributes come from one parsed binding, so the character and the modifiers a
    // caller reads from the same handle fit together.
    const bool wantsCharacter = attribute == QLatin1String(Accessibility::kMenuItemCmdCharAttribute);
    if (wantsCharacter || attribute == QLatin1String(Accessibility::kMenuItemCmdModifiersAttribute)) {
        if (!isNode)
            return Error::attributeUnsupported;
        if (!ensureInfo(element))
            return Error::cannotComplete;
        const std::optional<std::pair<QString, qint64>> key = commandKey(element);
        // The info was read but holds no usable shortcut, which is an ordinary outcome for a menu
        // item and no failure of the application.
        if (!key)
            return Error::noValue;
        if (wantsCharacter)
            *value = key->first;
        else
            *value = key->second;
        return Error::success;
    }

    return Error::attributeUnsupported;
}

Error AtspiReader::elementAt(const AtspiElement &element, QPoint point, Accessibility::ElementRef *result)
{
    *result = nullptr;
    // One deadline covers both the menu search and the widget search that may follow it.
    m_readDeadline = std::chrono::steady_clock::now() + m_readTimeout;
    if (element.kind() != AtspiElement::Kind::systemWide)
        return Error::illegalArgument;
    // Never look into our own process: our own windows are not another application's.
    const qint32 pid = m_windows.processAt(point);
    if (pid <= 0 || pid == m_ownPid)
        return Error::noValue;
    const std::optional<AtspiObjectRef> root = applicationRoot(pid);
    if (!root)
        return Error::noValue;
    // Menus are tried first because they lie on top of the windows: asking a window for the object
    // at the point could name the widget that the menu covers.
    AtspiElementPtr hit = menuItemAt(*root, point);
    if (!hit)
        hit = widgetAt(*root, point);
    if (!hit)
        return Error::noValue;
    *result = hit;
    return Error::success;
}

// Finds the root in two round trips: the registry's list of applications, then the process id
// behind each bus name, asked for all of them at once. As a side effect it renews the list of
// refused bus names and clears out m_shown, so it does its full work even after a match.
std::optional<AtspiObjectRef> AtspiReader::applicationRoot(qint32 pid)
{
    if (pid <= 0 || pid == m_ownPid)
        return std::nullopt;
    AtspiBus::Batch list(m_bus);
    const int applications = list.applications();
    list.wait();
    const QList<AtspiObjectRef> roots = list.reply(applications).objects();

    AtspiBus::Batch owners(m_bus);
    QList<int> replies;
    for (const AtspiObjectRef &root : roots)
        replies.append(owners.processId(root.bus));
    owners.wait();

    std::optional<AtspiObjectRef> found;
    QList<QByteArray> own;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        // No owner means that the call failed, for instance because the application quit after the
        // list was made; the entry is passed over.
        const std::optional<quint32> owner = owners.reply(replies[i]).uint32();
        if (!owner)
            continue;
        // Several bus names can belong to our process, so all are collected, while for the wanted
        // process the first usable root wins.
        if (qint32(*owner) == m_ownPid)
            own.append(roots[i].bus);
        else if (qint32(*owner) == pid && !found && !roots[i].isNull())
            found = roots[i];
    }
    // Has to come before the caller walks any tree, so that no later batch sends a call to our own
    // process.
    m_bus.setRefusedDestinations(own);
    // Reports of applications that are gone, or of our own, are of no further use.
    QSet<QByteArray> running;
    for (const AtspiObjectRef &root : roots)
        running.insert(root.bus);
    m_shown.removeIf([&running, &own](const auto &entry) {
        return !running.contains(entry.key()) || own.contains(entry.key());
    });
    return found;
}

// A root that was found is kept in the handle; a failure is not, so the next read tries again, for
// example when the application has only just registered.
std::optional<AtspiObjectRef> AtspiReader::rootOf(const AtspiElement &element)
{
    if (!element.root)
        element.root = applicationRoot(element.pid());
    return element.root;
}

// Returns nullopt when the list could not be read or time ran out between chunks, never a partly
// fetched list. A child whose own info could not be read stays in the result with an empty info,
// so callers must test it before use.
std::optional<AtspiReader::Elements> AtspiReader::children(const AtspiObjectRef &parent,
                                                           std::optional<quint32> parentRole, int fetch)
{
    AtspiBus::Batch batch(m_bus);
    const int list = batch.children(parent);
    // -1 stands for "not asked"; the reply may only be looked up for an index of 0 or more.
    const int role = parentRole ? -1 : batch.role(parent);
    batch.wait();
    const AtspiBus::Reply &reply = batch.reply(list);
    if (!reply.isValid())
        return std::nullopt;
    if (!parentRole && role >= 0)
        parentRole = batch.reply(role).uint32();

    Elements result;
    for (const AtspiObjectRef &object : reply.objects()) {
        if (object.isNull())
            continue;
        if (result.size() >= kMaxChildren)
            break;
        AtspiElementPtr child = AtspiElement::node(object);
        // Stored now so that role() can later tell a menu bar's titles from menu items without
        // asking for the parent. It stays empty if the parent's role could not be read.
        child->parentRole = parentRole;
        result.append(child);
    }
    QList<const AtspiElement *> fetched;
    for (const AtspiElementPtr &child : result)
        fetched.append(child.get());
    if (!fetchInfo(fetched, fetch))
        return std::nullopt;
    return result;
}

// With 70 elements the chunks start at 0, 32 and 64 and hold 32, 32 and 6. The first chunk is
// always sent, so a single element is tried whatever the deadline says. On false, the elements of
// earlier chunks keep what was read.
bool AtspiReader::fetchInfo(const QList<const AtspiElement *> &elements, int fetch)
{
    for (qsizetype start = 0; start < elements.size(); start += kFetchChunk) {
        // An application that answers every call just in time still ends the read in time.
        if (start > 0 && readTimedOut())
            return false;
        fetchChunk(elements.mid(start, kFetchChunk), fetch);
    }
    return true;
}

// Works in up to two round trips: first the basic facts, then the key bindings of those elements
// that turned out to have actions. Elements that already have all that is asked for add no call,
// so repeating this for cached handles is cheap.
void AtspiReader::fetchChunk(const QList<const AtspiElement *> &elements, int fetch)
{
    struct Pending
    {
        // The elements are borrowed, so the caller's handles must outlive the call. An index of -1
        // means that the question was not put; role, name, childCount and interfaces are asked
        // together, so role stands for all four.
        const AtspiElement *element;
        int role = -1, name = -1, childCount = -1, interfaces = -1, state = -1;
    };
    const bool states = fetch & withStates;

    // All that is missing, for all elements, in one round trip.
    AtspiBus::Batch batch(m_bus);
    std::vector<Pending> pending;
    for (const AtspiElement *element : elements) {
        Pending entry{element};
        if (!element->info) {
            entry.role = batch.role(element->object());
            entry.name = batch.name(element->object());
            entry.childCount = batch.childCount(element->object());
            entry.interfaces = batch.interfaces(element->object());
        }
        // States are asked for on their own as well, for an element whose info was once read
        // without them.
        if (states && (!element->info || !element->info->states))
            entry.state = batch.state(element->object());
        if (entry.role >= 0 || entry.state >= 0)
            pending.push_back(entry);
    }
    if (pending.empty())
        return;
    batch.wait();

    AtspiBus::Batch bindings(m_bus);
    std::vector<std::pair<const AtspiElement *, int>> bindingReplies;
    for (const Pending &entry : pending) {
        const AtspiElement *element = entry.element;
        if (entry.role >= 0) {
            const std::optional<quint32> role = batch.reply(entry.role).uint32();
            // The role decides whether the element counts as read: without it the info stays empty
            // and a later read tries again, while a failed name or count just leaves that one
            // field blank.
            if (!role)
                continue;
            AtspiElementInfo info;
            info.role = *role;
            info.name = batch.reply(entry.name).variantString(kMaxNameBytes).value_or(QString());
            if (const std::optional<qint32> count = batch.reply(entry.childCount).variantInt32())
                info.childCount = qMax(0, *count);
            element->info = info;
            // Disabled GTK items report no actions, yet still give their accelerator: ask whoever
            // has the interface.
            if (batch.reply(entry.interfaces).strings().contains(QLatin1String(kActionInterface)))
                bindingReplies.emplace_back(element, bindings.keyBinding(element->object()));
        }
        // Must follow the block above, which may only now have created the info that the states
        // are stored in.
        if (entry.state >= 0 && element->info)
            element->info->states = batch.reply(entry.state).states();
    }
    if (bindingReplies.empty())
        return;
    bindings.wait();
    // These elements got their info in the loop above, so it can be dereferenced. A failed or
    // overlong reply leaves the binding empty, which commandKey() takes for no shortcut.
    for (const auto &[element, index] : bindingReplies)
        element->info->keyBinding = bindings.reply(index).string(kMaxKeyBindingBytes);
}

// The outcome is judged by the info itself, since fetchInfo() reports only whether time ran out,
// not whether the application answered.
bool AtspiReader::ensureInfo(const AtspiElement &element)
{
    if (element.info)
        return true;
    if (element.kind() != AtspiElement::Kind::node)
        return false;
    fetchInfo({&element}, 0);
    return element.info.has_value();
}

// Needs two round trips when the role isn't cached, because the parent's address must be known
// before its role can be asked. Handles made by children() normally have it already; those from a
// hit test don't.
std::optional<quint32> AtspiReader::parentRoleOf(const AtspiElement &element)
{
    if (element.parentRole)
        return element.parentRole;
    AtspiBus::Batch batch(m_bus);
    const int parent = batch.parent(element.object());
    batch.wait();
    const std::optional<AtspiObjectRef> object = batch.reply(parent).variantObject();
    if (!object || object->isNull())
        return std::nullopt;
    AtspiBus::Batch roleBatch(m_bus);
    const int role = roleBatch.role(*object);
    roleBatch.wait();
    element.parentRole = roleBatch.reply(role).uint32();
    return element.parentRole;
}

// The states are fetched along with the windows because menuBarsIn() orders them by the active
// state.
AtspiReader::Elements AtspiReader::menuBars(const AtspiObjectRef &root, bool firstOnly)
{
    const std::optional<Elements> windows = children(root, ATSPI_ROLE_APPLICATION, withStates);
    if (!windows)
        return {};
    return menuBarsIn(*windows, firstOnly);
}

AtspiReader::Elements AtspiReader::menuBarsIn(const Elements &windows, bool firstOnly)
{
    Elements bars;
    Elements ordered;
    // Two passes put active windows first and leave the order otherwise as it was: A, B, C with B
    // active becomes B, A, C.
    for (const AtspiElementPtr &window : windows) {
        if (window->info && hasState(*window->info, ATSPI_STATE_ACTIVE))
            ordered.append(window);
    }
    for (const AtspiElementPtr &window : windows) {
        if (!ordered.contains(window))
            ordered.append(window);
    }
    for (const AtspiElementPtr &window : ordered) {
        std::optional<AtspiObjectRef> bar;
        // A menu bar can itself be a top-level child of the application; it is then taken as it
        // is, with no search below it.
        if (window->info && window->info->role == ATSPI_ROLE_MENU_BAR)
            bar = window->object();
        else
            bar = menuBarIn(window->object());
        if (!bar)
            continue;
        bars.append(AtspiElement::node(*bar));
        if (firstOnly)
            break;
    }
    return bars;
}

// Searches breadth first, so the bar nearest to the window wins. Each level costs two round trips,
// one for the child lists and one for the roles, however many objects it has. Running out of depth
// or of the element budget gives nullopt, just like a window without a bar.
std::optional<AtspiObjectRef> AtspiReader::menuBarIn(const AtspiObjectRef &window)
{
    QList<AtspiObjectRef> level{window};
    int seen = 1;
    for (int depth = 0; depth < kMenuBarSearchDepth && !level.isEmpty() && seen < kMenuBarSearchElements;
         ++depth) {
        AtspiBus::Batch lists(m_bus);
        QList<int> listReplies;
        for (const AtspiObjectRef &object : level)
            listReplies.append(lists.children(object));
        lists.wait();
        QList<AtspiObjectRef> next;
        for (int index : listReplies) {
            for (const AtspiObjectRef &child : lists.reply(index).objects()) {
                // seen counts the levels already done and next the one being gathered. With 390
                // seen, only 10 more children are taken and the rest of the level is ignored.
                if (!child.isNull() && seen + next.size() < kMenuBarSearchElements)
                    next.append(child);
            }
        }
        seen += int(next.size());

        AtspiBus::Batch roles(m_bus);
        QList<int> roleReplies;
        for (const AtspiObjectRef &child : next)
            roleReplies.append(roles.role(child));
        roles.wait();
        // Only children whose role is known and that may hold a bar form the next level, so large
        // documents and tables are not opened.
        level.clear();
        for (qsizetype i = 0; i < next.size(); ++i) {
            const std::optional<quint32> role = roles.reply(roleReplies[i]).uint32();
            if (!role)
                continue;
            if (*role == ATSPI_ROLE_MENU_BAR)
                return next[i];
            if (mayHoldMenuBar(*role))
                level.append(next[i]);
        }
    }
    return std::nullopt;
}

// Adds the open menus below a node, each one before the menus nested in it. menuItemAt() depends
// on this order, as it lets the last match win. The shared visited set keeps a menu that is
// reached by two ways from being listed twice and ends any cycle in the tree.
void AtspiReader::collectOpenMenus(const AtspiElementPtr &node, Elements &menus, QSet<QByteArray> &visited,
                                   int depth)
{
    if (depth > kOpenMenuDepth)
        return;
    const std::optional<quint32> role = node->info ? std::optional<quint32>(node->info->role) : std::nullopt;
    const std::optional<Elements> kids = children(node->object(), role, withStates);
    if (!kids)
        return;
    for (const AtspiElementPtr &kid : *kids) {
        if (!kid->info || visited.contains(kid->identity()))
            continue;
        visited.insert(kid->identity());
        // Qt's open menus are showing popup menus, each under the item that opens it; GTK's are
        // the menus of the menu bar, whose items show while they are open.
        if (isMenuRole(kid->info->role) && hasState(*kid->info, ATSPI_STATE_SHOWING)) {
            menus.append(kid);
            collectOpenMenus(kid, menus, visited, depth + 1);
        } else if (isMenuItemRole(kid->info->role) && kid->info->childCount.value_or(1) > 0) {
            collectOpenMenus(kid, menus, visited, depth + 1);
        }
    }
}

// Goes through the menu bars, then the top-level windows, then the menus known from reports. The
// three share one visited set, so a menu found in the tree isn't added again by its report.
AtspiReader::Elements AtspiReader::openMenus(const AtspiObjectRef &root)
{
    Elements menus;
    QSet<QByteArray> visited;
    const auto add = [&](const AtspiElementPtr &menu) {
        // A menu seen before has had its submenus collected too, so the whole branch can be
        // skipped.
        if (visited.contains(menu->identity()))
            return;
        visited.insert(menu->identity());
        menus.append(menu);
        collectOpenMenus(menu, menus, visited, 0);
    };
    if (const std::optional<Elements> windows = children(root, ATSPI_ROLE_APPLICATION, withStates)) {
        for (const AtspiElementPtr &bar : menuBarsIn(*windows, false))
            collectOpenMenus(bar, menus, visited, 0);
        // GTK puts a popup menu in a window of its own at the top level.
        for (const AtspiElementPtr &window : *windows) {
            if (!window->info || !hasState(*window->info, ATSPI_STATE_SHOWING))
                continue;
            if (isMenuRole(window->info->role))
                add(window);
            else if (window->info->role == ATSPI_ROLE_WINDOW)
                collectOpenMenus(window, menus, visited, 0);
        }
    }
    // Qt's popup and context menus are in no tree; only their reports lead to them.
    for (const AtspiElementPtr &menu : followedMenus(root.bus))
        add(menu);
    return menus;
}

// Asks the reported objects of one application for their role and showing state and returns those
// that are open menus, in the order they showed. It also tidies m_shown: a role read here is kept
// for next time, and objects that turned out to be no menu are removed.
AtspiReader::Elements AtspiReader::followedMenus(const QByteArray &bus)
{
    // A copy: reports that arrive while the batch waits change the list.
    const QList<Shown> shown = m_shown.value(bus);
    if (shown.isEmpty())
        return {};
    AtspiBus::Batch batch(m_bus);
    QList<std::pair<int, int>> asked;
    for (const Shown &entry : shown) {
        const AtspiObjectRef object{bus, entry.path};
        // The first index is -1 when the role is already known; the state is asked for each time
        // because it changes.
        asked.append({entry.role ? -1 : batch.role(object), batch.state(object)});
    }
    batch.wait();

    Elements menus;
    QHash<QByteArray, std::optional<quint32>> roles;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        std::optional<quint32> role = shown[i].role;
        if (!role)
            role = batch.reply(asked[i].first).uint32();
        // Gone, or no menu: forgotten. Roles never change, so each is read once.
        roles.insert(shown[i].path, role && isMenuRole(*role) ? role : std::nullopt);
        const std::optional<quint64> states = batch.reply(asked[i].second).states();
        if (role && isMenuRole(*role) && states && (*states & (quint64(1) << ATSPI_STATE_SHOWING)))
            menus.append(AtspiElement::node({bus, shown[i].path}));
    }
    // Looked up again after the wait, since reports handled meanwhile may have removed the
    // application's list or moved it in the hash.
    const auto found = m_shown.find(bus);
    if (found != m_shown.end()) {
        found->removeIf([&roles](const Shown &entry) {
            // A path that isn't in roles was reported during the wait and hasn't been checked yet,
            // so it is kept for the next call.
            const auto role = roles.constFind(entry.path);
            return role != roles.cend() && !*role;
        });
        for (Shown &entry : *found) {
            if (!entry.role)
                entry.role = roles.value(entry.path);
        }
        if (found->isEmpty())
            m_shown.erase(found);
    }
    return menus;
}

void AtspiReader::followMenus(bool on)
{
    // Starts from an empty record in both directions: entries from an earlier period of following
    // may have been hidden since without a report.
    m_shown.clear();
    if (!on) {
        m_bus.followShowing({});
        return;
    }
    m_bus.followShowing(
        [this](const AtspiObjectRef &object, bool showing) { showingChanged(object, showing); });
}

// Runs while the bus handles incoming messages, also in the middle of a batch's wait, so it only
// updates the record and sends no calls. An application has an entry only while at least one of
// its objects is listed.
void AtspiReader::showingChanged(const AtspiObjectRef &object, bool showing)
{
    auto found = m_shown.find(object.bus);
    if (found == m_shown.end()) {
        if (!showing || m_shown.size() >= kMaxFollowedApplications)
            return;
        found = m_shown.insert(object.bus, {});
    }
    // Removing the path first keeps it unique and moves an object that shows again to the end.
    // With A, B, C listed, a new report for A gives B, C, A.
    found->removeIf([&object](const Shown &entry) { return entry.path == object.path; });
    if (showing) {
        // A full list loses its oldest entry, the one least likely to be the menu now in use.
        if (found->size() >= kMaxShownPerApplication)
            found->removeFirst();
        found->append(Shown{object.path, std::nullopt});
    } else if (found->isEmpty()) {
        m_shown.erase(found);
    }
}

// Takes two round trips once the open menus are known: one asks each menu what lies at the point,
// the other checks that the named items are really showing there. Null means that no open menu
// covers the point, and the caller goes on to the widgets.
AtspiElementPtr AtspiReader::menuItemAt(const AtspiObjectRef &root, QPoint point)
{
    const Elements menus = openMenus(root);
    if (menus.isEmpty())
        return nullptr;

    AtspiBus::Batch ask(m_bus);
    QList<std::pair<int, int>> answers;
    for (const AtspiElementPtr &menu : menus)
        answers.append({ask.accessibleAtPoint(menu->object(), point), ask.extents(menu->object())});
    ask.wait();
    Elements hits;
    QSet<QByteArray> seen;
    // Where no item answers (a menu's border), the menu itself is what lies there, not the widget
    // beneath it.
    AtspiElementPtr under;
    for (qsizetype i = 0; i < menus.size(); ++i) {
        const std::optional<QRect> extents = ask.reply(answers[i].second).rect();
        if (extents && extents->contains(point))
            under = menus[i];  // the later, the deeper the submenu
        const std::optional<AtspiObjectRef> object = ask.reply(answers[i].first).object();
        // A menu that names itself has no item at the point, and an item named by both a menu and
        // its submenu needs checking only once.
        if (!object || object->isNull() || *object == menus[i]->object() || seen.contains(object->identity()))
            continue;
        seen.insert(object->identity());
        hits.append(AtspiElement::node(*object));
    }

    // A closed menu may still answer with an item where it was last shown.
    AtspiBus::Batch check(m_bus);
    QList<std::pair<int, int>> checks;
    for (const AtspiElementPtr &hit : hits)
        checks.append({check.state(hit->object()), check.extents(hit->object())});
    check.wait();
    AtspiElementPtr best;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const std::optional<quint64> states = check.reply(checks[i].first).states();
        const std::optional<QRect> extents = check.reply(checks[i].second).rect();
        if (states && (*states & (quint64(1) << ATSPI_STATE_SHOWING)) && extents && extents->contains(point))
            best = hits[i];  // the later, the deeper the submenu
    }
    // A checked item beats the bare menu; the menu is returned only when no item passed.
    return best ? best : under;
}

// Picks the window under the point and then asks each object for the one below it until the answer
// no longer changes. A single question isn't enough, because an application may name just the next
// container instead of the innermost widget.
AtspiElementPtr AtspiReader::widgetAt(const AtspiObjectRef &root, QPoint point)
{
    const std::optional<Elements> windows = children(root, ATSPI_ROLE_APPLICATION, withStates);
    if (!windows)
        return nullptr;
    AtspiBus::Batch frames(m_bus);
    QList<int> extents;
    for (const AtspiElementPtr &window : *windows)
        extents.append(frames.extents(window->object()));
    frames.wait();
    Elements under;
    for (qsizetype i = 0; i < windows->size(); ++i) {
        const std::optional<QRect> rect = frames.reply(extents[i]).rect();
        const AtspiElementPtr &window = windows->at(i);
        if (!rect || !rect->contains(point))
            continue;
        // Where windows overlap, the active one is assumed to be on top; the others keep the
        // application's order.
        if (window->info && hasState(*window->info, ATSPI_STATE_ACTIVE))
            under.prepend(window);
        else
            under.append(window);
    }
    if (under.isEmpty())
        return nullptr;

    AtspiElementPtr current = under.first();
    for (int depth = 0; depth < kHitTestDepth; ++depth) {
        AtspiBus::Batch ask(m_bus);
        const int answer = ask.accessibleAtPoint(current->object(), point);
        ask.wait();
        const std::optional<AtspiObjectRef> object = ask.reply(answer).object();
        // No answer, or the object naming itself, means that the deepest known object is reached.
        // The depth limit ends the walk when objects keep naming each other, and the last one
        // found is returned.
        if (!object || object->isNull() || *object == current->object())
            break;
        current = AtspiElement::node(*object);
    }
    return current;
}

// For a node the info must have been loaded by ensureInfo(). The parent is looked up only for
// menu-like roles, so other elements cost no further call.
QString AtspiReader::role(const AtspiElement &element)
{
    switch (element.kind()) {
        case AtspiElement::Kind::application:
            return QStringLiteral("AXApplication");
        case AtspiElement::Kind::systemWide:
            return QStringLiteral("AXSystemWide");
        case AtspiElement::Kind::node:
            break;
    }
    const quint32 role = element.info->role;
    if (isMenuItemRole(role) || role == ATSPI_ROLE_MENU) {
        // The titles of a menu bar are its items, not menu items.
        if (parentRoleOf(element) == quint32(ATSPI_ROLE_MENU_BAR))
            return QStringLiteral("AXMenuBarItem");
    }
    if (isMenuItemRole(role))
        return QString::fromLatin1(Accessibility::kMenuItemRole);
    return roleAttribute(AtspiBus::roleName(role));
}

// Expects the info to be loaded. The item's name goes to the parser along with the binding, and a
// binding that yields no key gives nullopt, which read() reports as noValue.
std::optional<std::pair<QString, qint64>> AtspiReader::commandKey(const AtspiElement &element)
{
    const AtspiElementInfo &info = *element.info;
    // An item that opens a submenu carries its mnemonic, never a shortcut.
    if (info.childCount.value_or(0) > 0 || info.role == ATSPI_ROLE_MENU || !info.keyBinding)
        return std::nullopt;
    const std::optional<KeyBindingParser::CommandKey> key =
        KeyBindingParser::parse(*info.keyBinding, info.name);
    if (!key)
        return std::nullopt;
    return std::pair<QString, qint64>(key->character, key->modifiers);
}
