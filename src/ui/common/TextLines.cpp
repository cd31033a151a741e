/*
 * Breaks text into lines with QTextLayout, after turning line breaks into separators and tabs into
 * spaces. Lines before the last allowed one are wrapped at the width; the last one is measured
 * whole and cut if needed. The result holds at least one line, even for empty text.
 */
#include "ui/common/TextLines.h"

#include <QTextLayout>

#include <algorithm>

namespace TextLines {

bool isSingleLine(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QStringList wrap(const QString &text, const QFont &font, const QFontMetricsF &metrics, qreal width,
                 int maxLines)
{
    if (text.isEmpty())
        return {QString()};
    QString prepared = text;
    if (!isSingleLine(prepared)) {
        // The pair goes first, or "\r\n" would turn into two separators and leave an empty line
        // between.
        prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        prepared.replace(u'\n', QChar::LineSeparator);
        prepared.replace(u'\r', QChar::LineSeparator);
        prepared.replace(u'\t', u' ');
    }
    auto clean = [&prepared](int from, int to) {
        QString s = prepared.mid(from, to - from);
        s.replace(QChar::LineSeparator, u' ');
        s.replace(QChar::ParagraphSeparator, u' ');
        return s.trimmed();
    };
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // With maxLines 3 this holds once two lines are stored; with 0 it never does.
        const bool lastAllowed = maxLines > 0 && lines.size() == maxLines - 1;
        if (!lastAllowed) {
            line.setLineWidth(width);
            lines.append(clean(line.textStart(), line.textStart() + line.textLength()));
            continue;
        }
        line.setLineWidth(1e6);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // A narrow line can still have text after it, behind a separator; then it gets the
        // ellipsis too.
        if (line.naturalTextWidth() <= width && end >= prepared.size()) {
            lines.append(clean(start, end));
            break;
        }
        const QString ellipsis(QChar(0x2026));
        const qreal room = width - metrics.horizontalAdvance(ellipsis);
        int cut = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
        // The cursor found may be the nearer edge just past the room, so step back until the text
        // fits. If nothing fits, the ellipsis stands alone.
        while (cut > start && line.cursorToX(cut) > room)
            cut = layout.previousCursorPosition(cut);
        lines.append(clean(start, std::min(cut, end)) + ellipsis);
        break;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

}  // namespace TextLines
