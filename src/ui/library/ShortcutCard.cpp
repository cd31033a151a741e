#include "ui/library/ShortcutCard.h"

#include "model/Localization.h"
#include "ui/library/Theme.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qreal kSymbolSide = 12;
constexpr qreal kSymbolGap = 5;
constexpr qreal kStarSide = 15;
constexpr qreal kRowSpacing = 8;

struct Fonts
{
    QFont caption = Theme::caption();
    QFont headline = Theme::headline();
    QFontMetricsF captionMetrics{caption};
    QFontMetricsF headlineMetrics{headline};
};

const Fonts &fonts()
{
    static const Fonts instance;
    return instance;
}

bool isSingleLineText(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Word-wrapped lines, breaking inside a word only when it alone is wider than the line. With
// maxLines the last kept line carries an ellipsis when text was left over.
QStringList wrapLines(const QString &text, const QFont &font, const QFontMetricsF &metrics, qreal width,
                      int maxLines)
{
    if (isSingleLineText(text) && metrics.horizontalAdvance(text) <= width)
        return {text};
    QString prepared = text;
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prepared.replace(u'\n', QChar::LineSeparator);
    prepared.replace(u'\r', QChar::LineSeparator);
    prepared.replace(u'\t', u' ');
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    struct Span
    {
        int start;
        int length;
    };
    std::vector<Span> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    auto clean = [](QString s) {
        s.replace(QChar::LineSeparator, u' ');
        s.replace(QChar::ParagraphSeparator, u' ');
        return s.trimmed();
    };
    QStringList lines;
    const int kept = maxLines > 0 ? std::min<int>(maxLines, int(spans.size())) : int(spans.size());
    for (int i = 0; i < kept; ++i)
        lines.append(clean(prepared.mid(spans[i].start, spans[i].length)));
    if (maxLines > 0 && int(spans.size()) > maxLines) {
        const QString rest = clean(prepared.mid(spans[maxLines - 1].start));
        lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

qreal linesHeight(int count, const QFontMetricsF &metrics)
{
    return count <= 0 ? 0 : metrics.height() + (count - 1) * metrics.lineSpacing();
}

// Three box blurs come close to a Gaussian.
void boxBlurAlpha(QImage &image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> line(std::max(w, h));
    const int span = 2 * radius + 1;
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar & {
                return horizontal ? image.scanLine(o)[i] : image.scanLine(i)[o];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < inner) ? line[i] : 0;
            for (int i = 0; i < inner; ++i) {
                at(i) = uchar(sum / span);
                const int add = i + radius + 1, drop = i - radius;
                sum += (add < inner ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

struct ShadowSource
{
    QImage image;
    qreal extent = 0;  // how far the blur reaches beyond the shape, in points
    qreal margin = 0;  // nine-patch margin, in points
};

// A blurred rounded square, drawn as a nine-patch around cards of any size.
const ShadowSource &shadowSource(qreal blurRadius, qreal dpr)
{
    static QHash<QPair<int, int>, ShadowSource> cache;
    const QPair<int, int> key(qRound(blurRadius * 10), qRound(dpr * 100));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    ShadowSource source;
    source.extent = std::ceil(blurRadius * 1.5);
    source.margin = source.extent + ShortcutCard::kCornerRadius + source.extent;
    const qreal side = 2 * source.margin + 1;
    const int pixels = qCeil(side * dpr);
    QImage mask(pixels, pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QRectF shape(source.extent, source.extent, side - 2 * source.extent, side - 2 * source.extent);
        painter.drawRoundedRect(shape, ShortcutCard::kCornerRadius, ShortcutCard::kCornerRadius);
    }
    // The blur radius is about two standard deviations; a box of width 2r+1 repeated three times
    // has a deviation of about r.
    boxBlurAlpha(mask, qMax(1, qRound(blurRadius / 2 * dpr)));
    QImage shadow(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels; ++y) {
        const uchar *in = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < pixels; ++x)
            out[x] = qRgba(0, 0, 0, in[x]);
    }
    shadow.setDevicePixelRatio(dpr);
    source.image = shadow;
    return *cache.insert(key, source);
}

void paintShadow(QPainter &painter, const QRectF &card, qreal blurRadius, qreal dy, qreal opacity)
{
    if (opacity <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const ShadowSource &source = shadowSource(blurRadius, dpr);
    const QRectF target =
        card.translated(0, dy).adjusted(-source.extent, -source.extent, source.extent, source.extent);
    const qreal m = source.margin;
    const qreal s = source.image.width() / dpr;
    const qreal xs[] = {0, m, s - m, s};
    const qreal ys[] = {0, m, s - m, s};
    const qreal xt[] = {target.left(), target.left() + m, target.right() - m, target.right()};
    const qreal yt[] = {target.top(), target.top() + m, target.bottom() - m, target.bottom()};
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF to(QPointF(xt[col], yt[row]), QPointF(xt[col + 1], yt[row + 1]));
            const QRectF from(QPointF(xs[col] * dpr, ys[row] * dpr),
                              QPointF(xs[col + 1] * dpr, ys[row + 1] * dpr));
            if (to.width() > 0 && to.height() > 0)
                painter.drawImage(to, source.image, from);
        }
    }
    painter.restore();
}

// The step response of a damped spring (response 0.5 s, damping fraction 0.85).
qreal springProgress(qreal progress)
{
    if (progress >= 1)
        return 1;
    const qreal t = progress * ShortcutCard::kHoverDurationMs / 1000.0;
    const qreal omega = 2 * M_PI / 0.5;
    const qreal zeta = 0.85;
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

}  // namespace

ShortcutCard::ShortcutCard(const Shortcut &shortcut, bool isFavorite, std::function<void()> toggleFavorite,
                           QWidget *parent)
    : QWidget(parent),
      m_shortcut(shortcut),
      m_isFavorite(isFavorite),
      m_toggleFavorite(std::move(toggleFavorite)),
      m_hoverAnimation(new QVariantAnimation(this))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_hoverAnimation->setDuration(kHoverDurationMs);
    m_hoverAnimation->setEasingCurve(hoverCurve());
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverProgress = value.toReal();
        update();
    });
    connect(&Localization::shared(), &Localization::languageChanged, this, &ShortcutCard::relayout);
    relayout();
}

void ShortcutCard::setShortcut(const Shortcut &shortcut, bool isFavorite)
{
    const bool sameShortcut = shortcut == m_shortcut;
    m_shortcut = shortcut;
    m_isFavorite = isFavorite;
    if (!sameShortcut)
        relayout();
    update();
}

QString ShortcutCard::headerText(const Shortcut &shortcut)
{
    const QString name = Shortcut::displayName(shortcut.category());
    if (shortcut.apps().size() == 1 && shortcut.apps().first() != Shortcut::rawValue(shortcut.category()))
        return name + QStringLiteral(" · ") + shortcut.apps().first();
    return name;
}

ShortcutCard::Layout ShortcutCard::layout(const Shortcut &shortcut, qreal width)
{
    const Fonts &f = fonts();
    Layout result;
    result.width = width;
    const qreal left = kPadding;
    const qreal contentWidth = std::max<qreal>(1, width - 2 * kPadding);

    const qreal headerHeight = std::max(kStarSide, f.captionMetrics.height());
    const qreal headerMid = kPadding + headerHeight / 2;
    result.symbol = Icons::forCategory(shortcut.category());
    result.symbolRect = QRectF(left, headerMid - kSymbolSide / 2, kSymbolSide, kSymbolSide);
    result.starRect = QRectF(width - kPadding - kStarSide, headerMid - kStarSide / 2, kStarSide, kStarSide);
    const qreal textLeft = left + kSymbolSide + kSymbolGap;
    const qreal textWidth = std::max<qreal>(0, result.starRect.left() - kRowSpacing - textLeft);
    QString header = headerText(shortcut);
    if (!isSingleLineText(header))
        header = header.simplified();
    result.header = f.captionMetrics.elidedText(header, Qt::ElideRight, textWidth);
    result.headerRect =
        QRectF(textLeft, headerMid - f.captionMetrics.height() / 2, textWidth, f.captionMetrics.height());

    qreal y = kPadding + headerHeight + kSpacing;
    result.titleTop = y;
    result.titleLines = wrapLines(shortcut.title(), f.headline, f.headlineMetrics, contentWidth, 0);
    y += linesHeight(int(result.titleLines.size()), f.headlineMetrics) + kSpacing;

    result.keys = KeyCaps::layout(shortcut.keys(), false);
    result.keysOrigin = QPointF(left, y);
    y += KeyCaps::rowSize(result.keys, false).height() + kSpacing;

    result.detailTop = y;
    result.detailLines = wrapLines(shortcut.detail(), f.caption, f.captionMetrics, contentWidth, 2);
    y += linesHeight(int(result.detailLines.size()), f.captionMetrics);

    result.height = std::max(kMinHeight, y + kPadding);
    return result;
}

void ShortcutCard::paint(QPainter &painter, const Layout &layout, QPointF topLeft, const PaintState &state,
                         const QWidget *colors)
{
    const Fonts &f = fonts();
    const QRectF card(topLeft, QSizeF(layout.width, layout.height));
    const qreal hover = state.hover;
    const qreal hoverClamped = std::clamp<qreal>(hover, 0, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover != 0) {
        const qreal scale = 1 + (kHoverScale - 1) * hover;
        painter.translate(card.center());
        painter.scale(scale, scale);
        painter.translate(-card.center());
    }
    // The two shadows cross-fade as the hover eases in.
    paintShadow(painter, card, 4, 2, 0.05 * (1 - hoverClamped));
    paintShadow(painter, card, 8, 3, 0.10 * hoverClamped);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::controlBackground(colors));
    painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);
    QColor outline = Theme::primary(colors);
    outline.setAlphaF(float(0.09 + 0.07 * hoverClamped));
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);

    painter.translate(topLeft);
    const QColor secondary = Theme::secondary(colors);
    Icons::paint(painter, layout.symbol, layout.symbolRect, secondary);
    painter.setFont(f.caption);
    painter.setPen(secondary);
    painter.drawText(QPointF(layout.headerRect.left(), layout.headerRect.top() + f.captionMetrics.ascent()),
                     layout.header);
    {
        painter.save();
        if (state.starDown)
            painter.setOpacity(painter.opacity() * 0.5);
        Icons::paint(painter, state.isFavorite ? Icons::Symbol::starFill : Icons::Symbol::star,
                     layout.starRect, state.isFavorite ? Theme::yellow() : secondary);
        painter.restore();
    }

    painter.setFont(f.headline);
    painter.setPen(Theme::primary(colors));
    qreal baseline = layout.titleTop + f.headlineMetrics.ascent();
    for (const QString &line : layout.titleLines) {
        painter.drawText(QPointF(kPadding, baseline), line);
        baseline += f.headlineMetrics.lineSpacing();
    }

    KeyCaps::paint(painter, layout.keys, layout.keysOrigin, false, colors);

    painter.setFont(f.caption);
    painter.setPen(secondary);
    baseline = layout.detailTop + f.captionMetrics.ascent();
    for (const QString &line : layout.detailLines) {
        painter.drawText(QPointF(kPadding, baseline), line);
        baseline += f.captionMetrics.lineSpacing();
    }
    painter.restore();
}

