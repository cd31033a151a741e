#pragma once

#include <QList>
#include <QWidget>

class AppModel;
class PlainButton;
class ProminentButton;
class QLabel;
class QVBoxLayout;
class SymbolButton;
class TipRow;

/// The tray panel: the product and the active application, up to four tips for it, a button that
/// shows or hides the overlay, the hint about the hot key, "Open Library" and "Quit". 330 points
/// wide. Follows the model and the UI language live.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 330;

    explicit MenuBarView(AppModel &model, QWidget *parent = nullptr);

    QLabel *tipsForLabel() const { return m_tipsFor; }
    const QList<TipRow *> &tipRows() const { return m_tipRows; }
    SymbolButton *overlayButton() const { return m_overlayButton; }
    QLabel *hintLabel() const { return m_hint; }
    ProminentButton *openLibraryButton() const { return m_openLibrary; }
    PlainButton *quitButton() const { return m_quit; }

signals:
    /// The panel should close: each button asks this before its action.
    void dismissRequested();

private:
    void refreshTexts();
    void refreshTips();

    AppModel &m_model;
    QLabel *m_tipsFor;
    QVBoxLayout *m_tips;
    QList<TipRow *> m_tipRows;
    SymbolButton *m_overlayButton;
    QLabel *m_hint;
    ProminentButton *m_openLibrary;
    PlainButton *m_quit;
};
