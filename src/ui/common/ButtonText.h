#pragma once

#include <QString>

namespace ButtonText {

/// A button text that shows `label` verbatim: an & in it stays an ampersand instead of marking a
/// mnemonic, which matters for the accessible name too.
inline QString literal(const QString &label)
{
    QString escaped = label;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

}  // namespace ButtonText
