/*
 * Maps each cheat sheet format to a fixed id, its display texts and its paper size. The id is the
 * same in both languages, and fromRawValue() turns it back into a format. The texts are picked
 * when label() or detail() is called, so text already on screen has to be asked for again after a
 * language change.
 */
#include "ui/learning/CheatSheetSize.h"

#include "model/Localization.h"

namespace CheatSheetSizes {

QString rawValue(CheatSheetSize size)
{
    switch (size) {
        case CheatSheetSize::wallet:
            return QStringLiteral("wallet");
        case CheatSheetSize::a4:
            return QStringLiteral("a4");
        case CheatSheetSize::usLetter:
            return QStringLiteral("usLetter");
    }
    // Reached only by a value outside the three enumerators; the switch has no default, so a
    // compiler can warn when a new format lacks its case.
    return {};
}

// Inverts rawValue() by trying each entry of allCases, so a format left out of that array could
// not be read back. The match is exact: "a4" gives a4, "A4" gives nullopt.
std::optional<CheatSheetSize> fromRawValue(const QString &raw)
{
    for (CheatSheetSize size : allCases) {
        if (raw == rawValue(size))
            return size;
    }
    return std::nullopt;
}

QString label(CheatSheetSize size)
{
    switch (size) {
        case CheatSheetSize::wallet:
            return tr2(QStringLiteral("Wallet"), QStringLiteral("Peněženka"));
        case CheatSheetSize::a4:
            return QStringLiteral("A4");
        case CheatSheetSize::usLetter:
            return QStringLiteral("US Letter");
    }
    return {};
}

QString detail(CheatSheetSize size)
{
    switch (size) {
        case CheatSheetSize::wallet:
            return tr2(QStringLiteral("Pocket-sized card, a handful of essentials."),
                       QStringLiteral("Kapesní karta, nejdůležitějších pár zkratek."));
        case CheatSheetSize::a4:
            return tr2(QStringLiteral("The full library, one page for the wall."),
                       QStringLiteral("Celá knihovna, jedna stránka na nástěnku."));
        case CheatSheetSize::usLetter:
            return tr2(QStringLiteral("The full library, US Letter format."),
                       QStringLiteral("Celá knihovna, formát US Letter."));
    }
    return {};
}

// A point is 1/72 inch: 612 x 792 is 8.5 x 11 inches, and 595 x 842 is 210 x 297 mm in whole
// points.
QSizeF pageSize(CheatSheetSize size)
{
    switch (size) {
        case CheatSheetSize::wallet:
            return QSizeF(243, 153);
        case CheatSheetSize::a4:
            return QSizeF(595, 842);
        case CheatSheetSize::usLetter:
            return QSizeF(612, 792);
    }
    // A default QSizeF is invalid (-1 x -1), which isValid() tells apart from a real page.
    return {};
}

}  // namespace CheatSheetSizes
