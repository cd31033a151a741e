#pragma once

#include <QHashFunctions>
#include <QSizeF>
#include <QString>

#include <optional>

/// The three formats of the printed cheat sheet.
enum class CheatSheetSize { wallet, a4, usLetter };

namespace CheatSheetSizes {

/// In the order the export sheet shows them.
inline constexpr CheatSheetSize allCases[] = {CheatSheetSize::wallet, CheatSheetSize::a4,
                                              CheatSheetSize::usLetter};

/// "wallet", "a4" or "usLetter": the format's id, also part of the proposed file name.
QString rawValue(CheatSheetSize size);
/// Only the three raw values name a format.
std::optional<CheatSheetSize> fromRawValue(const QString &raw);

/// The card's name, in the current UI language.
QString label(CheatSheetSize size);
/// One line on what the format holds, in the current UI language.
QString detail(CheatSheetSize size);
/// The paper in points: the wallet card's whole frame, the pages' width (their height follows the
/// content).
QSizeF pageSize(CheatSheetSize size);

}  // namespace CheatSheetSizes

inline size_t qHash(CheatSheetSize size, size_t seed = 0) noexcept
{
    return qHash(CheatSheetSizes::rawValue(size), seed);
}
