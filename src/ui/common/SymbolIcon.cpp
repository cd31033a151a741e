/*
 * Wraps a symbol and a colour in an icon engine, so that QIcon has the symbol painted afresh for
 * the size and mode it needs.
 */
#include "ui/common/SymbolIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(Icons::Symbol symbol, const QColor &color) : m_symbol(symbol), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Scales the colour's own alpha, so a colour already at 0.5 fades to 0.2.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        Icons::paint(*painter, m_symbol, rect, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_symbol, m_color); }

private:
    Icons::Symbol m_symbol;
    QColor m_color;
};

}  // namespace

QIcon SymbolIcon::icon(Icons::Symbol symbol, const QColor &color)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(symbol, color));
}
