#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppModel;
class DesktopNotifications;

/// Shows the smart suggestion as a desktop notification: the shortcut's title, its keys and the
/// reason, once per suggestion, never while the library window is the active one. The
/// notification server is used while there is one, the fallback otherwise.
class SuggestionNotifier : public QObject
{
    Q_OBJECT

public:
    /// Everything given must outlive the notifier; the fallback may be null.
    SuggestionNotifier(AppModel &model, DesktopNotifications &server, DesktopNotifications *fallback,
                       std::function<bool()> isLibraryWindowActive, QObject *parent = nullptr);

    /// The notification's texts for the model's latest suggestion, in the current UI language.
    static QString summaryFor(const AppModel &model);
    static QString bodyFor(const AppModel &model);

private:
    void suggestionChanged();

    AppModel &m_model;
    DesktopNotifications &m_server;
    DesktopNotifications *m_fallback;
    std::function<bool()> m_isLibraryWindowActive;
    QString m_lastShown;
    bool m_pending = false;
};
