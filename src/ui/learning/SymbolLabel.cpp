/*
 * Puts a painted symbol and a text label in one row and gives them a shared colour. The symbol and
 * colour live in SymbolLabel, and the nested Glyph reads them through its owner each time it
 * paints, so a setter must ask the glyph to update.
 */
#include "ui/learning/SymbolLabel.h"

#include "ui/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

class SymbolLabel::Glyph : public QWidget
{
public:
    Glyph(SymbolLabel *owner, int side) : QWidget(owner), m_owner(owner) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An invalid colour, which is the initial state, stands for the primary one.
        const QColor color = m_owner->m_color.isValid() ? m_owner->m_color : Theme::primary(this);
        LearningIcons::paint(painter, m_owner->m_symbol, rect(), color);
    }

private:
    SymbolLabel *m_owner;
};

SymbolLabel::SymbolLabel(const LearningIcons::AnySymbol &symbol, const QFont &font, QWidget *parent)
    : QWidget(parent),
      m_symbol(symbol),
      m_glyph(new Glyph(this, qRound(QFontMetricsF(font).height() * 0.95))),
      m_label(Theme::plainLabel(font, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Half the pixel size, so 16 gives a gap of 8. A font sized in points reports -1 and gets the
    // minimum of 4.
    row->setSpacing(qMax(4, font.pixelSize() / 2));
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    // A layout gives a hidden widget no space, so only the symbol shows until setText brings some
    // text.
    m_label->hide();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const LearningIcons::AnySymbol &symbol)
{
    m_symbol = symbol;
    m_glyph->update();
}

void SymbolLabel::setText(const QString &text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    setAccessibleName(text);
}

QString SymbolLabel::text() const
{
    return m_label->text();
}

void SymbolLabel::setColor(const QColor &color)
{
    m_color = color;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : Theme::primary(this));
    m_label->setPalette(palette);
    m_glyph->update();
}
