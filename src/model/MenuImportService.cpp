/*
 * Turns a menu import failure into its English or Czech text by looking it up in a fixed table.
 */
#include "model/MenuImportService.h"

#include "model/Localization.h"

namespace {

struct Texts
{
    const char16_t *english;
    const char16_t *czech;
};

// In the order of MenuImportService::Failure.
constexpr Texts kFailureTexts[] = {
    {u"To import, allow Kavrino Accessibility access in System Settings.",
     u"Pro import povolte Kavrino Zpřístupnění v Nastavení systému."},
    {u"Couldn't read the active app. Switch to it and try importing again.",
     u"Aktivní aplikaci se nepodařilo načíst. Přepněte do ní a zkuste import znovu."},
    {u"The active app's menu is unavailable or contains no shortcuts.",
     u"Menu aktivní aplikace není dostupné nebo neobsahuje zkratky."},
};

}  // namespace

QString MenuImportService::failureDescription(Failure failure)
{
    return failureDescription(failure, Localization::shared().language());
}

QString MenuImportService::failureDescription(Failure failure, AppLanguage language)
{
    // The enum value is the row index: permission is 0, application 1, menu 2. A new Failure needs
    // its row at the same position, or the lookup gives the wrong text or runs past the table.
    const Texts &texts = kFailureTexts[static_cast<int>(failure)];
    return QString::fromUtf16(language == AppLanguage::en ? texts.english : texts.czech);
}
