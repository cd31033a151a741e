#pragma once

#include "model/Shortcut.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class KeyCaps;
class KeyCaptureView;
class KeyboardLayout;
class ProminentButton;
class QLabel;
class QProgressBar;
class SymbolLabel;

/// The practice page: one shortcut's title at a time, answered by pressing its keys in the
/// capture field. The first press is judged, counted in the score and recorded in the practice
/// statistics; a wrong one shows the right keys. A set has eight items; after the last it starts
/// over with a new draw and no points. Position and score live in the model, so they outlast the
/// page, while the set is drawn anew each time the page is shown.
class PracticeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSetSize = 8;
    /// Draws the items of a set; the page asks for kSetSize.
    using Draw = std::function<QList<Shortcut>(int count)>;

    /// Draws its sets with the model's weighted practice selection.
    PracticeView(AppModel &model, KeyboardLayout &layout, QWidget *parent = nullptr);
    PracticeView(AppModel &model, KeyboardLayout &layout, Draw draw, QWidget *parent = nullptr);

    /// The page's title in the current UI language, for the window that shows it.
    static QString pageTitle();

    const QList<Shortcut> &items() const { return m_items; }
    /// The keys of the last press in the field.
    const QStringList &captured() const { return m_captured; }
    /// None while the current item is unanswered.
    std::optional<bool> result() const { return m_result; }
    /// None when the set is empty.
    std::optional<Shortcut> current() const;

    QLabel *taskLabel() const { return m_taskLabel; }
    SymbolLabel *scoreLabel() const { return m_scoreLabel; }
    QProgressBar *progressBar() const { return m_progress; }
    QWidget *card() const { return m_card; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *promptLabel() const { return m_promptLabel; }
    KeyCaptureView *captureView() const { return m_capture; }
    QLabel *hintLabel() const { return m_hintLabel; }
    KeyCaps *capturedCaps() const { return m_capturedCaps; }
    SymbolLabel *resultLabel() const { return m_resultLabel; }
    KeyCaps *answerCaps() const { return m_answerCaps; }
    ProminentButton *nextButton() const { return m_nextButton; }
    QWidget *emptyState() const { return m_emptyState; }
    QLabel *emptyLabel() const { return m_emptyLabel; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void drawSet();
    void captureKeys(const QStringList &keys);
    void check(const QStringList &keys);
    void next();
    void refresh();

    AppModel &m_model;
    Draw m_draw;
    QList<Shortcut> m_items;
    QStringList m_captured;
    std::optional<bool> m_result;
    // A page hidden and shown again draws a new set.
    bool m_drawOnShow = false;

    QWidget *m_header;
    QLabel *m_taskLabel;
    SymbolLabel *m_scoreLabel;
    QProgressBar *m_progress;
    QWidget *m_card;
    QLabel *m_titleLabel;
    QLabel *m_promptLabel;
    KeyCaptureView *m_capture;
    QLabel *m_hintLabel;
    KeyCaps *m_capturedCaps;
    SymbolLabel *m_resultLabel;
    KeyCaps *m_answerCaps;
    ProminentButton *m_nextButton;
    QWidget *m_emptyState;
    QLabel *m_emptyLabel;
};
