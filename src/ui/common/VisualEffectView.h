#pragma once

#include <QWidget>

/// A frosted material behind other widgets. X11 gives no blur of what lies behind a window, so
/// the material is a painted translucent fill over the window's own background. It looks the
/// same whether or not the window is active.
///
/// As a widget it is a container: give it a layout and children.
class VisualEffectView : public QWidget
{
    Q_OBJECT

public:
    enum class Material { sidebar };

    explicit VisualEffectView(Material material, QWidget *parent = nullptr);

    Material material() const { return m_material; }
    /// Takes effect at the next paint.
    void setMaterial(Material material);

    /// The fill of a material, painted over whatever lies beneath.
    static QColor fill(Material material);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Material m_material;
};
