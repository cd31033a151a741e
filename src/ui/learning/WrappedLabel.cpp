/*
 * Sets up a label for running text once in its constructor; an invalid colour leaves the inherited
 * palette text colour untouched.
 */
#include "ui/learning/WrappedLabel.h"

WrappedLabel::WrappedLabel(const QFont &font, Qt::Alignment alignment, QWidget *parent, const QColor &color)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(alignment);
    setWordWrap(true);
    if (color.isValid()) {
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, color);
        setPalette(colors);
    }
}
