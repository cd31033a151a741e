/*
 * Chooses the UI language from the stored value or else the system's first preferred language,
 * then keeps it in an atomic and writes it back when set.
 */
#include "model/Localization.h"

#include "platform/Preferences.h"

#include <QLocale>
#include <QRegularExpression>

static_assert(std::atomic<AppLanguage>::is_always_lock_free);

AppLanguage AppLanguages::systemPreferred(const QStringList &preferredLanguages)
{
    if (preferredLanguages.isEmpty())
        return AppLanguage::en;
    // Compare the primary language subtag, so that a tag merely starting with those letters
    // ("csb", Kashubian) does not count as Czech.
    const QString first = preferredLanguages.first();
    // Without a separator this is -1, and left(-1) keeps the whole string: "cs-CZ" is cut at 2 to
    // "cs", while "csb" stays whole and gives English.
    const qsizetype end = first.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    return first.left(end) == u"cs" ? AppLanguage::cs : AppLanguage::en;
}

AppLanguage AppLanguages::systemPreferred()
{
    return systemPreferred(QLocale::system().uiLanguages());
}

Localization &Localization::shared()
{
    static Localization instance(Preferences::standard(), QLocale::system().uiLanguages());
    return instance;
}

Localization::Localization(Preferences &store, const QStringList &preferredLanguages)
    : m_store(store),
      m_language(AppLanguages::fromRawValue(
                     store.stringForKey(QString::fromLatin1(kLanguageKey)).value_or(QString()))
                     .value_or(AppLanguages::systemPreferred(preferredLanguages)))
{}

void Localization::setLanguage(AppLanguage language)
{
    const bool changed = language != this->language();
    if (changed) {
        // Set before the signal, so slots that call tr2() already get the new language.
        m_language.store(language, std::memory_order_relaxed);
        emit languageChanged(language);
    }
    // Reads the member again because a slot may have called setLanguage() itself; the store then
    // gets that later choice.
    m_store.setObject(QString::fromLatin1(kLanguageKey), AppLanguages::rawValue(this->language()));
}
