/*
 * Derives fonts from the application's font and colours from the widget's palette, or from the
 * application's palette when the widget is null. Nothing is cached, so each call sees the current
 * settings, but a colour already handed out doesn't follow later palette changes.
 */
#include "ui/common/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

QPalette paletteOf(const QWidget *widget)
{
    return widget ? widget->palette() : QApplication::palette();
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Multiplies rather than replaces: a text colour at alpha 0.5 gives a tertiary one at 0.15.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

}  // namespace

QFont Theme::font(qreal pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    const QString family = result.family();
    result.setFamilies({family, QStringLiteral("DejaVu Sans")});
    // Pixel sizes are whole numbers in QFont, so 12.5 becomes 13.
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QFont Theme::roundedFont(qreal pixelSize, QFont::Weight weight)
{
    return font(pixelSize, weight);
}

QColor Theme::primary(const QWidget *widget)
{
    return paletteOf(widget).color(QPalette::WindowText);
}

// The secondary and tertiary label colours are the primary one faded, as on the other desktop.
QColor Theme::secondary(const QWidget *widget)
{
    return withAlpha(primary(widget), 0.55);
}

QColor Theme::tertiary(const QWidget *widget)
{
    return withAlpha(primary(widget), 0.3);
}

QColor Theme::accent(const QWidget *widget)
{
    return paletteOf(widget).color(QPalette::Highlight);
}

QColor Theme::windowBackground(const QWidget *widget)
{
    return paletteOf(widget).color(QPalette::Window);
}

QColor Theme::controlBackground(const QWidget *widget)
{
    return paletteOf(widget).color(QPalette::Base);
}

QColor Theme::control(const QWidget *widget)
{
    return paletteOf(widget).color(QPalette::Button);
}

bool Theme::showsFocusRing(const QWidget *widget)
{
    // The widget must not be null here, unlike in the colour functions.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QLabel *Theme::plainLabel(const QFont &font, QWidget *parent, const QColor &color)
{
    auto *label = new QLabel(parent);
    // By default QLabel guesses the format and would render text that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color.isValid()) {
        // palette() gives a copy to work on, so the change takes effect only through setPalette().
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}
