#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

/// The fonts and colours every page shares. Sizes are logical pixels.
class Theme
{
public:
    /// The system sans at a pixel size, with DejaVu Sans behind it for the ⌘ ⌥ ⇧ ⌃ glyphs that the
    /// default sans lacks.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    /// The rounded design has no counterpart here; it is the same sans.
    static QFont roundedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

    static QFont caption() { return font(10); }
    static QFont headline() { return font(13, QFont::Bold); }
    static QFont body() { return font(13); }

    static QColor primary(const QWidget *widget);
    static QColor secondary(const QWidget *widget);
    static QColor tertiary(const QWidget *widget);
    static QColor accent(const QWidget *widget);
    static QColor windowBackground(const QWidget *widget);
    static QColor controlBackground(const QWidget *widget);
    static QColor control(const QWidget *widget);

    static QColor blue() { return QColor(0, 122, 255); }
    static QColor purple() { return QColor(175, 82, 222); }
    static QColor yellow() { return QColor(255, 204, 0); }
    static QColor orange() { return QColor(255, 149, 0); }
    static QColor red() { return QColor(255, 59, 48); }
    static QColor green() { return QColor(52, 199, 89); }

    /// Whether the widget should draw its focus ring: it has the focus, and the focus last moved by
    /// the keyboard in its window.
    static bool showsFocusRing(const QWidget *widget);

    /// A label for text from anywhere, shown as plain text in the font (and colour, when given).
    static QLabel *plainLabel(const QFont &font, QWidget *parent, const QColor &color = QColor());

    Theme() = delete;
};
