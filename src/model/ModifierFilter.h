#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

/// One of the five modifier filters of the library page, identified by the key token it matches.
enum class ModifierFilter { command, option, shift, control, fn };

namespace ModifierFilters {

/// In the order the filter bar shows them.
inline constexpr ModifierFilter allCases[] = {ModifierFilter::command, ModifierFilter::option,
                                              ModifierFilter::shift, ModifierFilter::control,
                                              ModifierFilter::fn};

/// The key token the filter looks for: "⌘", "⌥", "⇧", "⌃" or "Fn".
inline QString rawValue(ModifierFilter filter)
{
    switch (filter) {
        case ModifierFilter::command:
            return QStringLiteral("⌘");
        case ModifierFilter::option:
            return QStringLiteral("⌥");
        case ModifierFilter::shift:
            return QStringLiteral("⇧");
        case ModifierFilter::control:
            return QStringLiteral("⌃");
        case ModifierFilter::fn:
            return QStringLiteral("Fn");
    }
    return {};
}

/// Only a string equal to one of the five tokens names a filter.
inline std::optional<ModifierFilter> fromRawValue(const QString &raw)
{
    for (ModifierFilter filter : allCases) {
        if (raw == rawValue(filter))
            return filter;
    }
    return std::nullopt;
}

}  // namespace ModifierFilters

inline size_t qHash(ModifierFilter filter, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(filter), seed);
}
