#pragma once

#include "model/Shortcut.h"

#include <QHash>
#include <QList>
#include <QWidget>

class AppModel;
class Clock;
class KeyCaps;
class Preferences;
class ProminentButton;
class QLabel;
class SymbolLabel;

/// The daily page: three shortcuts to learn today (the shortcut of the day, a tip for the active
/// application, one to review from the user's own mouse habits), the streak of days on which the
/// user confirmed the trio, and the button that confirms it once a day. The trio follows the model
/// live; the streak and the day of the last confirmation are this page's own preferences.
class DailyLearningView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kStreakKey = "learningStreak";
    static constexpr const char *kLastLearnedDayKey = "lastLearnedDay";
    static constexpr int kCardCount = 3;

    /// clock gives today's local date, the calendar of the shortcut of the day.
    DailyLearningView(AppModel &model, Preferences &preferences, Clock &clock, QWidget *parent = nullptr);

    static QString pageTitle();

    /// The trio from its inputs: the shortcut of the day, the first other shortcut that lists the
    /// active application (else the one after the shortcut of the day), and the most used of the
    /// rest (ties to the earlier); equal records appear once. Empty for an empty library.
    static QList<Shortcut> trio(const QList<Shortcut> &all, const Shortcut &daily, const QString &activeApp,
                                const QHash<QString, qint64> &usageCounts);
    /// The trio of the model as it is now.
    QList<Shortcut> trio() const;

    /// Days confirmed plus the starting one; 1 while nothing (or no integer) is stored.
    qint64 streak() const;
    QString lastLearnedDay() const;
    /// The local date as YYYY-MM-DD; empty when the clock can't tell it.
    QString today() const;

    struct Card
    {
        QWidget *widget = nullptr;
        SymbolLabel *symbol = nullptr;
        QLabel *role = nullptr;
        QLabel *title = nullptr;
        KeyCaps *keys = nullptr;
        QLabel *detail = nullptr;
    };
    const QList<Card> &cards() const { return m_cards; }
    SymbolLabel *headerLabel() const { return m_header; }
    ProminentButton *button() const { return m_button; }
    QLabel *footnote() const { return m_footnote; }

protected:
    bool event(QEvent *event) override;

private:
    void complete();
    void refresh();

    AppModel &m_model;
    Preferences &m_preferences;
    Clock &m_clock;
    SymbolLabel *m_header;
    QList<Card> m_cards;
    ProminentButton *m_button;
    QLabel *m_footnote;
};
