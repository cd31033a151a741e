#pragma once

#include "platform/Accessibility.h"
#include "platform/atspi/AtspiBus.h"

#include <optional>

/// What is read of an element in one go when it is first needed.
struct AtspiElementInfo
{
    quint32 role = 0;
    QString name;
    /// None when the application didn't say.
    std::optional<qint32> childCount;
    /// The binding of its first action; none when it has no actions.
    std::optional<QString> keyBinding;
    std::optional<quint64> states;
};

/// An element handle of the AT-SPI backend: the object's address on the bus and what has been
/// read of it. Holds no libatspi or bus resources, so it may be released on any thread; what is
/// read is filled in on the accessibility thread only.
class AtspiElement final : public Accessibility::Element
{
public:
    enum class Kind { application, systemWide, node };

    static std::shared_ptr<AtspiElement> application(qint32 pid)
    {
        return std::shared_ptr<AtspiElement>(new AtspiElement(Kind::application, pid, {}));
    }
    static std::shared_ptr<AtspiElement> systemWide()
    {
        return std::shared_ptr<AtspiElement>(new AtspiElement(Kind::systemWide, 0, {}));
    }
    static std::shared_ptr<AtspiElement> node(AtspiObjectRef object)
    {
        return std::shared_ptr<AtspiElement>(new AtspiElement(Kind::node, 0, std::move(object)));
    }

    QByteArray identity() const override
    {
        switch (m_kind) {
            case Kind::application:
                return "application " + QByteArray::number(m_pid);
            case Kind::systemWide:
                return "system-wide";
            case Kind::node:
                break;
        }
        return m_object.identity();
    }

    Kind kind() const { return m_kind; }
    qint32 pid() const { return m_pid; }
    const AtspiObjectRef &object() const { return m_object; }

    // Accessibility thread only.
    mutable std::optional<AtspiElementInfo> info;
    /// The role of the parent, when known.
    mutable std::optional<quint32> parentRole;
    /// The root object of an application element, once found.
    mutable std::optional<AtspiObjectRef> root;

private:
    AtspiElement(Kind kind, qint32 pid, AtspiObjectRef object)
        : m_kind(kind), m_pid(pid), m_object(std::move(object))
    {}

    Kind m_kind;
    qint32 m_pid;
    AtspiObjectRef m_object;
};

using AtspiElementPtr = std::shared_ptr<AtspiElement>;
