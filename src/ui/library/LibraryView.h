#pragma once

#include <QWidget>

class AppModel;
class ModifierFilterBar;
class QLabel;
class ShortcutGrid;

/// The library page: the modifier filter bar, the last import's message, and the grid of the
/// filtered shortcuts or, when none passes, an empty state. Follows the model live.
class LibraryView : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryView(AppModel &model, QWidget *parent = nullptr);

    ModifierFilterBar *filterBar() const { return m_filterBar; }
    ShortcutGrid *grid() const { return m_grid; }
    QWidget *importMessageRow() const { return m_importRow; }
    QLabel *importMessageLabel() const { return m_importLabel; }
    QWidget *emptyState() const { return m_emptyState; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    QLabel *emptyDescription() const { return m_emptyDescription; }

private:
    void refreshResults();
    void refreshImportMessage();
    void retranslate();

    AppModel &m_model;
    ModifierFilterBar *m_filterBar;
    QWidget *m_importRow;
    QLabel *m_importLabel;
    QWidget *m_emptyState;
    QLabel *m_emptyTitle;
    QLabel *m_emptyDescription;
    ShortcutGrid *m_grid;
};
