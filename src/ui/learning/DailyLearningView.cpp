/*
 * Shows up to three shortcuts as cards and lets the user confirm them once per date. The
 * constructor builds a fixed set of cards; refresh() then fills them from trio(), hides those left
 * over and sets the button from the stored day. complete() writes the raised count and today's
 * date to the preferences and calls refresh(), which reads them back, so the page keeps no copy of
 * that state. The model's signal, a show and a window activation also lead to refresh(). Model,
 * preferences and clock are held by reference and must outlive the page.
 */
#include "ui/learning/DailyLearningView.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/Theme.h"
#include "ui/learning/PageScrollArea.h"
#include "ui/learning/SymbolLabel.h"
#include "ui/learning/WrappedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kPageSpacing = 22;
constexpr int kPagePadding = 22;
constexpr int kCardsSpacing = 14;
constexpr int kCardSpacing = 14;
constexpr int kCardPadding = 20;
constexpr int kCardMinHeight = 230;
constexpr qreal kTitleSize = 22;
// The large control size of the button.
constexpr int kLargeButtonHeight = 34;

// The symbol may come from either icon set: the first role uses the common icons, the other two
// the learning ones.
struct Role
{
    LearningIcons::AnySymbol symbol;
    QColor color;
};

// The look of the card at position i; positions past the last role keep its look.
Role roleAt(int i)
{
    switch (std::min(i, 2)) {
        case 0:
            return {Icons::Symbol::sparkles, Theme::blue()};
        case 1:
            return {LearningIcons::Symbol::macwindow, Theme::purple()};
        default:
            return {LearningIcons::Symbol::clockArrowCirclepath, Theme::orange()};
    }
}

// Positions match the order in which trio() lists its picks: the daily shortcut, the tip, the one
// to review. The active application's name is joined on at each call, so the text has to be set
// again when that changes.
QString roleText(int i, const QString &activeApp)
{
    const Localization &localization = Localization::shared();
    switch (std::min(i, 2)) {
        case 0:
            return localization.pick(QStringLiteral("Basic"), QStringLiteral("Základ"));
        case 1:
            return localization.pick(QStringLiteral("For "), QStringLiteral("Pro ")) + activeApp;
        default:
            return localization.pick(QStringLiteral("To review"), QStringLiteral("K zopakování"));
    }
}

// The array without the elements equal to an earlier one.
QList<Shortcut> uniqued(const QList<Shortcut> &shortcuts)
{
    QSet<Shortcut> seen;
    QList<Shortcut> result;
    for (const Shortcut &shortcut : shortcuts) {
        if (!seen.contains(shortcut)) {
            seen.insert(shortcut);
            result.append(shortcut);
        }
    }
    return result;
}

}  // namespace

