/*
 * Builds a fixed-width panel once and then only rewrites its contents. The constructor lays out a
 * header, a divider and a button; refresh() fills in the texts and hands the model's contextual
 * shortcuts to setRows(), which grows or shrinks the list of rows between header and divider.
 * Signals from the model and from the localization all lead to refresh(), so there is one path by
 * which the panel changes. The two buttons act on the overlay and the main window through static
 * calls, not through the model.
 */
#include "ui/learning/ContextOverlayView.h"

#include "app/ContextOverlay.h"
#include "app/MainWindow.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PlainButton.h"
#include "ui/common/ProminentButton.h"
#include "ui/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 14;
constexpr int kPadding = 18;
constexpr int kRowSpacing = 8;
constexpr int kTextSpacing = 2;
constexpr int kSymbolSide = 16;
constexpr qreal kSubheadlineSize = 11;

// The "macwindow" symbol: a window outline with a solid title bar.
class WindowSymbol : public QWidget
{
public:
    explicit WindowSymbol(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(kSymbolSide, kSymbolSide);
        // Clicks on the symbol go to the widget beneath it, as if it were part of the background.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The shape is drawn in a unit square and scaled to the widget. At 16 pixels the 0.08 stroke
    // is about 1.3 pixels wide. Half of it lies outside the outline, so it reaches from 0.02 to
    // 0.98 across and stays inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0.06, 0.16, 0.88, 0.68), 0.1, 0.1);
        QPainterPathStroker stroker;
        stroker.setWidth(0.08);
        QPainterPath shape = stroker.createStroke(outline);
        QPainterPath titleBar;
        titleBar.addRoundedRect(QRectF(0.06, 0.16, 0.88, 0.18), 0.08, 0.08);
        // The bar shares the outline's top edge; united into one path, the overlap is painted
        // once.
        shape = shape.united(titleBar);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width(), height());
        painter.fillPath(shape, Theme::blue());
    }
};

// A separator line of one pixel.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Read at each paint, so the line takes the text colour in force at that moment, thinned
        // to 12 %.
        QColor line = Theme::primary(this);
        line.setAlphaF(0.12f);
        painter.fillRect(rect(), line);
    }
};

}  // namespace

ContextOverlayView::ContextOverlayView(AppModel &model, QWidget *parent)
    : GlassSurface(false, parent), m_model(&model)
{
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Neither the panel nor its two buttons accept keyboard focus, so a click here doesn't move it
    // from the widget that has it.
    setFocusPolicy(Qt::NoFocus);

    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_stack->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kRowSpacing);
    header->addWidget(new WindowSymbol(this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacing);
    m_appName = Theme::plainLabel(Theme::headline(), this);
    m_appName->setObjectName(QStringLiteral("appName"));
    m_caption = Theme::plainLabel(Theme::caption(), this);
    m_caption->setObjectName(QStringLiteral("caption"));
    QPalette secondary = m_caption->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondary(this));
    m_caption->setPalette(secondary);
    texts->addWidget(m_appName);
    texts->addWidget(m_caption);
    header->addLayout(texts);
    header->addStretch(1);
    m_closeButton = new PlainButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setSymbol(Icons::Symbol::xmarkCircleFill, kSymbolSide);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    header->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    m_stack->addLayout(header);

    // Kept directly after the header in the stack: setRows() counts on the header being item 0 and
    // pushes the divider and the button down as rows come in.
    m_divider = new Divider(this);
    m_stack->addWidget(m_divider);

    m_openLibraryButton = new ProminentButton(this);
    m_openLibraryButton->setFocusPolicy(Qt::NoFocus);
    m_openLibraryButton->setObjectName(QStringLiteral("openLibraryButton"));
    m_stack->addWidget(m_openLibraryButton);

    // The view is the context object of these connections, so they end with it even though the
    // lambdas capture nothing.
    connect(m_closeButton, &QAbstractButton::clicked, this, [] { ContextOverlay::toggle(); });
    connect(m_openLibraryButton, &QAbstractButton::clicked, this, [] {
        ContextOverlay::toggle();
        MainWindow::show();
    });

    connect(&model, &AppModel::activeAppChanged, this, &ContextOverlayView::refresh);
    connect(&model, &AppModel::resultsChanged, this, &ContextOverlayView::refresh);
    connect(&Localization::shared(), &Localization::languageChanged, this, &ContextOverlayView::refresh);
    // Has to come last: refresh() writes to the labels and the button created above, and no signal
    // has arrived yet to fill them.
    refresh();
}

ContextOverlayView::~ContextOverlayView() = default;

void ContextOverlayView::refresh()
{
    // The QPointer turns null when the model is destroyed, and a language change can still call
    // this slot afterwards.
    if (!m_model)
        return;
    const Localization &localization = Localization::shared();
    m_appName->setText(m_model->activeApp());
    m_caption->setText(localization.pick(QStringLiteral("Best shortcuts right now"),
                                         QStringLiteral("Nejlepší zkratky právě teď")));
    m_openLibraryButton->setLabel(
        localization.pick(QStringLiteral("Open Full Library"), QStringLiteral("Otevřít celou knihovnu")));
    setRows(m_model->contextual());
}

// Reuses the rows that exist and creates or deletes just the difference, then writes every row
// anew. Going from four shortcuts to two deletes the last two rows and rewrites the first two; an
// empty list removes them all.
void ContextOverlayView::setRows(const QList<Shortcut> &shortcuts)
{
    while (m_rows.size() > shortcuts.size()) {
        // The title and the key caps are children of the row's widget and go with it, and Qt takes
        // a deleted widget out of its layout. The row leaves the list in the same step, so no
        // dangling pointer stays behind.
        delete m_rows.takeLast().widget;
    }
    while (m_rows.size() < shortcuts.size()) {
        Row row;
        row.widget = new QWidget(this);
        row.widget->setObjectName(QStringLiteral("row"));
        auto *layout = new QHBoxLayout(row.widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kRowSpacing);
        row.title = Theme::plainLabel(Theme::font(kSubheadlineSize), row.widget);
        row.title->setObjectName(QStringLiteral("rowTitle"));
        // The panel's width is fixed, so a long title has to grow downwards.
        row.title->setWordWrap(true);
        row.keys = new KeyCaps({}, true, row.widget);
        layout->addWidget(row.title, 1, Qt::AlignVCenter);
        layout->addWidget(row.keys, 0, Qt::AlignVCenter);
        // Rows sit between the header and the divider.
        m_stack->insertWidget(1 + int(m_rows.size()), row.widget);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < shortcuts.size(); ++i) {
        m_rows[i].title->setText(shortcuts[i].title());
        m_rows[i].keys->setKeys(shortcuts[i].keys());
    }
}
