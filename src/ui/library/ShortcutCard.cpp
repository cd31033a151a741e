/*
 * Measures, draws and animates the card of one shortcut. The static layout() turns a shortcut and
 * a width into positions and wrapped lines, and the static paint() draws such a layout at any
 * point, so neither needs a widget. The widget itself keeps one layout, rebuilds it in relayout()
 * when the shortcut, the width or the language changes, and feeds hover progress and star state
 * into paint(). estimatedHeight() gives a quicker height without breaking lines. Shadows and
 * resting surfaces come from caches, which keeps repainting cheap.
 */
#include "ui/library/ShortcutCard.h"

#include "model/Localization.h"
#include "ui/common/PaintCache.h"
#include "ui/common/TextLines.h"
#include "ui/common/Theme.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr qreal kSymbolSide = 12;
constexpr qreal kSymbolGap = 5;
constexpr qreal kStarSide = 15;
constexpr qreal kRowSpacing = 8;

// The metrics are initialised from the fonts, so the fonts must stay declared before them.
struct Fonts
{
    QFont caption = Theme::caption();
    QFont headline = Theme::headline();
    QFontMetricsF captionMetrics{caption};
    QFontMetricsF headlineMetrics{headline};
};

const Fonts &fonts()
{
    // Built on the first call, when the application object that fonts need already exists.
    static const Fonts instance;
    return instance;
}

// Texts repeat (headers of a category with one application, titles and descriptions across
// layouts at other widths): each is measured once per font.
qreal cachedAdvance(const QString &text, const QFontMetricsF &metrics, QHash<QString, qreal> &widths)
{
    // The key is the text alone, so each map must be used with one font only; a map shared by two
    // fonts would return the wrong widths.
    auto it = widths.constFind(text);
    if (it != widths.cend())
        return *it;
    // Bounds the memory by dropping everything at once; the widths still in use are simply
    // measured again.
    if (widths.size() > 16384)
        widths.clear();
    return *widths.insert(text, metrics.horizontalAdvance(text));
}

qreal headerAdvance(const QString &header, const QFontMetricsF &metrics)
{
    static QHash<QString, qreal> widths;
    return cachedAdvance(header, metrics, widths);
}

// How far a measured width may lie from the line's width before the line breaking itself must
// decide whether the text fits.
constexpr qreal kFitMargin = 0.5;

// The line count of a text wrapped to a width, from its single-line width. The count is exact
// when the text clearly fits one line, or clearly does not and at most two lines are kept.
int estimatedLines(const QString &text, const QFontMetricsF &metrics, QHash<QString, qreal> &widths,
                   qreal width, int maxLines, bool &exact)
{
    // An empty text counts as one line, and the exact flag keeps its value.
    if (text.isEmpty())
        return 1;
    if (!TextLines::isSingleLine(text)) {
        // Line breaks inside the text make the single-line width meaningless, so the answer is a
        // guess: the limit, or 2 where there is none. The flag is only ever cleared here, never
        // set.
        exact = false;
        return maxLines > 0 ? maxLines : 2;
    }
    // Spaces at the end of a line take no room in the line breaking.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const qreal advance = cachedAdvance(end == text.size() ? text : text.left(end), metrics, widths);
    // With a width of 200, an advance of 199.5 or less is surely one line, and one above 200.5
    // with a limit of two lines is surely two. Anything else falls through to the estimate.
    if (advance <= width - kFitMargin)
        return 1;
    if (advance > width + kFitMargin && maxLines == 2)
        return 2;
    exact = false;
    // Without a limit, an advance of 430 in a width of 200 gives ceil(2.15) = 3 lines. Real breaks
    // fall between words and can need more, so the count is not exact.
    const int lines = std::max(1, int(std::ceil(advance / width)));
    return maxLines > 0 ? std::min(lines, maxLines) : lines;
}

qreal linesHeight(int count, const QFontMetricsF &metrics)
{
    // The first line takes the font's height and each further one the line spacing: with 16 and
    // 18, three lines take 16 + 36 = 52.
    return count <= 0 ? 0 : metrics.height() + (count - 1) * metrics.lineSpacing();
}

