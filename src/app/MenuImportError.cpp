#include "app/MenuImportError.h"

#include <QByteArray>
#include <QHashFunctions>

#include <array>

// The texts are those the imports show for the same failures.
MenuImportService::Failure MenuImportError::failure() const
{
    switch (m_code) {
        case MenuImportError::permission:
            return MenuImportService::Failure::permission;
        case MenuImportError::application:
            return MenuImportService::Failure::application;
        case MenuImportError::menu:
            break;
    }
    return MenuImportService::Failure::menu;
}

QString MenuImportError::errorDescription() const
{
    return MenuImportService::failureDescription(failure());
}

const char *MenuImportError::what() const noexcept
{
    static const std::array<QByteArray, 3> english = [] {
        std::array<QByteArray, 3> texts;
        for (const Code code : {permission, application, menu})
            texts[code] =
                MenuImportService::failureDescription(MenuImportError(code).failure(), AppLanguage::en)
                    .toUtf8();
        return texts;
    }();
    return english[m_code].constData();
}

size_t qHash(const MenuImportError &error, size_t seed) noexcept
{
    return qHash(int(error.code()), seed);
}
