#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

/// Text from anywhere broken into the lines a card shows.
namespace TextLines {

/// False when the text holds a line or paragraph break or a tab.
bool isSingleLine(const QString &text);

/// Word-wrapped lines of at most width, breaking inside a word only when it alone is wider than the
/// line; breaks and tabs in the text count as spaces. With maxLines (0: no limit) the last kept line
/// carries an ellipsis when text was left over. The text is shaped once: the last allowed line
/// takes all the rest unwrapped and is cut where the ellipsis fits.
QStringList wrap(const QString &text, const QFont &font, const QFontMetricsF &metrics, qreal width,
                 int maxLines = 0);

}  // namespace TextLines