// Three box blurs come close to a Gaussian.
void boxBlurAlpha(QImage &image, int radius)
{
    // The image must hold one byte per pixel, as the accessor below indexes bytes. A radius below
    // 1 leaves it unchanged.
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
            // The line is copied first because the loop below overwrites the pixels it still has
            // to subtract from the window.
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum = 0;
            // The window around pixel 0 starts the sum, and places outside the image count as 0,
            // so the edges fade out.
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
    // The radius and the pixel ratio are rounded to whole numbers for the key: 4 and 2.0 give 40
    // and 200. The result refers into the hash, where a later insertion can move it, so use it
    // before asking for another source.
    static QHash<QPair<int, int>, ShadowSource> cache;
    const QPair<int, int> key(qRound(blurRadius * 10), qRound(dpr * 100));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    ShadowSource source;
    // A blur radius of 8 reaches 12 points, one of 4 reaches 6.
    source.extent = std::ceil(blurRadius * 1.5);
    // The margin spans the blur outside the shape, the corner, and the blur inside it. What lies
    // between two margins is uniform along the edge and can be stretched without distorting a
    // corner.
    source.margin = source.extent + ShortcutCard::kCornerRadius + source.extent;
    const qreal side = 2 * source.margin + 1;
    const int pixels = qCeil(side * dpr);
    QImage mask(pixels, pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner block ends the painter before the blur touches the mask's pixels directly.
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
    // The blurred mask becomes the alpha of black pixels. Black stays 0 under premultiplication,
    // so the values can be written as they are.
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

// The shadow of a card of this size, as a nine-patch of the blurred square stretched once.
const QImage &shadowImage(QSizeF cardSize, qreal blurRadius, qreal dpr)
{
    struct Key
    {
        int w, h, blur, dpr;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const { return qHashMulti(0, k.w, k.h, k.blur, k.dpr); }
    };
    // References into an unordered_map survive later insertions but not the clear() below, so the
    // caller has to draw the image before it asks for the next one.
    static std::unordered_map<Key, QImage, KeyHash> cache;
    // Sizes are told apart to a quarter of a point: widths of 250 and 250.1 both give 1000 and
    // share an image.
    const Key key{qRound(cardSize.width() * 4), qRound(cardSize.height() * 4), qRound(blurRadius * 10),
                  qRound(dpr * 100)};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Card sizes change with the window's width; keep the few of the current layout.
    if (cache.size() > 48)
        cache.clear();

    const ShadowSource &source = shadowSource(blurRadius, dpr);
    const QSizeF size(cardSize.width() + 2 * source.extent, cardSize.height() + 2 * source.extent);
    QImage image(qCeil(size.width() * dpr), qCeil(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), size);
        const qreal m = source.margin;
        const qreal s = source.image.width() / dpr;
        // Both axes are cut at the margin from each end. The four corners keep their size, the
        // edges stretch in one direction and the centre in both.
        const qreal xs[] = {0, m, s - m, s};
        const qreal ys[] = {0, m, s - m, s};
        const qreal xt[] = {target.left(), target.left() + m, target.right() - m, target.right()};
        const qreal yt[] = {target.top(), target.top() + m, target.bottom() - m, target.bottom()};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const QRectF to(QPointF(xt[col], yt[row]), QPointF(xt[col + 1], yt[row + 1]));
                // The source rectangle counts in image pixels, the target in points, hence the
                // factor.
                const QRectF from(QPointF(xs[col] * dpr, ys[row] * dpr),
                                  QPointF(xs[col + 1] * dpr, ys[row + 1] * dpr));
                // A card too small to leave anything between the two margins has no middle cells
                // to draw.
                if (to.width() > 0 && to.height() > 0)
                    painter.drawImage(to, source.image, from);
            }
        }
    }
    return cache.emplace(key, image).first->second;
}

