/*
 * A small value that names the page to show and, for a category page, which category. Values come
 * from the named factories or the default constructor, and both members are fixed together at that
 * point. Equality, hashing and selectedCategory() all disregard the category unless the kind is
 * category, so the three must change together.
 */
#pragma once

#include "model/Shortcut.h"

#include <QHashFunctions>

#include <optional>

/// What the main window shows. Not stored: every launch starts with all().
class SidebarSelection
{
public:
    /// In sidebar order; the position takes part in the hash.
    enum class Kind { all, favorites, category, keyboard, sticker, firstAid, daily, practice };

    // Equal to all(), through the member initialisers below.
    constexpr SidebarSelection() = default;

    static constexpr SidebarSelection all() { return SidebarSelection(Kind::all); }
    static constexpr SidebarSelection favorites() { return SidebarSelection(Kind::favorites); }
    static constexpr SidebarSelection category(Shortcut::Category category)
    {
        return SidebarSelection(Kind::category, category);
    }
    static constexpr SidebarSelection keyboard() { return SidebarSelection(Kind::keyboard); }
    static constexpr SidebarSelection sticker() { return SidebarSelection(Kind::sticker); }
    static constexpr SidebarSelection firstAid() { return SidebarSelection(Kind::firstAid); }
    static constexpr SidebarSelection daily() { return SidebarSelection(Kind::daily); }
    static constexpr SidebarSelection practice() { return SidebarSelection(Kind::practice); }

    constexpr Kind kind() const { return m_kind; }
    /// The category that a category selection carries; none for the other kinds.
    constexpr std::optional<Shortcut::Category> selectedCategory() const
    {
        if (m_kind != Kind::category)
            return std::nullopt;
        return m_category;
    }

    friend constexpr bool operator==(const SidebarSelection &a, const SidebarSelection &b)
    {
        // With any other kind m_category is only a filler and must not make two selections differ.
        return a.m_kind == b.m_kind && (a.m_kind != Kind::category || a.m_category == b.m_category);
    }

private:
    // Private, so that outside code cannot pair a category with a kind that has no use for it.
    constexpr explicit SidebarSelection(Kind kind, Shortcut::Category category = Shortcut::Category::zaklady)
        : m_kind(kind), m_category(category)
    {}

    Kind m_kind = Kind::all;
    Shortcut::Category m_category = Shortcut::Category::zaklady;
};

inline size_t qHash(const SidebarSelection &selection, size_t seed = 0) noexcept
{
    const int position = static_cast<int>(selection.kind());
    // Going through selectedCategory() keeps the filler out of the hash, in step with operator==.
    // category(okna) hashes 2 with "Okna a aplikace"; daily() hashes 6 alone.
    if (const auto category = selection.selectedCategory())
        return qHashMulti(seed, position, Shortcut::rawValue(*category));
    return qHashMulti(seed, position);
}
