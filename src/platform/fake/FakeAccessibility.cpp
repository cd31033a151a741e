/*
 * Serves an accessibility tree from memory: elements and attributes are put in first, then read
 * back through the Accessibility calls. An element carries only a number, and its attributes sit
 * in m_attributes at that position, so a read turns the reference into an index and looks the name
 * up there. One non-recursive mutex guards the tree, the settings and the read counters; the
 * lookup and the read hook run with it released, so they may call back into the fake. Jobs go to a
 * pool with a single thread, which the destructor empties before the members go away.
 */
#include "platform/fake/FakeAccessibility.h"

#include <QMutexLocker>

class FakeAccessibility::FakeElement : public Accessibility::Element
{
public:
    explicit FakeElement(qsizetype index) : m_index(index) {}
    // Distinct for each added element, such as "fake:3" for the fourth, but the elements made for
    // unknown pids all share "fake:-1".
    QByteArray identity() const override { return "fake:" + QByteArray::number(m_index); }
    /// -1 for an element that stands for no application.
    qsizetype index() const { return m_index; }

private:
    // Zero and up is the position in m_attributes, -1 an unknown application and -2 the
    // system-wide element.
    qsizetype m_index;
};

FakeAccessibility::FakeAccessibility(QObject *parent)
    : Accessibility(parent), m_systemWide(std::make_shared<FakeElement>(-2))
{
    // Jobs all start with the same priority, so a single thread also keeps them in the order
    // given.
    m_jobs.setMaxThreadCount(1);
}

FakeAccessibility::~FakeAccessibility()
{
    // Clearing comes first, since waitForDone() would otherwise run the queued jobs too. Both must
    // happen while the members that a running job may use still exist.
    m_jobs.clear();
    m_jobs.waitForDone();
}

Accessibility::ElementRef FakeAccessibility::addElement()
{
    QMutexLocker lock(&m_mutex);
    // The size before the push is the new element's index: with two elements present it gets 2.
    // Both vectors grow together under one lock and never shrink, so an index stays valid for the
    // life of the fake.
    auto element = std::make_shared<const FakeElement>(qsizetype(m_elements.size()));
    m_elements.push_back(element);
    m_attributes.emplace_back();
    return element;
}

void FakeAccessibility::setAttribute(const ElementRef &element, const QString &attribute, const Value &value)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype index = indexOf(element);
    // The element must come from addElement() of this fake. The system-wide element and those made
    // for unknown pids have negative indexes and can't hold attributes.
    Q_ASSERT(index >= 0);
    m_attributes[size_t(index)].insert(attribute, stored(value));
}

void FakeAccessibility::setAttributeError(const ElementRef &element, const QString &attribute, Error error)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype index = indexOf(element);
    Q_ASSERT(index >= 0);
    // Errors share the table with values, so an error replaces a value set earlier under the same
    // name, and a later setAttribute() replaces the error.
    m_attributes[size_t(index)].insert(attribute, error);
}

void FakeAccessibility::setChildren(const ElementRef &element, const QList<ElementRef> &children)
{
    // No lock is taken here, because setAttribute() takes it and a second lock on the same thread
    // would deadlock.
    setAttribute(element, QString::fromLatin1(kChildrenAttribute), children);
}

Accessibility::ElementRef FakeAccessibility::addMenuItem(const QString &title,
                                                         const std::optional<QString> &cmdChar,
                                                         const std::optional<qint64> &modifiers)
{
    // Each call below locks on its own. Nobody else holds the new element until it is returned, so
    // no reader meets a half-built item.
    const ElementRef item = addElement();
    setAttribute(item, QString::fromLatin1(kRoleAttribute), QString::fromLatin1(kMenuItemRole));
    setAttribute(item, QString::fromLatin1(kTitleAttribute), title);
    // An absent option leaves the attribute out, so reading it gives noValue rather than an empty
    // string or zero.
    if (cmdChar)
        setAttribute(item, QString::fromLatin1(kMenuItemCmdCharAttribute), *cmdChar);
    if (modifiers)
        setAttribute(item, QString::fromLatin1(kMenuItemCmdModifiersAttribute), *modifiers);
    return item;
}

Accessibility::ElementRef FakeAccessibility::addContainer(const QList<ElementRef> &children)
{
    const ElementRef container = addElement();
    setChildren(container, children);
    return container;
}

void FakeAccessibility::setApplication(qint32 pid, const ElementRef &root)
{
    QMutexLocker lock(&m_mutex);
    m_applications.insert(pid, root);
}

void FakeAccessibility::setElementAtPosition(std::function<ElementRef(QPointF)> lookup)
{
    QMutexLocker lock(&m_mutex);
    m_lookup = std::move(lookup);
}

void FakeAccessibility::setTrusted(bool trusted)
{
    QMutexLocker lock(&m_mutex);
    m_trusted = trusted;
}

void FakeAccessibility::setEnableResult(bool result)
{
    QMutexLocker lock(&m_mutex);
    m_enableResult = result;
}

void FakeAccessibility::setReadHook(std::function<void(const QString &)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_readHook = std::move(hook);
}

int FakeAccessibility::readCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_readCount;
}

int FakeAccessibility::createApplicationCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_createApplicationCount;
}

int FakeAccessibility::enableCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_enableCount;
}

QList<QPointF> FakeAccessibility::positionsAsked() const
{
    QMutexLocker lock(&m_mutex);
    return m_positionsAsked;
}

int FakeAccessibility::menuWatchCount() const
{
    return *m_menuWatches;
}

