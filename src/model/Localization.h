#pragma once

#include "model/AppLanguage.h"

#include <QObject>

#include <atomic>

class Preferences;

/// The UI language. Written on the main thread only; read from any thread.
class Localization : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppLanguage language READ language WRITE setLanguage NOTIFY languageChanged)

public:
    static constexpr const char *kLanguageKey = "appLanguage";

    /// The process-wide instance, made on first use from Preferences::standard() and the
    /// platform's preferred languages.
    static Localization &shared();

    /// A separate instance over the given store, for tests; the application uses shared().
    Localization(Preferences &store, const QStringList &preferredLanguages);

    AppLanguage language() const { return m_language.load(std::memory_order_relaxed); }
    /// Notifies only on a change, but stores the language now current every time.
    void setLanguage(AppLanguage language);

    bool isEnglish() const { return language() == AppLanguage::en; }
    /// The English text when the language is English, the Czech one otherwise.
    QString pick(const QString &english, const QString &czech) const { return isEnglish() ? english : czech; }

signals:
    void languageChanged(AppLanguage language);

private:
    Preferences &m_store;
    std::atomic<AppLanguage> m_language;
};

/// Shorthand for Localization::shared().pick(english, czech).
inline QString tr2(const QString &english, const QString &czech)
{
    return Localization::shared().pick(english, czech);
}
