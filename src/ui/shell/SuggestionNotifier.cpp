/*
 * Turns a new suggestion in the model into a desktop notification. Both model signals lead to
 * suggestionChanged(), which defers the work to the event loop and then decides whether the
 * suggestion is new, whether the library window is active and which service can take it.
 */
#include "ui/shell/SuggestionNotifier.h"

#include "model/AppModel.h"
#include "platform/DesktopNotifications.h"
#include "ui/common/KeyCaps.h"

#include <QTimer>

SuggestionNotifier::SuggestionNotifier(AppModel &model, DesktopNotifications &server,
                                       DesktopNotifications *fallback,
                                       std::function<bool()> isLibraryWindowActive, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_server(server),
      m_fallback(fallback),
      m_isLibraryWindowActive(std::move(isLibraryWindowActive))
{
    connect(&m_model, &AppModel::latestSuggestionChanged, this, &SuggestionNotifier::suggestionChanged);
    connect(&m_model, &AppModel::latestSuggestionReasonChanged, this, &SuggestionNotifier::suggestionChanged);
}

QString SuggestionNotifier::summaryFor(const AppModel &model)
{
    return model.latestSuggestion() ? model.latestSuggestion()->title() : QString();
}

QString SuggestionNotifier::bodyFor(const AppModel &model)
{
    if (!model.latestSuggestion())
        return {};
    // The keys as their caps read, the reason on the next line.
    QStringList caps;
    for (const KeyCaps::Element &element : KeyCaps::layout(model.latestSuggestion()->keys(), true))
        caps.append(element.isArrow ? QStringLiteral("→") : element.text);
    return caps.join(u' ') + u'\n' + model.latestSuggestionReason();
}

void SuggestionNotifier::suggestionChanged()
{
    // The model sets the shortcut and then its reason: one look once both are in.
    if (m_pending)
        return;
    m_pending = true;
    // The second signal finds m_pending set and adds no further timer. With this object as
    // context, the call is dropped if the notifier is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        if (!m_model.latestSuggestion())
            return;
        // The same shortcut with another reason counts as new. Only the last key is kept, so A, B,
        // A notifies three times.
        const QString key = m_model.latestSuggestion()->id() + u'\n' + m_model.latestSuggestionReason();
        if (key == m_lastShown)
            return;
        // Recorded before the window check: a suggestion that arrives while the library is active
        // is not announced later.
        m_lastShown = key;
        if (m_isLibraryWindowActive && m_isLibraryWindowActive())
            return;
        // Asked anew each time, so a server that comes or goes is noticed; with neither available,
        // nothing is sent.
        DesktopNotifications *target = m_server.isAvailable() ? &m_server : m_fallback;
        if (target && target->isAvailable())
            target->notify(summaryFor(m_model), bodyFor(m_model));
    });
}
