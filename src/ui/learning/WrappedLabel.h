#pragma once

#include <QLabel>

/// The learning pages' running text: plain text in a font (and colour, when given), wrapped at
/// word boundaries to the width it is given.
class WrappedLabel : public QLabel
{
    Q_OBJECT

public:
    WrappedLabel(const QFont &font, Qt::Alignment alignment, QWidget *parent, const QColor &color = QColor());
};
