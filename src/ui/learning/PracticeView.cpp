/*
 * Runs the practice round: a set of shortcuts is drawn, the user presses keys for one at a time,
 * and the first answer is judged. The items, the pressed keys and the verdict live in this view,
 * while the index and score live in the model. Key presses arrive from the capture field in
 * captureKeys, which has check judge them; next then moves on or starts a new round. These steps
 * only change state, and refresh alone carries it to the widgets, also when the model's index or
 * score or the language changes. State therefore has to be up to date before a model setter is
 * called, because its signal can run refresh at once.
 */
#include "ui/learning/PracticeView.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"
#include "ui/learning/FaintPanel.h"
#include "ui/learning/KeyCaptureView.h"
#include "ui/learning/SymbolLabel.h"
#include "ui/learning/WrappedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kPageSpacing = 22;
constexpr int kPagePadding = 22;
constexpr int kHeaderMaxWidth = 620;
constexpr int kCardSpacing = 20;
constexpr int kCardPadding = 30;
constexpr int kSymbolSize = 38;
constexpr QSize kFieldSize(440, 72);
constexpr qreal kFieldRadius = 12;
constexpr qreal kTitle2Size = 17;

// The field's face: a faint rounded rectangle behind the capture view, and over it the hint or the
// keys just pressed, which let every click through to the capture view.
class CaptureField : public FaintPanel
{
public:
    // Takes over both widgets as children. The size is fixed first so that rect() already measures
    // 440 × 72 when the children get their geometry; as it never changes, no resize handling is
    // needed. The overlay has to stay on top to be seen, and ignores the mouse so that a click
    // still gives the capture view the focus.
    CaptureField(KeyCaptureView *capture, QWidget *overlay, QWidget *parent)
        : FaintPanel(kFieldRadius, parent), m_capture(capture), m_overlay(overlay)
    {
        setFixedSize(kFieldSize);
        m_capture->setParent(this);
        m_overlay->setParent(this);
        m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_overlay->raise();
        m_capture->setGeometry(rect());
        m_overlay->setGeometry(rect());
    }

private:
    KeyCaptureView *m_capture;
    QWidget *m_overlay;
};

}  // namespace

// Draws its sets from the model's weighted selection. The lambda holds a reference, so the model
// must outlive the view.
PracticeView::PracticeView(AppModel &model, KeyboardLayout &layout, QWidget *parent)
    : PracticeView(
          model, layout, [&model](int count) { return model.weightedPracticeItems(count); }, parent)
{}

