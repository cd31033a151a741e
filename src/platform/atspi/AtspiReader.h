#pragma once

#include "platform/Accessibility.h"
#include "platform/atspi/AtspiBus.h"
#include "platform/atspi/AtspiElement.h"
#include "platform/atspi/AtspiWindowLocator.h"

#include <QHash>
#include <QSet>

#include <chrono>

/// Answers the accessibility layer's reads from the accessibility bus: attributes of elements and
/// the element at a point. Lives on the accessibility thread and is used there only.
///
/// One read ends in about twice the call timeout, however many elements it asks about and however
/// slowly the application answers; it holds the replies of a few elements at a time, and a name
/// too long for any menu reads as none.
class AtspiReader
{
public:
    AtspiReader(qint32 ownPid, std::chrono::milliseconds callTimeout);

    Accessibility::Error read(const AtspiElement &element, const QString &attribute,
                              Accessibility::Value *value);
    /// The point is in X screen pixels.
    Accessibility::Error elementAt(const AtspiElement &element, QPoint point,
                                   Accessibility::ElementRef *result);
    /// Starts or stops following the menus that applications show. Popup and context menus are
    /// windows of their own that an application's tree need not lead to; their reports do.
    void followMenus(bool on);

private:
    using Elements = QList<AtspiElementPtr>;
    enum Fetch { withStates = 1 };

    std::optional<AtspiObjectRef> applicationRoot(qint32 pid);
    std::optional<AtspiObjectRef> rootOf(const AtspiElement &element);
    /// The children of an object with what is read of them; none when they can't be read.
    std::optional<Elements> children(const AtspiObjectRef &parent, std::optional<quint32> parentRole,
                                     int fetch);
    /// Reads what is not yet known of the elements, a few in each round trip; false when the
    /// read ran out of time before all were read.
    bool fetchInfo(const QList<const AtspiElement *> &elements, int fetch);
    void fetchChunk(const QList<const AtspiElement *> &elements, int fetch);
    bool readTimedOut() const;
    bool ensureInfo(const AtspiElement &element);
    std::optional<quint32> parentRoleOf(const AtspiElement &element);

    /// The first menu bar under each window of the application, the active window's first.
    Elements menuBars(const AtspiObjectRef &root, bool firstOnly);
    Elements menuBarsIn(const Elements &windows, bool firstOnly);
    std::optional<AtspiObjectRef> menuBarIn(const AtspiObjectRef &window);
    void collectOpenMenus(const AtspiElementPtr &node, Elements &menus, QSet<QByteArray> &visited, int depth);
    /// Every showing menu of the application: those of its menu bars, its popups at the top level
    /// and those that it reported showing, parents before their submenus.
    Elements openMenus(const AtspiObjectRef &root);
    /// The followed objects of the application that are showing menus now.
    Elements followedMenus(const QByteArray &bus);
    void showingChanged(const AtspiObjectRef &object, bool showing);
    AtspiElementPtr menuItemAt(const AtspiObjectRef &root, QPoint point);
    AtspiElementPtr widgetAt(const AtspiObjectRef &root, QPoint point);

    QString role(const AtspiElement &element);
    std::optional<std::pair<QString, qint64>> commandKey(const AtspiElement &element);

    /// An object an application reported showing; its role, once read.
    struct Shown
    {
        QByteArray path;
        std::optional<quint32> role;
    };

    AtspiBus m_bus;
    AtspiWindowLocator m_windows;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::steady_clock::time_point m_readDeadline = std::chrono::steady_clock::time_point::max();
    qint32 m_ownPid;
    /// By bus name, oldest first; only while following menus.
    QHash<QByteArray, QList<Shown>> m_shown;
};
