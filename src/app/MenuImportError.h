#pragma once

#include "model/MenuImportService.h"

#include <QString>

#include <exception>

/// Why the menu reader could not read an application's menu.
class MenuImportError : public std::exception
{
public:
    /// One enumeration with the failures the menu imports name.
    using Code = MenuImportService::Failure;
    static constexpr Code permission = Code::permission;
    static constexpr Code application = Code::application;
    static constexpr Code menu = Code::menu;

    MenuImportError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    /// The text to show, in the UI language current now.
    QString errorDescription() const;
    /// The English text.
    const char *what() const noexcept override;

    friend bool operator==(const MenuImportError &a, const MenuImportError &b)
    {
        return a.m_code == b.m_code;
    }

private:
    Code m_code;
};

size_t qHash(const MenuImportError &error, size_t seed = 0) noexcept;
