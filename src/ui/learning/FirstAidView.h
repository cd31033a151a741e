#pragma once

#include "model/Shortcut.h"
#include "ui/learning/LearningIcons.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class AppModel;
class KeyCaps;
class QLabel;
class SymbolLabel;

/// The first-aid page: five typical mishaps, each with the built-in shortcuts that get the user
/// out of it, and a note on the startup and recovery key combinations. Reads the built-in library
/// only (custom shortcuts never appear) and changes with the UI language alone.
class FirstAidView : public QWidget
{
    Q_OBJECT

public:
    struct Situation
    {
        QString id;
        QString title;
        LearningIcons::AnySymbol symbol;
        QStringList items;
    };

    /// The model is kept for the window's sake; the page reads nothing of it.
    explicit FirstAidView(AppModel &model, QWidget *parent = nullptr);

    static QString pageTitle();

    /// The five situations, titled in the current UI language.
    static QList<Situation> groups();
    /// The built-in shortcuts of a situation in the current UI language, in library order.
    static QList<Shortcut> shortcuts(const Situation &situation);

    struct Tile
    {
        QWidget *widget = nullptr;
        QLabel *title = nullptr;
        KeyCaps *keys = nullptr;
        QLabel *detail = nullptr;
    };
    struct Card
    {
        QWidget *widget = nullptr;
        SymbolLabel *title = nullptr;
        QList<Tile> tiles;
    };
    const QList<Card> &cards() const { return m_cards; }
    QLabel *heading() const { return m_heading; }
    QLabel *intro() const { return m_intro; }
    SymbolLabel *recoveryTitle() const { return m_recoveryTitle; }
    /// The three notes of the startup-and-recovery card, top to bottom.
    const QList<QLabel *> &recoveryNotes() const { return m_recoveryNotes; }

private:
    void refresh();

    [[maybe_unused]] AppModel &m_model;
    QLabel *m_heading;
    QLabel *m_intro;
    QList<Card> m_cards;
    SymbolLabel *m_recoveryTitle;
    QList<QLabel *> m_recoveryNotes;
};
