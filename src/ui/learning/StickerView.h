#pragma once

#include "model/Shortcut.h"
#include "ui/learning/PrintService.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;
class BorderedButton;
class CheatSheetExportSheet;
class FileDialogs;
class QLabel;
class QScrollArea;
class StickerGrid;

/// The cheat sheet page: 24 essential built-in shortcuts as a grid of compact cards, and the
/// "Print / PDF" button that presents the export sheet. Reads the built-in library only, so custom
/// shortcuts never appear; follows the UI language live.
class StickerView : public QWidget
{
    Q_OBJECT

public:
    /// Shows a sheet window-modally over the window the page stands in. The sheet deletes itself
    /// once it has closed.
    using SheetPresenter = std::function<void(CheatSheetExportSheet &sheet)>;

    /// The model is the page's by the window's contract; the page itself does not read it.
    StickerView(AppModel &model, FileDialogs &fileDialogs, QWidget *parent = nullptr);
    ~StickerView() override;

    /// The essentials: the built-in shortcuts with one of the 24 ids, in library order, in the
    /// current UI language.
    static QList<Shortcut> sticker();

    /// How the export sheet is shown; until one is set, it opens window-modally over this page's
    /// window.
    void setSheetPresenter(SheetPresenter presenter);
    /// The dialog each export sheet prints with; the toolkit's print dialog unless set.
    void setPrintDialog(PrintService::PrintDialog dialog);

    /// True while the export sheet is presented.
    bool showExport() const;
    /// The sheet presented now, or null.
    CheatSheetExportSheet *exportSheet() const;

    BorderedButton *exportButton() const { return m_exportButton; }
    StickerGrid *grid() const { return m_grid; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    /// Presents a new export sheet, at A4, for the essentials as they read now.
    void openExportSheet();

signals:
    void showExportChanged(bool showExport);

private:
    void retranslate();

    FileDialogs &m_fileDialogs;
    SheetPresenter m_presenter;
    PrintService::PrintDialog m_printDialog;
    QPointer<CheatSheetExportSheet> m_sheet;
    QScrollArea *m_scrollArea;
    QLabel *m_title;
    QLabel *m_subtitle;
    BorderedButton *m_exportButton;
    StickerGrid *m_grid;
};
