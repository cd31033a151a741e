#pragma once

#include "model/Shortcut.h"
#include "ui/learning/CheatSheetSize.h"
#include "ui/learning/PrintService.h"

#include <QDialog>
#include <QList>

class BorderedButton;
class FileDialogs;
class ProminentButton;
class QLabel;
class SizeOptionCard;

/// The export sheet of the cheat sheet page, window-modal over the window it is given: a card per
/// format, the chosen format's detail line, and Cancel, Print… and Save PDF…. Starts at A4; made
/// afresh for each presentation. Print… and Save PDF… close it once their dialog is done,
/// whatever its outcome.
class CheatSheetExportSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 440;

    /// shortcuts go unchanged to the output for every format.
    CheatSheetExportSheet(QList<Shortcut> shortcuts, FileDialogs &fileDialogs, QWidget *parent = nullptr);
    ~CheatSheetExportSheet() override;

    /// The dialog Print… asks how to print with; the toolkit's print dialog unless set.
    void setPrintDialog(PrintService::PrintDialog dialog);

    const QList<Shortcut> &shortcuts() const { return m_shortcuts; }
    CheatSheetSize size() const { return m_size; }
    void setSize(CheatSheetSize size);

    const QList<SizeOptionCard *> &cards() const { return m_cards; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *detailLabel() const { return m_detail; }
    BorderedButton *cancelButton() const { return m_cancel; }
    BorderedButton *printButton() const { return m_print; }
    ProminentButton *saveButton() const { return m_save; }

private:
    void retranslate();
    void printSheet();
    void savePDF();

    QList<Shortcut> m_shortcuts;
    FileDialogs &m_fileDialogs;
    PrintService::PrintDialog m_printDialog;
    CheatSheetSize m_size = CheatSheetSize::a4;
    QLabel *m_title;
    QLabel *m_caption;
    QList<SizeOptionCard *> m_cards;
    QLabel *m_detail;
    BorderedButton *m_cancel;
    BorderedButton *m_print;
    ProminentButton *m_save;
};
