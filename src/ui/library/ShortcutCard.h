#pragma once

#include "model/Shortcut.h"
#include "ui/common/Icons.h"
#include "ui/common/KeyCaps.h"

#include <QEasingCurve>
#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

/// One shortcut as a card: category header with the favourite star, title, key caps and
/// description, lifted slightly while the pointer is over it.
///
/// The widget keeps room around the card for its shadow and hover scale (outerMargins()). The
/// library grid draws many cards in one view through the static layout() and paint().
class ShortcutCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kPadding = 16;
    static constexpr qreal kSpacing = 12;
    static constexpr qreal kMinHeight = 145;
    static constexpr qreal kCornerRadius = 14;
    static constexpr qreal kHoverScale = 1.012;
    static constexpr int kHoverDurationMs = 600;

    ShortcutCard(const Shortcut &shortcut, bool isFavorite, std::function<void()> toggleFavorite,
                 QWidget *parent = nullptr);

    const Shortcut &shortcut() const { return m_shortcut; }
    bool isFavorite() const { return m_isFavorite; }
    /// The caller's decisions change as the model does; the hover state stays.
    void setShortcut(const Shortcut &shortcut, bool isFavorite);
    bool isHovered() const { return m_hover; }

    /// The header line: the category's name, then " · " and the application when the shortcut
    /// has exactly one application whose name is not the category's raw value.
    static QString headerText(const Shortcut &shortcut);

    /// One card laid out for a width; coordinates are relative to the card's top left corner.
    struct Layout
    {
        qreal width = 0;
        qreal height = 0;
        Icons::Symbol symbol = Icons::Symbol::sparkles;
        QRectF symbolRect;
        /// headerText, cut with an ellipsis to one line.
        QString header;
        QRectF headerRect;
        QRectF starRect;
        QStringList titleLines;
        qreal titleTop = 0;
        QList<KeyCaps::Element> keys;
        QPointF keysOrigin;
        /// At most two lines, the second cut with an ellipsis when the text goes on.
        QStringList detailLines;
        qreal detailTop = 0;
    };

    static Layout layout(const Shortcut &shortcut, qreal width);
    /// Where the star stands in a card of this width, as layout() places it.
    static QRectF starRectFor(qreal width);

    struct HeightEstimate
    {
        qreal height = 0;
        /// True when height is what layout() gives: the title clearly fits one line or none of
        /// the text needs breaking to know its line count.
        bool exact = false;
    };

    /// The card's height at a width from the widths of its texts alone, without breaking them
    /// into lines: far cheaper than layout(), for cards out of sight.
    static HeightEstimate estimatedHeight(const Shortcut &shortcut, qreal width);

    struct PaintState
    {
        bool isFavorite = false;
        /// 0 at rest, 1 fully hovered; the spring may overshoot a little.
        qreal hover = 0;
        bool starDown = false;
    };

    /// Draws the card with its top left corner at topLeft; colors comes from the widget the card
    /// stands in. The shadow and the hover scale reach outside the card's rectangle.
    static void paint(QPainter &painter, const Layout &layout, QPointF topLeft, const PaintState &state,
                      const QWidget *colors);

    /// How far the shadow and the hover scale reach outside a card.
    static QMargins outerMargins();
    /// The progress curve of the hover change: a spring of response 0.5 s and damping 0.85
    /// over kHoverDurationMs.
    static QEasingCurve hoverCurve();

    /// The star's rectangle in the widget's coordinates.
    QRectF starRect() const;
    QRectF cardRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void relayout();
    void setHover(bool hover);

    Shortcut m_shortcut;
    bool m_isFavorite;
    std::function<void()> m_toggleFavorite;
    bool m_hover = false;
    bool m_starDown = false;
    qreal m_hoverProgress = 0;
    QVariantAnimation *m_hoverAnimation;
    Layout m_layout;
};
