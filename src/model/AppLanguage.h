#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One byte, so a read from the menu reader's thread sees the whole value.
enum class AppLanguage : quint8 { cs, en };

namespace AppLanguages {

inline constexpr AppLanguage allCases[] = {AppLanguage::cs, AppLanguage::en};

inline QString rawValue(AppLanguage language)
{
    return language == AppLanguage::en ? QStringLiteral("en") : QStringLiteral("cs");
}

// Only the exact raw values name a language.
inline std::optional<AppLanguage> fromRawValue(const QString &raw)
{
    if (raw == u"cs")
        return AppLanguage::cs;
    if (raw == u"en")
        return AppLanguage::en;
    return std::nullopt;
}

/// The language the system prefers, from its ordered list of UI language tags ("cs-CZ", "en-US").
/// Czech when the first tag's primary language subtag is "cs"; English otherwise or for an empty list.
AppLanguage systemPreferred(const QStringList &preferredLanguages);

/// The same, read from the platform's list of the user's preferred languages.
AppLanguage systemPreferred();

}  // namespace AppLanguages