QMargins ShortcutCard::outerMargins()
{
    // The hovered shadow (blur 8, 3 down) reaches 12 points out; the scale adds a little more.
    return QMargins(14, 11, 14, 17);
}

QEasingCurve ShortcutCard::hoverCurve()
{
    QEasingCurve curve;
    curve.setCustomType(springProgress);
    return curve;
}

QRectF ShortcutCard::cardRect() const
{
    const QMargins m = outerMargins();
    return QRectF(m.left(), m.top(), m_layout.width, m_layout.height);
}

QRectF ShortcutCard::starRect() const
{
    return m_layout.starRect.translated(cardRect().topLeft());
}

int ShortcutCard::heightForWidth(int width) const
{
    const QMargins m = outerMargins();
    return qCeil(layout(m_shortcut, width - m.left() - m.right()).height) + m.top() + m.bottom();
}

QSize ShortcutCard::sizeHint() const
{
    const int width = 250 + outerMargins().left() + outerMargins().right();
    return QSize(width, heightForWidth(width));
}

void ShortcutCard::relayout()
{
    const QMargins m = outerMargins();
    m_layout = layout(m_shortcut, std::max(1, width() - m.left() - m.right()));
    updateGeometry();
    update();
}

void ShortcutCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_layout, cardRect().topLeft(), {m_isFavorite, m_hoverProgress, m_starDown}, this);
}

void ShortcutCard::resizeEvent(QResizeEvent *)
{
    const QMargins m = outerMargins();
    if (!qFuzzyCompare(m_layout.width, qreal(width() - m.left() - m.right())))
        relayout();
}

void ShortcutCard::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hover ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void ShortcutCard::mouseMoveEvent(QMouseEvent *event)
{
    setHover(cardRect().contains(event->position()));
}

void ShortcutCard::leaveEvent(QEvent *)
{
    setHover(false);
}

void ShortcutCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && starRect().contains(event->position())) {
        m_starDown = true;
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ShortcutCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_starDown) {
        m_starDown = false;
        update();
        if (starRect().contains(event->position()) && m_toggleFavorite)
            m_toggleFavorite();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