DailyLearningView::DailyLearningView(AppModel &model, Preferences &preferences, Clock &clock, QWidget *parent)
    : QWidget(parent), m_model(model), m_preferences(preferences), m_clock(clock)
{
    QWidget *content = PageScrollArea::fill(this);

    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    page->setSpacing(kPageSpacing);

    m_header = new SymbolLabel(LearningIcons::Symbol::flameFill, Theme::font(10, QFont::Bold), content);
    m_header->setColor(Theme::orange());
    page->addWidget(m_header, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(kCardsSpacing);
    // All three cards are created whatever the model holds, and their texts are left to refresh().
    // The symbol and its colour are set here once, by position.
    for (int i = 0; i < kCardCount; ++i) {
        Card card;
        auto *surface = new GlassSurface(false, content);
        card.widget = surface;
        surface->setMinimumHeight(kCardMinHeight);
        surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *stack = new QVBoxLayout(surface);
        stack->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
        stack->setSpacing(kCardSpacing);
        // Paired with the equal stretch at the end of the stack, this centres the contents when
        // the card's minimum height leaves room to spare.
        stack->addStretch(1);
        const Role role = roleAt(i);
        card.symbol = new SymbolLabel(role.symbol, Theme::font(kTitleSize), surface);
        card.symbol->setColor(role.color);
        stack->addWidget(card.symbol, 0, Qt::AlignHCenter);
        card.role =
            new WrappedLabel(Theme::font(10, QFont::Bold), Qt::AlignHCenter, surface, Theme::secondary(this));
        stack->addWidget(card.role);
        card.title = new WrappedLabel(Theme::headline(), Qt::AlignHCenter, surface);
        stack->addWidget(card.title);
        card.keys = new KeyCaps({}, false, surface);
        stack->addWidget(card.keys, 0, Qt::AlignHCenter);
        card.detail = new WrappedLabel(Theme::caption(), Qt::AlignHCenter, surface, Theme::secondary(this));
        stack->addWidget(card.detail);
        stack->addStretch(1);
        // Equal stretch: each card takes its share of the row whatever its text.
        row->addWidget(surface, 1, Qt::AlignTop);
        m_cards.append(card);
    }
    page->addLayout(row);

    m_button = new ProminentButton(content);
    m_button->setFixedHeight(kLargeButtonHeight);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Return presses it as Space does.
    m_button->setAutoDefault(true);
    page->addWidget(m_button, 0, Qt::AlignHCenter);

    m_footnote = new WrappedLabel(Theme::caption(), Qt::AlignHCenter, content, Theme::tertiary(this));
    page->addWidget(m_footnote);
    page->addStretch(1);

    connect(m_button, &QAbstractButton::clicked, this, &DailyLearningView::complete);
    // Fires for every input of the trio, the UI language included.
    connect(&m_model, &AppModel::resultsChanged, this, &DailyLearningView::refresh);
    // Fills the page before it is first shown; all the widgets refresh() writes to must exist by
    // now.
    refresh();
}

QString DailyLearningView::pageTitle()
{
    return tr2(QStringLiteral("Today's Lesson"), QStringLiteral("Dnešní výuka"));
}

// Picks the tip first, because the review pick must skip both it and the daily shortcut. Where no
// candidate is left, a position counted on from the daily shortcut stands in, and the duplicates
// this can produce are dropped at the end.
QList<Shortcut> DailyLearningView::trio(const QList<Shortcut> &all, const Shortcut &daily,
                                        const QString &activeApp, const QHash<QString, qint64> &usageCounts)
{
    const qsizetype count = all.size();
    if (count == 0)
        return {};
    // indexOf() gives -1 when the daily shortcut isn't in the list; counting then starts from the
    // first entry.
    const qsizetype base = std::max<qsizetype>(0, all.indexOf(daily));

    // Points into the caller's list, which stays unchanged until the picks are copied out at the
    // return.
    const Shortcut *tip = nullptr;
    for (const Shortcut &shortcut : all) {
        if (shortcut.id() != daily.id() && shortcut.apps().contains(activeApp)) {
            tip = &shortcut;
            break;
        }
    }
    if (!tip)
        tip = &all[(base + 1) % count];

    const Shortcut *review = nullptr;
    qint64 best = 0;
    for (const Shortcut &shortcut : all) {
        if (shortcut.id() == daily.id() || shortcut.id() == tip->id())
            continue;
        const qint64 uses = usageCounts.value(shortcut.id(), 0);
        // The first candidate is taken even with no uses, so an empty usage table still gives a
        // review pick. After that only a strictly higher count replaces it: counts of 0, 3 and 3
        // end on the second candidate.
        if (!review || uses > best) {
            review = &shortcut;
            best = uses;
        }
    }
    if (!review)
        review = &all[(base + 2) % count];
    return uniqued({daily, *tip, *review});
}

QList<Shortcut> DailyLearningView::trio() const
{
    return trio(m_model.allShortcuts(), m_model.dailyShortcut(), m_model.activeApp(), m_model.usageCounts());
}

qint64 DailyLearningView::streak() const
{
    return m_preferences.integerForKey(QString::fromLatin1(kStreakKey)).value_or(1);
}

QString DailyLearningView::lastLearnedDay() const
{
    return m_preferences.stringForKey(QString::fromLatin1(kLastLearnedDayKey)).value_or(QString());
}

QString DailyLearningView::today() const
{
    const QDate date = m_clock.today();
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Raises the count at most once per date. With nothing stored, streak() gives 1, so the first
// confirmation stores 2. The count goes up by one however many days lie between two confirmations.
void DailyLearningView::complete()
{
    const QString day = today();
    // Without a valid date nothing is written, and a second call on the same date leaves the count
    // alone whatever state the button is in.
    if (day.isEmpty() || lastLearnedDay() == day)
        return;
    const qint64 days = streak();
    // Saturates rather than wrapping to a negative count.
    const qint64 raised = days == std::numeric_limits<qint64>::max() ? days : days + 1;
    m_preferences.setObject(QString::fromLatin1(kStreakKey), raised);
    m_preferences.setObject(QString::fromLatin1(kLastLearnedDayKey), day);
    // Comes after both writes, because refresh() takes the count and the day from the preferences.
    refresh();
}

bool DailyLearningView::event(QEvent *event)
{
    // The date is read again whenever the user may be back on another day.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        refresh();
    // The event still goes to the base class, which does the normal handling of shows and
    // activations.
    return QWidget::event(event);
}

void DailyLearningView::refresh()
{
    const Localization &localization = Localization::shared();
    const QString days = QString::number(streak());
    m_header->setText(
        localization.pick(QStringLiteral("TODAY'S TRIO  •  ") + days + QStringLiteral("-day streak"),
                          QStringLiteral("DNEŠNÍ TROJICE  •  ") + days + QStringLiteral(" dní v řadě")));

    const QList<Shortcut> shortcuts = trio();
    for (int i = 0; i < m_cards.size(); ++i) {
        Card &card = m_cards[i];
        // A hidden card takes no room in the row, so with two shortcuts the two cards share the
        // full width.
        card.widget->setVisible(i < shortcuts.size());
        if (i >= shortcuts.size())
            continue;
        const Shortcut &shortcut = shortcuts[i];
        card.role->setText(roleText(i, m_model.activeApp()));
        card.title->setText(shortcut.title());
        card.keys->setKeys(shortcut.keys());
        card.detail->setText(shortcut.detail());
    }

    const QString day = today();
    // The stored day is compared as text. Once the date moves on the two differ, and the next
    // refresh enables the button again.
    const bool done = lastLearnedDay() == day;
    m_button->setEnabled(!done);
    m_button->setLabel(
        done ? localization.pick(QStringLiteral("Done for today ✓"), QStringLiteral("Dnes splněno ✓"))
             : localization.pick(QStringLiteral("I've got this trio"), QStringLiteral("Trojici umím")));
    m_footnote->setText(localization.pick(
        QStringLiteral("One basic, one tip for your active app, and one shortcut based on your own usage."),
        QStringLiteral(
            "Jeden základ, jeden tip pro aktivní aplikaci a jedna zkratka podle vašeho používání.")));
}
