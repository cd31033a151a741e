#pragma once

#include "model/Shortcut.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppModel;
class KeyCapButton;
class ModifierFilterBar;
class QLabel;
class ShortcutCard;

/// The visual keyboard page: 49 keys in four rows; a click on a key lists the shortcuts that use
/// it as cards (the first 12), and with a modifier filter set the keys the filtered shortcuts use
/// light up green. Works on the model's filtered list, so the filters and the search apply.
class VisualKeyboardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCards = 12;
    static constexpr int kMinColumnWidth = 240;
    static constexpr int kGridSpacing = 12;

    explicit VisualKeyboardView(AppModel &model, QWidget *parent = nullptr);
    ~VisualKeyboardView() override;

    static QString pageTitle();
    /// The key tokens, row by row.
    static const QList<QStringList> &rows();

    const std::optional<QString> &selectedKey() const { return m_selectedKey; }
    /// The filtered shortcuts, or those of them whose keys hold the selected key.
    QList<Shortcut> matches() const;
    /// Whether some filtered shortcut uses the token; never while no modifier filter is set.
    bool isAvailable(const QString &token) const;

    /// Every cap, row by row, left to right.
    const QList<KeyCapButton *> &caps() const { return m_caps; }
    ModifierFilterBar *filterBar() const { return m_filterBar; }
    /// The cards shown, in order.
    QList<ShortcutCard *> cards() const;
    QLabel *intro() const { return m_intro; }
    /// The grid of cards.
    QWidget *grid() const;

private:
    class CardGrid;

    void select(const QString &token);
    void toggleFavorite(qsizetype index);
    void refresh();

    AppModel &m_model;
    std::optional<QString> m_selectedKey;
    QLabel *m_intro;
    QWidget *m_keyboard;
    QList<KeyCapButton *> m_caps;
    ModifierFilterBar *m_filterBar;
    CardGrid *m_grid;
};