std::unique_ptr<Accessibility::MenuWatch> FakeAccessibility::watchMenus()
{
    // Counts itself for as long as it lives. Sharing ownership of the counter lets a watch be
    // destroyed after the fake without touching freed memory.
    class Watch final : public MenuWatch
    {
    public:
        explicit Watch(std::shared_ptr<int> count) : m_count(std::move(count)) { ++*m_count; }
        ~Watch() override { --*m_count; }

    private:
        std::shared_ptr<int> m_count;
    };
    return std::make_unique<Watch>(m_menuWatches);
}

void FakeAccessibility::waitForJobs()
{
    // Must not be called from within a job, which would wait for itself to end.
    m_jobs.waitForDone();
}

bool FakeAccessibility::isProcessTrusted()
{
    QMutexLocker lock(&m_mutex);
    return m_trusted;
}

bool FakeAccessibility::enable()
{
    QMutexLocker lock(&m_mutex);
    ++m_enableCount;
    // A refused request leaves the trust as it was; it doesn't take away trust already given.
    if (m_enableResult)
        m_trusted = true;
    return m_enableResult;
}

Accessibility::ElementRef FakeAccessibility::createApplication(qint32 pid)
{
    QMutexLocker lock(&m_mutex);
    ++m_createApplicationCount;
    // An unknown pid yields an empty weak pointer, and a root that no longer exists an expired
    // one; both lock to null and fall through.
    if (ElementRef root = m_applications.value(pid).lock())
        return root;
    // A fresh element with index -1, which makes copyAttributeValue() answer cannotComplete for
    // every attribute.
    return std::make_shared<FakeElement>(-1);
}

Accessibility::ElementRef FakeAccessibility::createSystemWide()
{
    return m_systemWide;
}

Accessibility::Error FakeAccessibility::copyElementAtPosition(const ElementRef &element, float x, float y,
                                                              ElementRef *result)
{
    *result = nullptr;
    std::function<ElementRef(QPointF)> lookup;
    {
        QMutexLocker lock(&m_mutex);
        // Counted and noted before the element is checked, so a hit test on the wrong element
        // shows up in readCount() and positionsAsked() as well.
        ++m_readCount;
        m_positionsAsked.append(QPointF(x, y));
        if (element != m_systemWide)
            return Error::illegalArgument;
        // Copied so that it can run after the lock is released; a lookup that adds elements or
        // sets attributes would otherwise deadlock.
        lookup = m_lookup;
    }
    if (!lookup)
        return Error::noValue;
    *result = lookup(QPointF(x, y));
    return *result ? Error::success : Error::noValue;
}

Accessibility::Error FakeAccessibility::copyAttributeValue(const ElementRef &element,
                                                           const QString &attribute, Value *value)
{
    *value = std::monostate();
    std::function<void(const QString &)> hook;
    {
        QMutexLocker lock(&m_mutex);
        // The hook is copied for the same reason, and it stays alive even if it replaces itself
        // through setReadHook().
        hook = m_readHook;
    }
    if (hook)
        hook(attribute);

    // Locked again only after the hook has returned, so a change the hook makes to the tree is
    // seen by this very read.
    QMutexLocker lock(&m_mutex);
    ++m_readCount;
    const qsizetype index = indexOf(element);
    // This test must come before the one for negative indexes, which would take -1 as well and
    // report the wrong error.
    if (index == -1)
        return Error::cannotComplete;
    // Reached by the system-wide element (-2) and by null or foreign elements (-3), none of which
    // has a row in m_attributes.
    if (index < 0)
        return Error::attributeUnsupported;
    const auto &attributes = m_attributes[size_t(index)];
    const auto found = attributes.constFind(attribute);
    if (found == attributes.cend())
        return Error::noValue;
    // A stored error is the outcome of the read; the caller's value stays the monostate set at the
    // top.
    if (const Error *error = std::get_if<Error>(&*found))
        return *error;
    *value = loaded(*found);
    return Error::success;
}

void FakeAccessibility::runJob(std::function<void()> job)
{
    m_jobs.start(std::move(job));
}

FakeAccessibility::StoredValue FakeAccessibility::stored(const Value &value)
{
    return std::visit(
        [](const auto &held) -> StoredValue {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, ElementRef>) {
                // A strong reference here would keep a parent and child that name each other alive
                // for ever.
                return WeakElement(held);
            } else if constexpr (std::is_same_v<T, QList<ElementRef>>) {
                QList<WeakElement> weak;
                for (const ElementRef &element : held)
                    weak.append(element);
                return weak;
            } else {
                return held;
            }
        },
        value);
}

Accessibility::Value FakeAccessibility::loaded(const StoredValue &value)
{
    return std::visit(
        [](const auto &held) -> Value {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, WeakElement>) {
                return held.lock();
            } else if constexpr (std::is_same_v<T, QList<WeakElement>>) {
                QList<ElementRef> elements;
                // An expired element becomes a null entry, so the list keeps its length and order.
                for (const WeakElement &element : held)
                    elements.append(element.lock());
                return elements;
            } else if constexpr (std::is_same_v<T, Error>) {
                // copyAttributeValue() returns errors before it gets here, but std::visit needs a
                // result for every alternative.
                return std::monostate();
            } else {
                return held;
            }
        },
        value);
}

qsizetype FakeAccessibility::indexOf(const ElementRef &element) const
{
    const auto *fake = dynamic_cast<const FakeElement *>(element.get());
    // Null ends up here too, as dynamic_cast passes a null pointer through.
    if (!fake)
        return -3;
    return fake->index();
}