void paintShadow(QPainter &painter, const QRectF &card, qreal blurRadius, qreal dy, qreal opacity)
{
    // At rest one of the two hover shadows has opacity 0, and this skips its image altogether.
    if (opacity <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal extent = shadowSource(blurRadius, dpr).extent;
    const QImage &image = shadowImage(card.size(), blurRadius, dpr);
    painter.save();
    // Multiplied, so that a fade already set on the painter still applies.
    painter.setOpacity(painter.opacity() * opacity);
    // Whole points: the soft shadow needs no sub-pixel placement, and a plain blit is fast.
    painter.drawImage(QPointF(std::round(card.left() - extent), std::round(card.top() + dy - extent)), image);
    painter.restore();
}

// The step response of a damped spring (response 0.5 s, damping fraction 0.85).
qreal springProgress(qreal progress)
{
    // The formula only approaches 1, so the end is set exactly; paint() compares the hover with 1
    // to recognise a card at rest.
    if (progress >= 1)
        return 1;
    // The animation's progress becomes seconds, so the spring's pace does not depend on the
    // duration, which only decides where the curve is cut off.
    const qreal t = progress * ShortcutCard::kHoverDurationMs / 1000.0;
    const qreal omega = 2 * M_PI / 0.5;
    const qreal zeta = 0.85;
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    // The value starts at 0 and can pass 1 by about 0.6 %, so users of the progress must accept
    // values slightly outside 0 to 1.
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
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // start.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped titles make the height depend on the width, so layouts have to ask heightForWidth().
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
    // Compared before the member is overwritten. The favourite state changes only the star's look,
    // so it needs a repaint but no new layout.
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
    // The application is added only when there is exactly one and its name differs from the
    // category's raw value; with none or several the category stands alone.
    if (shortcut.apps().size() == 1 && shortcut.apps().first() != Shortcut::rawValue(shortcut.category()))
        return name + QStringLiteral(" · ") + shortcut.apps().first();
    return name;
}

// Works from top to bottom with y as the running edge: header, title, keys, detail. All positions
// are relative to the card's top left corner, without the outer margins. A change to this sum must
// also be made in estimatedHeight().
ShortcutCard::Layout ShortcutCard::layout(const Shortcut &shortcut, qreal width)
{
    const Fonts &f = fonts();
    Layout result;
    result.width = width;
    const qreal left = kPadding;
    // Kept at 1 or more, so a very narrow card still has a positive width to wrap to.
    const qreal contentWidth = std::max<qreal>(1, width - 2 * kPadding);

    const qreal headerHeight = std::max(kStarSide, f.captionMetrics.height());
    // Symbol, header text and star are all centred on this line, whichever of them is tallest.
    const qreal headerMid = kPadding + headerHeight / 2;
    result.symbol = Icons::forCategory(shortcut.category());
    result.symbolRect = QRectF(left, headerMid - kSymbolSide / 2, kSymbolSide, kSymbolSide);
    result.starRect = starRectFor(width);
    const qreal textLeft = left + kSymbolSide + kSymbolGap;
    const qreal textWidth = std::max<qreal>(0, result.starRect.left() - kRowSpacing - textLeft);
    QString header = headerText(shortcut);
    // The header is drawn as a single line, so line breaks in it are turned into spaces.
    if (!TextLines::isSingleLine(header))
        header = header.simplified();
    result.header = headerAdvance(header, f.captionMetrics) <= textWidth
                        ? header
                        : f.captionMetrics.elidedText(header, Qt::ElideRight, textWidth);
    result.headerRect =
        QRectF(textLeft, headerMid - f.captionMetrics.height() / 2, textWidth, f.captionMetrics.height());

    qreal y = kPadding + headerHeight + kSpacing;
    result.titleTop = y;
    // The last argument is the line limit: 0 leaves the title unlimited, while the detail below is
    // held to 2 lines.
    result.titleLines = TextLines::wrap(shortcut.title(), f.headline, f.headlineMetrics, contentWidth, 0);
    y += linesHeight(int(result.titleLines.size()), f.headlineMetrics) + kSpacing;

    result.keys = KeyCaps::layout(shortcut.keys(), false);
    result.keysOrigin = QPointF(left, y);
    y += KeyCaps::rowSize(result.keys, false).height() + kSpacing;

    result.detailTop = y;
    result.detailLines = TextLines::wrap(shortcut.detail(), f.caption, f.captionMetrics, contentWidth, 2);
    y += linesHeight(int(result.detailLines.size()), f.captionMetrics);

    result.height = std::max(kMinHeight, y + kPadding);
    return result;
}

// The star's place follows from the width alone, so it can be found without laying out a shortcut.
QRectF ShortcutCard::starRectFor(qreal width)
{
    const qreal headerHeight = std::max(kStarSide, fonts().captionMetrics.height());
    const qreal headerMid = kPadding + headerHeight / 2;
    return QRectF(width - kPadding - kStarSide, headerMid - kStarSide / 2, kStarSide, kStarSide);
}

// Replaces line breaking with cached single-line widths. When exact is false, the height may
// differ from the one layout() gives.
ShortcutCard::HeightEstimate ShortcutCard::estimatedHeight(const Shortcut &shortcut, qreal width)
{
    static QHash<QString, qreal> titleWidths;
    static QHash<QString, qreal> detailWidths;
    const Fonts &f = fonts();
    const qreal contentWidth = std::max<qreal>(1, width - 2 * kPadding);
    HeightEstimate result;
    // Starts as true because estimatedLines() can only clear it; either text is enough to make the
    // whole height inexact.
    result.exact = true;
    const int titleLines =
        estimatedLines(shortcut.title(), f.headlineMetrics, titleWidths, contentWidth, 0, result.exact);
    const int detailLines =
        estimatedLines(shortcut.detail(), f.captionMetrics, detailWidths, contentWidth, 2, result.exact);
    // The same sum as layout() makes.
    const qreal headerHeight = std::max(kStarSide, f.captionMetrics.height());
    qreal y = kPadding + headerHeight + kSpacing;
    y += linesHeight(titleLines, f.headlineMetrics) + kSpacing;
    y += KeyCaps::rowHeight(shortcut.keys(), false) + kSpacing;
    y += linesHeight(detailLines, f.captionMetrics);
    result.height = std::max(kMinHeight, y + kPadding);
    return result;
}

void ShortcutCard::paint(QPainter &painter, const Layout &layout, QPointF topLeft, const PaintState &state,
                         const QWidget *colors)
{
    const Fonts &f = fonts();
    const qreal hover = state.hover;
    // The spring can overshoot. The scale may follow it, but opacities have to stay between 0 and
    // 1.
    const qreal hoverClamped = std::clamp<qreal>(hover, 0, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover != 0) {
        const QPointF centre = topLeft + QPointF(layout.width / 2, layout.height / 2);
        const qreal scale = 1 + (kHoverScale - 1) * hover;
        // Moving the centre to the origin and back makes the card grow evenly to all sides.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }
    topLeft = PaintCache::snapped(painter, topLeft);
    const QRectF card(topLeft, QSizeF(layout.width, layout.height));
    const QColor fill = Theme::controlBackground(colors);
    QColor outline = Theme::primary(colors);
    // The outline's alpha rises from 0.09 at rest to 0.16 under the pointer.
    outline.setAlphaF(float(0.09 + 0.07 * hoverClamped));
    auto drawSurface = [&](QPainter &p, const QRectF &shape) {
        p.setRenderHint(QPainter::Antialiasing);
        // The two shadows cross-fade as the hover eases in.
        paintShadow(p, shape, 4, 2, 0.05 * (1 - hoverClamped));
        paintShadow(p, shape, 8, 3, 0.10 * hoverClamped);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(shape, kCornerRadius, kCornerRadius);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape, kCornerRadius, kCornerRadius);
    };
    // Only the two end states are cached. The values in between differ from frame to frame, and
    // pictures of them would crowd out the useful ones.
    if (hover == 0 || hover == 1) {
        // At rest the surface is one of two pictures per card size, drawn once (the drawing group).
        static PaintCache surfaces(64);
        const QMarginsF room = outerMargins();
        const QSizeF pictureSize = card.size().grownBy(room);
        // The colours belong to the key, so a changed theme gets its own picture instead of the
        // old one.
        const QImage &surface = surfaces.image(
            {hover == 1, fill.rgba(), outline.rgba()}, pictureSize, PaintCache::devicePixelRatio(painter),
            [&](QPainter &p) { drawSurface(p, QRectF(QPointF(room.left(), room.top()), card.size())); });
        // The picture includes the room for the shadow, so it starts that far up and left of the
        // card.
        painter.drawImage(card.topLeft() - QPointF(room.left(), room.top()), surface);
    } else {
        drawSurface(painter, card);
    }

    // From here on the layout's own coordinates apply.
    painter.translate(topLeft);
    const QColor secondary = Theme::secondary(colors);
    Icons::paint(painter, layout.symbol, layout.symbolRect, secondary);
    painter.setFont(f.caption);
    painter.setPen(secondary);
    // drawText() with a point places the baseline, so the ascent is added to the top edge; the
    // title and detail lines do the same.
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

// The shadow's 12 points, moved 3 down, reach 9 above and 15 below the card; 2 more on each side
// for the scale give 14, 11, 14 and 17.
QMargins ShortcutCard::outerMargins()
{
    // The hovered shadow (blur 8, 3 down) reaches 12 points out; the scale adds a little more.
    return QMargins(14, 11, 14, 17);
}

QEasingCurve ShortcutCard::hoverCurve()
{
    QEasingCurve curve;
    // Qt takes a plain function pointer here, so the spring cannot carry any state of its own.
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
    // Lays out anew for the width asked about and leaves m_layout alone, as the widget may never
    // get that width.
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
    // The width can be smaller than the margins, so at least 1 point is passed on.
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
    // A change of height alone moves nothing in the card. Checking the width also keeps the
    // geometry update in relayout() from repeating itself through further resizes.
    if (!qFuzzyCompare(m_layout.width, qreal(width() - m.left() - m.right())))
        relayout();
}

void ShortcutCard::setHover(bool hover)
{
    // Move events come in a stream, and without this check each would restart the animation.
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_hoverAnimation->stop();
    // Starting from the current progress lets the card turn back halfway without a jump.
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hover ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void ShortcutCard::mouseMoveEvent(QMouseEvent *event)
{
    // The margins around the card belong to the widget but do not count as hovering.
    setHover(cardRect().contains(event->position()));
}

void ShortcutCard::leaveEvent(QEvent *)
{
    // Once the pointer is outside, no move event follows to end the hover.
    setHover(false);
}

void ShortcutCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && starRect().contains(event->position())) {
        m_starDown = true;
        update();
        // Returning before the base class, which would ignore the event, keeps the press here, so
        // the release arrives at this card too.
        return;
    }
    QWidget::mousePressEvent(event);
}

void ShortcutCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_starDown) {
        m_starDown = false;
        update();
        // The favourite toggles only when the button is also released over the star, so sliding
        // off cancels the click. An empty callback is allowed.
        if (starRect().contains(event->position()) && m_toggleFavorite)
            m_toggleFavorite();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
