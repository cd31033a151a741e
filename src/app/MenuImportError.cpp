/*
 * Gives a failure code its text: errorDescription() looks it up on each call, what() from a table
 * of English texts.
 */
#include "app/MenuImportError.h"

#include <QByteArray>
#include <QHashFunctions>

#include <array>

QString MenuImportError::errorDescription() const
{
    return MenuImportService::failureDescription(m_code);
}

const char *MenuImportError::what() const noexcept
{
    // Static, so the returned pointer stays valid after the call; the code is the index.
    static const std::array<QByteArray, 3> english = [] {
        std::array<QByteArray, 3> texts;
        for (const Code code : {permission, application, menu})
            texts[size_t(code)] = MenuImportService::failureDescription(code, AppLanguage::en).toUtf8();
        return texts;
    }();
    return english[size_t(m_code)].constData();
}

size_t qHash(const MenuImportError &error, size_t seed) noexcept
{
    return qHash(int(error.code()), seed);
}