// Takes the source of the sets as a function, so another one can stand in for the model's
// selection. Members are initialised in the order of their declaration, so m_header, m_card and
// m_emptyState must be declared before the labels that take them as parent. The capture view
// starts without a parent and gets one from CaptureField below.
PracticeView::PracticeView(AppModel &model, KeyboardLayout &layout, Draw draw, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_draw(std::move(draw)),
      m_header(new QWidget(this)),
      m_taskLabel(Theme::plainLabel(Theme::font(10, QFont::Bold), m_header)),
      m_scoreLabel(new SymbolLabel(LearningIcons::Symbol::trophyFill, Theme::font(13), m_header)),
      m_progress(new QProgressBar(this)),
      m_card(new GlassSurface(false, this)),
      m_titleLabel(new WrappedLabel(Theme::font(kTitle2Size, QFont::Bold), Qt::AlignHCenter, m_card)),
      m_promptLabel(new WrappedLabel(Theme::body(), Qt::AlignHCenter, m_card, Theme::secondary(this))),
      m_capture(new KeyCaptureView(layout, [this](const QStringList &keys) { captureKeys(keys); })),
      m_hintLabel(nullptr),
      m_capturedCaps(nullptr),
      m_resultLabel(new SymbolLabel(Icons::Symbol::checkmarkCircleFill, Theme::body(), m_card)),
      m_answerCaps(new KeyCaps({}, false, m_card)),
      m_nextButton(new ProminentButton(m_card)),
      m_emptyState(new QWidget(this)),
      m_emptyLabel(new WrappedLabel(Theme::body(), Qt::AlignHCenter, m_emptyState, Theme::secondary(this)))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    page->setSpacing(kPageSpacing);

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_taskLabel);
    header->addStretch(1);
    m_scoreLabel->setColor(Theme::yellow());
    header->addWidget(m_scoreLabel);
    m_header->setMaximumWidth(kHeaderMaxWidth);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without an alignment it grows up to its maximum width and stands centred.
    page->addWidget(m_header);

    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(kHeaderMaxWidth);
    m_progress->setFixedHeight(6);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    page->addWidget(m_progress);

    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    card->setSpacing(kCardSpacing);
    auto *symbol = new SymbolView(Icons::Symbol::keyboardBadgeEllipsis, kSymbolSize, m_card);
    symbol->setColor(Theme::blue());
    card->addWidget(symbol, 0, Qt::AlignHCenter);
    card->addWidget(m_titleLabel);
    card->addWidget(m_promptLabel);

    // The hint and the pressed keys share this layer; refresh shows one and hides the other, so
    // the visible one stands in the centre.
    auto *overlay = new QWidget;
    auto *overlayLayout = new QHBoxLayout(overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    m_hintLabel = Theme::plainLabel(Theme::body(), overlay, Theme::tertiary(this));
    m_capturedCaps = new KeyCaps({}, false, overlay);
    overlayLayout->addWidget(m_hintLabel, 0, Qt::AlignCenter);
    overlayLayout->addWidget(m_capturedCaps, 0, Qt::AlignCenter);
    card->addWidget(new CaptureField(m_capture, overlay, m_card), 0, Qt::AlignHCenter);

    card->addWidget(m_resultLabel, 0, Qt::AlignHCenter);
    card->addWidget(m_answerCaps, 0, Qt::AlignHCenter);
    // Every key goes to the field, so the button is for the pointer and never takes the focus.
    m_nextButton->setFocusPolicy(Qt::NoFocus);
    m_nextButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    card->addWidget(m_nextButton, 0, Qt::AlignHCenter);
    m_card->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // Centred by stretches rather than an alignment, so that a wrapped title gets its height for
    // the width the card really has.
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(m_card);
    cardRow->addStretch(1);
    page->addLayout(cardRow);

    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(12);
    empty->addWidget(new SymbolView(Icons::Symbol::keyboardBadgeEllipsis, kSymbolSize, m_emptyState), 0,
                     Qt::AlignHCenter);
    empty->addWidget(m_emptyLabel);
    // The whole width: its text is centred and wraps only where the page is narrow.
    page->addWidget(m_emptyState);
    page->addStretch(1);

    connect(m_nextButton, &QAbstractButton::clicked, this, &PracticeView::next);
    connect(&m_model, &AppModel::practiceIndexChanged, this, &PracticeView::refresh);
    connect(&m_model, &AppModel::practiceScoreChanged, this, &PracticeView::refresh);
    connect(&Localization::shared(), &Localization::languageChanged, this, &PracticeView::refresh);
    // Has to come last: it ends in refresh, which uses the widgets built above, including
    // m_hintLabel and m_capturedCaps, which are null until then.
    drawSet();
}

QString PracticeView::pageTitle()
{
    return tr2(QStringLiteral("Practice"), QStringLiteral("Procvičování"));
}

// Returns the item the index points to, or none for an empty set, which also keeps the modulo from
// dividing by zero. With 5 items, index 7 gives the item at position 2.
std::optional<Shortcut> PracticeView::current() const
{
    if (m_items.isEmpty())
        return std::nullopt;
    // The index is never negative; a set smaller than the index wraps around.
    return m_items.at(m_model.practiceIndex() % m_items.size());
}

void PracticeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They keep the current set; only a return to the page after hideEvent set the flag
    // draws a new one.
    if (!event->spontaneous() && m_drawOnShow) {
        m_drawOnShow = false;
        drawSet();
    }
}

void PracticeView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_drawOnShow = true;
}

// Replaces the set and forgets the last answer, which belonged to an old item. Without a draw
// function the set is empty and refresh shows the empty state. Index and score are left alone;
// next resets them itself before it calls this.
void PracticeView::drawSet()
{
    m_items = m_draw ? m_draw(kSetSize) : QList<Shortcut>();
    m_captured.clear();
    m_result.reset();
    refresh();
}

// Called for each press the field reports. A modifier pressed alone is dropped by KeyCaptureView,
// so building up ⌘⇧Z costs no attempt. The keys are stored before check, whose score change can
// already trigger a refresh. Presses after the verdict still replace the keys shown but are not
// judged again.
void PracticeView::captureKeys(const QStringList &keys)
{
    m_captured = keys;
    check(keys);
    refresh();
}

