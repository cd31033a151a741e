/*
 * Offers the languages as a row of exclusive segments on a rounded track. A click sets the
 * language in the shared Localization object, whose change signal comes back to refresh(), which
 * checks the matching segment. A language change made elsewhere takes the same way, so the control
 * follows it too. The segments are stored in the order of AppLanguages::allCases, and segment()
 * relies on that order.
 */
#include "ui/shell/sheets/LanguageControl.h"

#include "model/Localization.h"
#include "ui/common/Theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kHeight = 26;
constexpr int kInset = 2;
constexpr qreal kRadius = 6;
constexpr int kTextPadding = 14;

// The flags are regional-indicator pairs that only a colour emoji font draws.
QFont segmentFont()
{
    QFont font = Theme::font(13);
    QStringList families = font.families();
    // Appended last, so the emoji font serves only characters that the earlier families lack and
    // the letters keep the usual font.
    families.append(QStringLiteral("Noto Color Emoji"));
    font.setFamilies(families);
    return font;
}

class Segment : public QAbstractButton
{
public:
    explicit Segment(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setFont(segmentFont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The height is 26 - 2 * 2 = 22, which fills the track between its insets.
        return QSize(fontMetrics().horizontalAdvance(text()) + 2 * kTextPadding, kHeight - 2 * kInset);
    }
    // The minimum equals the hint, so the layout doesn't squeeze a segment below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            QColor outline = Theme::primary(this);
            outline.setAlphaF(0.12f);
            painter.setPen(QPen(outline, 1));
            painter.setBrush(Theme::controlBackground(this));
            // The track's radius of 6 less the inset of 2 gives 4, so the two curves run parallel.
            painter.drawRoundedRect(area, kRadius - kInset, kRadius - kInset);
        } else if (isDown()) {
            QColor pressed = Theme::primary(this);
            pressed.setAlphaF(0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pressed);
            painter.drawRoundedRect(area, kRadius - kInset, kRadius - kInset);
        }
        // Drawn after the fill and one point further in, so the focus ring shows on checked and
        // unchecked segments alike.
        if (hasFocus()) {
            painter.setPen(QPen(Theme::accent(this), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), kRadius - kInset, kRadius - kInset);
        }
        painter.setPen(Theme::primary(this));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

}  // namespace

LanguageControl::LanguageControl(Localization &localization, QWidget *parent)
    : QWidget(parent), m_localization(localization)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kInset);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (AppLanguage language : AppLanguages::allCases) {
        auto *segment = new Segment(this);
        segment->setText(segmentText(language));
        group->addButton(segment);
        row->addWidget(segment);
        m_segments.append(segment);
        // clicked comes from activating the button and not from setChecked(), so the update in
        // refresh() doesn't set the language again.
        connect(segment, &QAbstractButton::clicked, this,
                [this, language] { m_localization.setLanguage(language); });
    }
    setFixedHeight(kHeight);
    connect(&m_localization, &Localization::languageChanged, this, &LanguageControl::refresh);
    refresh();
}

QString LanguageControl::segmentText(AppLanguage language)
{
    // Every language other than English gets the Czech text, so a further case would need a branch
    // here.
    return language == AppLanguage::en ? QStringLiteral("🇬🇧 English") : QStringLiteral("🇨🇿 Čeština");
}

QAbstractButton *LanguageControl::segment(AppLanguage language) const
{
    // The position in allCases is also the index in m_segments. The language must be one of the
    // listed cases, because a failed search would give an index past the last segment.
    const auto *position =
        std::find(std::begin(AppLanguages::allCases), std::end(AppLanguages::allCases), language);
    return m_segments.at(position - std::begin(AppLanguages::allCases));
}

void LanguageControl::refresh()
{
    // Checking one segment is enough: the exclusive group unchecks the previous one.
    segment(m_localization.language())->setChecked(true);
}

// The track behind the segments.
void LanguageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = Theme::primary(this);
    track.setAlphaF(0.07f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}
