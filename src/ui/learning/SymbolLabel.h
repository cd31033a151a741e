#pragma once

#include "ui/learning/LearningIcons.h"

#include <QColor>
#include <QWidget>

class QLabel;

/// A label of the learning pages: a system symbol before a line of plain text, both in one colour
/// (the primary one unless told otherwise), the symbol as tall as the font. Without text it is the
/// symbol alone.
class SymbolLabel : public QWidget
{
    Q_OBJECT

public:
    SymbolLabel(const LearningIcons::AnySymbol &symbol, const QFont &font, QWidget *parent = nullptr);

    void setSymbol(const LearningIcons::AnySymbol &symbol);
    const LearningIcons::AnySymbol &symbol() const { return m_symbol; }
    void setText(const QString &text);
    QString text() const;
    void setColor(const QColor &color);
    QLabel *label() const { return m_label; }

private:
    class Glyph;

    LearningIcons::AnySymbol m_symbol;
    QColor m_color;
    Glyph *m_glyph;
    QLabel *m_label;
};
