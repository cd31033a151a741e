#pragma once

#include "platform/Accessibility.h"

#include <QHash>
#include <QMutex>
#include <QPointF>
#include <QStringList>
#include <QThreadPool>

#include <optional>
#include <vector>

/// An accessibility tree that tests build and watch. Elements live as long as the fake; the
/// element values of attributes are held weakly, so a tree may hold cycles.
/// Reads may be made from any thread; jobs run one after another on a thread of the fake's own.
class FakeAccessibility : public Accessibility
{
public:
    explicit FakeAccessibility(QObject *parent = nullptr);
    /// Drops queued jobs and waits for the one that runs.
    ~FakeAccessibility() override;

    // Building the tree.
    ElementRef addElement();
    void setAttribute(const ElementRef &element, const QString &attribute, const Value &value);
    /// The read of `attribute` fails with `error` (and gives no value).
    void setAttributeError(const ElementRef &element, const QString &attribute, Error error);
    void setChildren(const ElementRef &element, const QList<ElementRef> &children);
    /// A menu item with the given title and, when set, command character and modifiers.
    ElementRef addMenuItem(const QString &title, const std::optional<QString> &cmdChar = std::nullopt,
                           const std::optional<qint64> &modifiers = std::nullopt);
    /// An element with these children and no other attribute.
    ElementRef addContainer(const QList<ElementRef> &children);
    /// createApplication(pid) gives `root`; other pids give an element every read of which fails.
    void setApplication(qint32 pid, const ElementRef &root);
    /// What copyElementAtPosition() finds; none when unset or when it gives null.
    void setElementAtPosition(std::function<ElementRef(QPointF)> lookup);

    void setTrusted(bool trusted);
    void setEnableResult(bool result);
    /// Called with the attribute's name before each read, on the reading thread.
    void setReadHook(std::function<void(const QString &attribute)> hook);

    // Watching.
    /// Every attribute read and hit test so far.
    int readCount() const;
    int createApplicationCount() const;
    int enableCount() const;
    QList<QPointF> positionsAsked() const;
    /// Menu watches held now.
    int menuWatchCount() const;
    /// Waits until every job given so far has run.
    void waitForJobs();

    // Accessibility
    bool isProcessTrusted() override;
    bool enable() override;
    ElementRef createApplication(qint32 pid) override;
    ElementRef createSystemWide() override;
    Error copyElementAtPosition(const ElementRef &element, float x, float y, ElementRef *result) override;
    std::unique_ptr<MenuWatch> watchMenus() override;
    Error copyAttributeValue(const ElementRef &element, const QString &attribute, Value *value) override;
    void runJob(std::function<void()> job) override;

private:
    class FakeElement;
    using WeakElement = std::weak_ptr<const Element>;
    using StoredValue = std::variant<std::monostate, QString, qint64, WeakElement, QList<WeakElement>, Error>;

    static StoredValue stored(const Value &value);
    static Value loaded(const StoredValue &value);
    qsizetype indexOf(const ElementRef &element) const;

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<const FakeElement>> m_elements;
    std::vector<QHash<QString, StoredValue>> m_attributes;
    QHash<qint32, WeakElement> m_applications;
    ElementRef m_systemWide;
    std::function<ElementRef(QPointF)> m_lookup;
    std::function<void(const QString &)> m_readHook;
    bool m_trusted = true;
    bool m_enableResult = true;
    int m_readCount = 0;
    int m_createApplicationCount = 0;
    int m_enableCount = 0;
    std::shared_ptr<int> m_menuWatches = std::make_shared<int>(0);
    QList<QPointF> m_positionsAsked;
    QThreadPool m_jobs;
};
