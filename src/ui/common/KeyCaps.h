#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QPainter;

/// A row of key caps for an array of key tokens, regular or compact. Every "→" is drawn as an
/// arrow between caps, any other token as a cap; equal tokens repeat. The cap of "Space" reads
/// "Mezerník" in Czech and follows the UI language at once.
class KeyCaps : public QWidget
{
    Q_OBJECT

public:
    KeyCaps(const QStringList &keys, bool compact, QWidget *parent = nullptr);

    const QStringList &keys() const { return m_keys; }
    void setKeys(const QStringList &keys);
    bool isCompact() const { return m_compact; }

    struct Element
    {
        bool isArrow = false;
        /// The cap's text; empty for an arrow.
        QString text;
        /// In row coordinates: the row starts at x = 0 and spans y = 0 to the row's height.
        QRectF rect;
    };

    /// The text on the cap of a token: "Space" reads "Mezerník" in Czech, every other token is
    /// shown as it is.
    static QString label(const QString &token);

    /// The row laid out in token order, with the caps' texts in the current UI language.
    static QList<Element> layout(const QStringList &keys, bool compact);
    /// The height of the row of these keys, without laying it out.
    static qreal rowHeight(const QStringList &keys, bool compact);
    /// The size of a laid-out row; empty for no elements.
    static QSizeF rowSize(const QList<Element> &elements, bool compact);
    /// Draws a laid-out row with its top left corner at origin. colors comes from the widget the
    /// row stands in.
    static void paint(QPainter &painter, const QList<Element> &elements, QPointF origin, bool compact,
                      const QWidget *colors);

    /// The row as this widget draws it now.
    const QList<Element> &elements() const { return m_elements; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    QStringList m_keys;
    bool m_compact;
    QList<Element> m_elements;
};
