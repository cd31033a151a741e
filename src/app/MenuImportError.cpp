#include "app/MenuImportError.h"

#include "model/Localization.h"

#include <QHashFunctions>

namespace {

struct Texts
{
    const char *english;
    const char16_t *czech;
};

constexpr Texts kTexts[] = {
    {"To import, allow Kavrino Accessibility access in System Settings.",
     u"Pro import povolte Kavrino Zpřístupnění v Nastavení systému."},
    {"Couldn't read the active app. Switch to it and try importing again.",
     u"Aktivní aplikaci se nepodařilo načíst. Přepněte do ní a zkuste import znovu."},
    {"The active app's menu is unavailable or contains no shortcuts.",
     u"Menu aktivní aplikace není dostupné nebo neobsahuje zkratky."},
};

}  // namespace

QString MenuImportError::errorDescription() const
{
    const Texts &texts = kTexts[m_code];
    return tr2(QString::fromUtf8(texts.english), QString::fromUtf16(texts.czech));
}

const char *MenuImportError::what() const noexcept
{
    return kTexts[m_code].english;
}

size_t qHash(const MenuImportError &error, size_t seed) noexcept
{
    return qHash(int(error.code()), seed);
}
