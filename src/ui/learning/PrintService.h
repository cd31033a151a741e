#pragma once

#include "model/Shortcut.h"
#include "ui/learning/CheatSheetSize.h"

#include <QByteArray>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class FileDialogs;
class QPrinter;

/// The cheat sheet as a one-page PDF, printed or saved. Main thread; every failure is silent: no
/// dialog, no print or no file.
class PrintService
{
public:
    /// Asks how to print on printer and sets it up; true when the user chose to print. Modal.
    using PrintDialog = std::function<bool(QPrinter &printer)>;

    /// How the sheet goes onto the printer's paint rectangle: reduced to fit, never enlarged, and
    /// turned a quarter when that lets it be larger.
    struct Placement
    {
        qreal scale = 1;
        bool rotated = false;
    };

    PrintService() = delete;

    /// A one-page PDF of the sheet at its exact size in points (the wallet card 243 × 153, the pages
    /// 595 or 612 wide and as tall as their content), text kept as text with the fonts embedded;
    /// none when it cannot be made.
    static std::optional<QByteArray> makePDF(const QList<Shortcut> &shortcuts, CheatSheetSize size);

    /// Shows the print dialog, then prints the sheet scaled to fit the paper. Nothing happens when
    /// no PDF of it could be made; returns when the dialog and the printing are done.
    static void print(const QList<Shortcut> &shortcuts, CheatSheetSize size,
                      const PrintDialog &dialog = runPrintDialog);

    /// Asks for a file with a save dialog ("Kavrino-" + the size's raw value + ".pdf", PDF only) and
    /// writes the PDF there whole or not at all. Nothing is asked when no PDF could be made.
    static void exportPDF(const QList<Shortcut> &shortcuts, CheatSheetSize size, FileDialogs &dialogs);

    /// The toolkit's print dialog over the active window.
    static bool runPrintDialog(QPrinter &printer);

    /// Where a sheet of `sheet` points goes in a paint rectangle of `paper` points.
    static Placement placement(QSizeF sheet, QSizeF paper);
};
