#include "ui/common/VisualEffectView.h"

#include <QPainter>

VisualEffectView::VisualEffectView(Material material, QWidget *parent) : QWidget(parent), m_material(material)
{}

void VisualEffectView::setMaterial(Material material)
{
    if (material == m_material)
        return;
    m_material = material;
    update();
}

// A fixed colour rather than the palette's: the palette's inactive group would dim it whenever
// the window loses the focus.
QColor VisualEffectView::fill(Material material)
{
    switch (material) {
        case Material::sidebar:
            return QColor(236, 236, 240, 178);
    }
    return QColor(236, 236, 240, 178);
}

void VisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill(m_material));
}
