/*
 * Keeps the given label beside the form of it that QPushButton holds; setLabel() runs
 * labelChanged() first, then asks for new geometry and a repaint.
 */
#include "ui/common/LabelButton.h"

#include "ui/common/ButtonText.h"

#include <QEvent>

LabelButton::LabelButton(QWidget *parent) : QPushButton(parent)
{}

void LabelButton::setLabel(const QString &label)
{
    m_label = label;
    setText(ButtonText::literal(label));
    labelChanged();
    updateGeometry();
    update();
}

void LabelButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QPushButton::changeEvent(event);
}