void PracticeView::check(const QStringList &keys)
{
    const std::optional<Shortcut> item = current();
    // Only the first answer to an item counts; without this, further presses could add points or
    // record more results for the same item.
    if (m_result || !item)
        return;
    // Order and repetitions don't count: ⇧⌘Z answers ⌘⇧Z.
    const QStringList answer = normalizedText(keys);
    const bool right = QSet<QString>(answer.begin(), answer.end()) ==
                       QSet<QString>(item->keys().begin(), item->keys().end());
    // Stored before the score changes, so that a refresh set off by the score signal already finds
    // the verdict.
    m_result = right;
    if (right)
        m_model.setPracticeScore(m_model.practiceScore() + 1);
    m_model.recordPracticeResult(item->id(), right);
}

void PracticeView::next()
{
    // An unanswered item can't be skipped. An empty set never gets past this line either, since
    // check sets no verdict without an item.
    if (!m_result)
        return;
    // Cleared before the index moves, or the refresh set off by the index signal would show the
    // old verdict against the next item.
    m_captured.clear();
    m_result.reset();
    // The index counts from zero: with 10 items, index 8 moves on to 9, and index 9 starts a new
    // round with a score of zero and a fresh set.
    if (m_model.practiceIndex() + 1 != m_items.size()) {
        m_model.setPracticeIndex(m_model.practiceIndex() + 1);
    } else {
        m_model.setPracticeIndex(0);
        m_model.setPracticeScore(0);
        drawSet();
    }
    refresh();
}

// Rebuilds texts and visibility from the current state alone, so it can be called at any time and
// as often as needed.
void PracticeView::refresh()
{
    const Localization &localization = Localization::shared();
    const std::optional<Shortcut> item = current();
    const bool empty = !item.has_value();
    m_header->setVisible(!empty);
    m_progress->setVisible(!empty);
    m_card->setVisible(!empty);
    m_emptyState->setVisible(empty);
    m_emptyLabel->setText(localization.pick(QStringLiteral("No shortcuts to practise right now."),
                                            QStringLiteral("Teď tu nejsou žádné zkratky k procvičení.")));
    // The item is dereferenced below, so an empty set must stop here. The card's old texts remain
    // but are hidden.
    if (empty)
        return;

    const int index = m_model.practiceIndex();
    const int count = int(m_items.size());
    const QString position = QString::number(index + 1) + QStringLiteral(" / ") + QString::number(count);
    m_taskLabel->setText(localization.pick(QStringLiteral("Task "), QStringLiteral("Úkol ")) + position);
    const QString score = QString::number(m_model.practiceScore());
    m_scoreLabel->setText(score + localization.pick(QStringLiteral(" points"), QStringLiteral(" bodů")));
    m_progress->setRange(0, count);
    // The bar counts the tasks before this one: the first of 10 shows 0, the last 9. The value is
    // clamped because QProgressBar ignores one outside its range.
    m_progress->setValue(qBound(0, index, count));

    m_titleLabel->setText(item->title());
    m_promptLabel->setText(localization.pick(QStringLiteral("Press the matching key combination"),
                                             QStringLiteral("Stiskněte odpovídající kombinaci kláves")));
    const QString hint = localization.pick(QStringLiteral("Click here and press the shortcut"),
                                           QStringLiteral("Klikněte sem a stiskněte zkratku"));
    m_hintLabel->setText(hint);
    m_capture->setAccessibleName(hint);
    m_hintLabel->setVisible(m_captured.isEmpty());
    m_capturedCaps->setKeys(m_captured);
    m_capturedCaps->setVisible(!m_captured.isEmpty());

    const bool judged = m_result.has_value();
    const bool right = judged && *m_result;
    m_resultLabel->setVisible(judged);
    // The right keys appear only after a wrong answer; after a right one the field already shows
    // them.
    m_answerCaps->setVisible(judged && !right);
    m_nextButton->setVisible(judged);
    if (!judged)
        return;
    m_resultLabel->setSymbol(right ? Icons::Symbol::checkmarkCircleFill : Icons::Symbol::xmarkCircleFill);
    m_resultLabel->setColor(right ? Theme::green() : Theme::red());
    m_resultLabel->setText(
        right ? localization.pick(QStringLiteral("Correct"), QStringLiteral("Správně"))
              : localization.pick(QStringLiteral("Try to remember the correct combination"),
                                  QStringLiteral("Zkuste si zapamatovat správnou kombinaci")));
    m_answerCaps->setKeys(item->keys());
    // Uses the same test as next, so that the label announces what a click will do; change both
    // together.
    m_nextButton->setLabel(
        index + 1 == count ? localization.pick(QStringLiteral("Start Over"), QStringLiteral("Začít znovu"))
                           : localization.pick(QStringLiteral("Next Task"), QStringLiteral("Další úkol")));
}
