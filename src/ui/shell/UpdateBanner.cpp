/*
 * Announces an available update in a row of symbol, texts and buttons, and keeps no copy of the
 * update's state. Signals from the checker and from the localization all lead to refresh(), which
 * reads the current values again, rewrites the texts and decides whether the banner is visible.
 * The buttons act on the checker or the opener and leave the banner itself alone; it changes when
 * the checker signals back.
 */
#include "ui/shell/UpdateBanner.h"

#include "app/UpdateChecker.h"
#include "model/Localization.h"
#include "ui/common/PlainButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 12;
constexpr int kTextSpacing = 2;
constexpr int kSymbolSide = 16;
constexpr qreal kTitleSize = 13;
constexpr qreal kDetailSize = 11.5;
constexpr qreal kCornerRadius = 12;
constexpr qreal kFillOpacity = 0.09;
constexpr qreal kBorderOpacity = 0.25;

// However long a version or the notes, the text wraps or is cut off rather than widening the
// window.
void letShrink(QLabel *label)
{
    // Ignoring the width hint lets the layout make the label narrower than its text. A newly made
    // policy has height-for-width off, so it is turned on here; without it the layout would not
    // give wrapped text the height it needs at the width it got.
    label->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

QColor blue(qreal opacity)
{
    QColor color = Theme::blue();
    color.setAlphaF(float(opacity));
    return color;
}

}  // namespace

UpdateBanner::UpdateBanner(UpdateChecker &checker, QWidget *parent)
    : QWidget(parent),
      m_checker(checker),
      m_title(Theme::plainLabel(Theme::font(kTitleSize, QFont::DemiBold), this)),
      m_detail(Theme::plainLabel(Theme::font(kDetailSize), this, Theme::secondary(this))),
      m_skipButton(new PlainButton(this)),
      m_downloadButton(new ProminentButton(this, ProminentButton::ControlSize::small)),
      m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    m_title->setObjectName(QStringLiteral("title"));
    m_detail->setObjectName(QStringLiteral("detail"));
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    letShrink(m_title);
    letShrink(m_detail);
    m_skipButton->setFont(Theme::font(kDetailSize));
    m_skipButton->setColor(Theme::secondary(this));

    auto *symbol = new SymbolView(Icons::Symbol::arrowDownCircleFill, kSymbolSide, this);
    symbol->setColor(Theme::blue());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacing);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // The texts take the free width, so they stand at the leading edge and the buttons at the
    // trailing one.
    row->addLayout(texts, 1);
    row->addWidget(m_skipButton, 0, Qt::AlignVCenter);
    row->addWidget(m_downloadButton, 0, Qt::AlignVCenter);

    // The click only hands the version to the checker. The banner goes away in refresh(), once the
    // checker signals and no longer reports an update as available.
    connect(m_skipButton, &QAbstractButton::clicked, this,
            [this] { m_checker.setDismissedVersion(m_checker.latestVersion()); });
    connect(m_downloadButton, &QAbstractButton::clicked, this, [this] {
        // The address is read at the moment of the click, so a changed one is used without
        // reconnecting. The test keeps a missing address from being dereferenced.
        if (const std::optional<QUrl> url = m_checker.downloadURL())
            m_opener(*url);
    });

    // One slot serves all these signals because it rebuilds everything from the current state, so
    // the order in which they arrive doesn't matter.
    connect(&checker, &UpdateChecker::latestVersionChanged, this, &UpdateBanner::refresh);
    connect(&checker, &UpdateChecker::downloadURLChanged, this, &UpdateBanner::refresh);
    connect(&checker, &UpdateChecker::notesChanged, this, &UpdateBanner::refresh);
    connect(&checker, &UpdateChecker::updateAvailableChanged, this, &UpdateBanner::refresh);
    connect(&Localization::shared(), &Localization::languageChanged, this, &UpdateBanner::refresh);
    // The signals tell only of later changes; this call sets the first texts and visibility.
    refresh();
}

void UpdateBanner::setOpener(Opener opener)
{
    // The function must not be empty, since the Download click calls it without a check.
    m_opener = std::move(opener);
}

void UpdateBanner::refresh()
{
    const Localization &localization = Localization::shared();
    const QString version = m_checker.latestVersion().value_or(QString());
    m_title->setText(
        localization.pick(QStringLiteral("New version ") + version + QStringLiteral(" available"),
                          QStringLiteral("Dostupná nová verze ") + version));
    const QString current = UpdateChecker::currentVersion();
    // Notes replace the whole hint about the current version. The hint is the fallback only when
    // the checker has no notes at all; notes that are present but empty leave the line empty.
    m_detail->setText(m_checker.notes().value_or(
        localization.pick(QStringLiteral("You have version ") + current +
                              QStringLiteral(". Download the new one and drag it into Applications."),
                          QStringLiteral("Ty máš verzi ") + current +
                              QStringLiteral(". Stáhni novou a přetáhni do Applications."))));
    m_skipButton->setLabel(localization.pick(QStringLiteral("Skip"), QStringLiteral("Přeskočit")));
    m_downloadButton->setLabel(localization.pick(QStringLiteral("Download"), QStringLiteral("Stáhnout")));
    // Without an address the button gives up its place in the row, while the announcement and Skip
    // stay.
    m_downloadButton->setVisible(m_checker.downloadURL().has_value());

    // Never opens itself as a window: shown as a child while an update is available.
    if (!m_checker.isUpdateAvailable())
        hide();
    else if (!isWindow())
        show();
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-point border lies inside the shape: its centre line is half a point in.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(blue(kBorderOpacity), 1));
    painter.setBrush(blue(kFillOpacity));
    // The path runs half a point inside the outer edge, so its radius is 12 - 0.5 = 11.5 and the
    // border's outer edge keeps the full 12.
    painter.drawRoundedRect(shape, kCornerRadius - 0.5, kCornerRadius - 0.5);
}
