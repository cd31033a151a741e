#pragma once

#include <QWidget>

#include <functional>

class QPainter;

/// The translucent rounded surface that buttons, the search box, the pills and the learning
/// pages' blocks stand on. There is no blur behind windows on X11, so the frosted material is a
/// painted translucent fill; its white outline is drawn over the content.
///
/// As a widget it is a container: give it a layout and children, and it paints the surface
/// behind them at its full size. Widgets that paint themselves call the static helpers.
class GlassSurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 14;

    /// interactive is stated by every caller; with the painted surface both forms look alike.
    explicit GlassSurface(bool interactive, QWidget *parent = nullptr);

    bool isInteractive() const { return m_interactive; }

    /// The material, behind the content.
    static void paintBackground(QPainter &painter, const QRectF &rect, bool interactive);
    /// The 1-point white outline, over the content.
    static void paintOverlay(QPainter &painter, const QRectF &rect, bool interactive);

    /// Runs draw on a layer of the area's size and puts the layer down at the opacity, so that
    /// what draw paints fades as one (a pressed button's glass and label together).
    static void paintFaded(QPainter &painter, const QRect &area, qreal opacity,
                           const std::function<void(QPainter &)> &draw);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_interactive;
};
