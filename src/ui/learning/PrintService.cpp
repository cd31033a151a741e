#include "ui/learning/PrintService.h"

#include "model/Localization.h"
#include "platform/FileDialogs.h"
#include "platform/SafeFile.h"
#include "ui/learning/PrintableCheatSheetView.h"

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr int kPointsPerInch = 72;

// The printer keeps the user's choices from one print to the next while the application runs,
// as a shared print setup does. Made on first use and kept to the end of the process.
QPrinter &sharedPrinter()
{
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

}  // namespace

std::optional<QByteArray> PrintService::makePDF(const QList<Shortcut> &shortcuts, CheatSheetSize size)
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QPdfWriter writer(&buffer);
    // One unit a point, so that the page and everything on it are measured as the sheet is.
    writer.setResolution(kPointsPerInch);
    writer.setCreator(QStringLiteral("Kavrino"));

    // Laid out first; the page is then opened at the size of what it holds.
    PrintableCheatSheetView view(shortcuts, size);
    const QSizeF sheet = view.sheetSize(writer);
    if (!(sheet.width() > 0 && sheet.height() > 0))
        return std::nullopt;
    const QPageSize pageSize(sheet, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF())))
        return std::nullopt;

    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    view.paint(painter);
    if (!painter.end())
        return std::nullopt;
    buffer.close();
    if (buffer.data().isEmpty())
        return std::nullopt;
    return buffer.data();
}

PrintService::Placement PrintService::placement(QSizeF sheet, QSizeF paper)
{
    if (sheet.isEmpty() || paper.isEmpty())
        return {};
    const qreal upright = std::min({1.0, paper.width() / sheet.width(), paper.height() / sheet.height()});
    const qreal turned = std::min({1.0, paper.width() / sheet.height(), paper.height() / sheet.width()});
    if (turned > upright)
        return {turned, true};
    return {upright, false};
}

void PrintService::print(const QList<Shortcut> &shortcuts, CheatSheetSize size, const PrintDialog &dialog)
{
    // The toolkit cannot print PDF bytes, and a picture of them would lose the vectors: the same
    // routine paints the sheet onto the printer instead, but only when the PDF could be made.
    if (!makePDF(shortcuts, size))
        return;
    QPrinter &printer = sharedPrinter();
    if (!dialog || !dialog(printer))
        return;

    QPainter painter;
    if (!painter.begin(&printer))
        return;
    PrintableCheatSheetView view(shortcuts, size);
    const QSizeF sheet = view.sheetSize(printer);
    const QRectF paper = printer.pageRect(QPrinter::Point);
    const Placement place = placement(sheet, paper.size());
    const QSizeF placed = (place.rotated ? sheet.transposed() : sheet) * place.scale;

    // The painter starts at the paint rectangle's corner in device pixels; from there on, points.
    const qreal pixelsPerPoint = printer.resolution() / qreal(kPointsPerInch);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    painter.translate((paper.width() - placed.width()) / 2, (paper.height() - placed.height()) / 2);
    if (place.rotated) {
        painter.translate(placed.width(), 0);
        painter.rotate(90);
    }
    painter.scale(place.scale, place.scale);
    view.paint(painter);
    painter.end();
}

void PrintService::exportPDF(const QList<Shortcut> &shortcuts, CheatSheetSize size, FileDialogs &dialogs)
{
    const std::optional<QByteArray> pdf = makePDF(shortcuts, size);
    if (!pdf)
        return;
    const FileDialogs::FileType type{QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), true};
    const std::optional<QString> path = dialogs.saveFileName(
        tr2(QStringLiteral("Save as PDF"), QStringLiteral("Uložit jako PDF")),
        QStringLiteral("Kavrino-") + CheatSheetSizes::rawValue(size) + QStringLiteral(".pdf"), type);
    if (!path || path->isEmpty())
        return;
    // Written beside and moved into place only once whole: a full disk or a place that can't be
    // written leaves an old file of that name as it was. The failure itself stays silent.
    SafeFile::writeAtomically(*path, *pdf);
}

bool PrintService::runPrintDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
