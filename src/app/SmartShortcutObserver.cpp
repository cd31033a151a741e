/*
 * A left click goes from the global monitor to handleLeftMouseDown, which hands the lookup to the
 * accessibility layer as a job. A title found by menuItemTitle comes back through a queued call on
 * the application object and only then reaches the callback. The guarded pointer to the observer
 * is tested when a click arrives and again when a title is delivered, so whatever comes after the
 * observer's end is dropped.
 */
#include "app/SmartShortcutObserver.h"

#include <QCoreApplication>
#include <QPointer>

SmartShortcutObserver::SmartShortcutObserver(Accessibility &accessibility, GlobalEventMonitor &events,
                                             std::function<void(const QString &)> onMenuAction,
                                             QObject *parent)
    : QObject(parent),
      m_onMenuAction(std::move(onMenuAction)),
      m_accessibility(accessibility),
      m_events(events)
{}

SmartShortcutObserver::~SmartShortcutObserver() = default;

void SmartShortcutObserver::start()
{
    // The monitor doubles as the running flag, so a second start keeps what is installed. Trust is
    // read only here: when it is granted later, start has to be called again.
    if (m_monitor || !m_accessibility.isProcessTrusted())
        return;
    m_menuWatch = m_accessibility.watchMenus();
    QPointer<SmartShortcutObserver> self(this);
    m_monitor = m_events.addLeftMouseDownMonitor([self](QPoint position) {
        if (self)
            self->handleLeftMouseDown(position);
    });
    // Without a monitor the watch has no use; dropping it lets a later start begin afresh.
    if (!m_monitor)
        m_menuWatch.reset();
}

void SmartShortcutObserver::stop()
{
    m_monitor.reset();
    m_menuWatch.reset();
}

MenuClickObserverFactory SmartShortcutObserver::factory(Accessibility &accessibility,
                                                        GlobalEventMonitor &events)
{
    return [&accessibility, &events](std::function<void(const QString &)> onMenuAction) {
        return std::make_unique<SmartShortcutObserver>(accessibility, events, std::move(onMenuAction));
    };
}

void SmartShortcutObserver::handleLeftMouseDown(QPoint position)
{
    // The monitor already reports global positions with the origin at the top left of the primary
    // screen, as the accessibility layer takes them: nothing to flip.
    const QPointF point(position);
    QPointer<SmartShortcutObserver> self(this);
    Accessibility &accessibility = m_accessibility;
    // The job takes the service by reference, not through self, because the observer may be gone
    // when it runs.
    m_accessibility.runJob([&accessibility, point, self] {
        const std::optional<QString> title = menuItemTitle(accessibility, point);
        QCoreApplication *application = QCoreApplication::instance();
        if (!title || !application)
            return;
        // The application is the receiver because the observer could be destroyed while the job
        // posts the call. The test of self then runs on the main thread, where it cannot race with
        // the observer's destruction.
        QMetaObject::invokeMethod(
            application,
            [self, title = *title] {
                if (self)
                    self->m_onMenuAction(title);
            },
            Qt::QueuedConnection);
    });
}

std::optional<QString> SmartShortcutObserver::menuItemTitle(Accessibility &accessibility, QPointF point)
{
    const Accessibility::ElementRef systemWide = accessibility.createSystemWide();
    Accessibility::ElementRef element;
    if (accessibility.copyElementAtPosition(systemWide, float(point.x()), float(point.y()), &element) !=
            Accessibility::Error::success ||
        !element)
        return std::nullopt;

    Accessibility::Value role;
    // The results of both reads are ignored: the type checks below decide, since get_if gives null
    // for a value that holds no string.
    accessibility.copyAttributeValue(element, QString::fromLatin1(Accessibility::kRoleAttribute), &role);
    Accessibility::Value title;
    accessibility.copyAttributeValue(element, QString::fromLatin1(Accessibility::kTitleAttribute), &title);

    const QString *roleText = std::get_if<QString>(&role);
    const QString *titleText = std::get_if<QString>(&title);
    if (roleText && *roleText == QLatin1String(Accessibility::kMenuItemRole) && titleText &&
        !titleText->isEmpty())
        return *titleText;
    return std::nullopt;
}
