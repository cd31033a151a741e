#pragma once

#include "model/Shortcut.h"
#include "ui/common/Icons.h"
#include "ui/learning/CheatSheetSize.h"
#include "ui/learning/PrintKeyCaps.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>

class QPaintDevice;
class QPainter;

/// The printed cheat sheet, black on white whatever the application's palette: a wallet card of
/// six essentials, or an A4 or US Letter page of the shortcuts given, as tall as its content.
/// One routine paints it onto any painter (PDF writer, printer, image), in vectors and text.
class PrintableCheatSheetView
{
public:
    PrintableCheatSheetView(QList<Shortcut> shortcuts, CheatSheetSize size);

    /// What the pages show, in this order; the wallet card does not read it.
    const QList<Shortcut> &shortcuts() const { return m_shortcuts; }
    CheatSheetSize size() const { return m_size; }

    /// The sheet in points, laid out with the fonts of device: the wallet card's fixed frame, or the
    /// page's width by the height of its content, rounded up to a whole point.
    QSizeF sheetSize(const QPaintDevice &device);
    /// Paints the sheet with its top left corner at (0, 0), where one unit of the painter is a point.
    /// The texts and entries are those of the UI language at the moment of laying out.
    void paint(QPainter &painter);

    /// The system sans (DejaVu Sans behind it for ⌘ ⌥ ⇧ ⌃) at size points, unhinted, for a painter on
    /// device whose unit is a point.
    static QFont paperFont(qreal size, QFont::Weight weight, const QPaintDevice &device);

    /// The wallet card's entries: for each of its six ids in order, the first built-in shortcut with
    /// that id in the current language. Never a custom shortcut.
    static QList<Shortcut> walletEntries();

private:
    struct Item
    {
        enum class Kind { fill, outline, text, symbol, caps };
        Kind kind = Kind::fill;
        QRectF rect;
        QColor color;
        qreal radius = 0;
        QString text;
        QFont font;
        int flags = 0;
        Icons::Symbol symbol = Icons::Symbol::commandSquareFill;
        PrintKeyCaps caps;
    };

    /// Items relative to the cell's top left corner.
    struct Cell
    {
        QList<Item> items;
        qreal height = 0;
    };

    void layOut(const QPaintDevice &device);
    /// Adds the header and the rule; gives the top of the grid.
    qreal addHeading(qreal width, const QPaintDevice &device);
    static Item textItem(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                         int flags);
    static Cell walletCell(const Shortcut &entry, qreal width, const QPaintDevice &device);
    static Cell pageCell(const Shortcut &shortcut, qreal width, const QPaintDevice &device);

    QList<Shortcut> m_shortcuts;
    CheatSheetSize m_size;
    int m_laidOutDpi = 0;
    QSizeF m_sheetSize;
    QList<Item> m_items;
};
