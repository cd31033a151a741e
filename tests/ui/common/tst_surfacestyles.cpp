#include "ui/common/AppBackdrop.h"
#include "ui/common/GlassButton.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/Theme.h"
#include "ui/library/ModifierPill.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The widget drawn over a flat background, as it would stand on a page.
QImage renderOn(QWidget &widget, QColor background)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    widget.render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}

// How far the image strays from a flat colour, summed over all pixels and channels.
double distanceFrom(const QImage &image, QColor color)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += std::abs(qRed(p) - color.red()) + std::abs(qGreen(p) - color.green()) +
                   std::abs(qBlue(p) - color.blue());
        }
    }
    return sum;
}

int brightness(QRgb p)
{
    return qRed(p) + qGreen(p) + qBlue(p);
}

}  // namespace

class TestSurfaceStyles : public QObject
{
    Q_OBJECT

private slots:
    // Always 32 high; as wide as the label plus 11 on each side; the label as given.
    void glassButtonSize_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << QString();
        QTest::newRow("short") << u"Mac"_s;
        QTest::newRow("import") << u"Import from Menu"_s;
        QTest::newRow("ampersand") << u"AT&T Connect"_s;
        QTest::newRow("long") << u"Importuji… (12/140) and a good deal more text besides"_s;
    }
    void glassButtonSize()
    {
        QFETCH(QString, label);
        GlassButton button;
        button.setLabel(label);
        QCOMPARE(button.label(), label);
        QCOMPARE(button.sizeHint().height(), GlassButton::kHeight);
        const QFontMetricsF metrics(button.font());
        QCOMPARE(button.sizeHint().width(), qCeil(metrics.horizontalAdvance(label)) + 22);
        // The button's own text escapes the ampersand, so no mnemonic eats it.
        QCOMPARE(button.text(), QString(label).replace(u"&"_s, u"&&"_s));
    }

    // While held down, label and glass together are drawn at 70 % opacity.
    void pressedOpacity()
    {
        const QColor background(20, 30, 40);
        GlassButton button;
        button.setLabel(u"Import from Menu"_s);
        button.resize(button.sizeHint());
        const double up = distanceFrom(renderOn(button, background), background);
        button.setDown(true);
        const double down = distanceFrom(renderOn(button, background), background);
        QVERIFY(up > 0);
        QVERIFY2(std::abs(down / up - 0.7) < 0.03, qPrintable(QString::number(down / up)));

        ModifierPill pill(u"⌘"_s);
        pill.setSelected(true);
        const double pillUp = distanceFrom(renderOn(pill, background), background);
        pill.setDown(true);
        const double pillDown = distanceFrom(renderOn(pill, background), background);
        QVERIFY2(std::abs(pillDown / pillUp - 0.7) < 0.03, qPrintable(QString::number(pillDown / pillUp)));
    }

    // The painted surface looks the same whether it answers the pointer or not.
    void interactiveLooksAlike()
    {
        const QColor background(200, 190, 230);
        GlassSurface passive(false), interactive(true);
        passive.resize(120, 40);
        interactive.resize(120, 40);
        QCOMPARE(renderOn(interactive, background), renderOn(passive, background));
    }

    // A translucent fill with a faint white outline on the edge.
    void surfaceOutline()
    {
        const QColor background(30, 30, 30);
        GlassSurface surface(false);
        surface.resize(100, 60);
        const QImage image = renderOn(surface, background);
        const QRgb inside = image.pixel(50, 30);
        const QRgb edge = image.pixel(0, 30);
        QVERIFY(brightness(inside) > brightness(background.rgb()));
        QVERIFY(brightness(edge) > brightness(inside));
        // The corners are rounded: the very corner shows the background.
        QCOMPARE(image.pixel(0, 0), background.rgb());
    }

    void pillColours()
    {
        const QColor background(240, 240, 240);
        ModifierPill pill(u"⌘"_s);
        QCOMPARE(pill.size(), QSize(42, 30));
        const QPoint fill(6, 15);
        const QRgb unselected = renderOn(pill, background).pixel(fill);
        pill.setSelected(true);
        const QRgb selected = renderOn(pill, background).pixel(fill);
        const QColor accent = Theme::accent(&pill);
        QVERIFY(std::abs(qRed(selected) - accent.red()) <= 2);
        QVERIFY(std::abs(qBlue(selected) - accent.blue()) <= 2);
        QVERIFY(brightness(unselected) >= brightness(background.rgb()));
    }

    // The glows sit at fixed fractions of the size; their radii do not grow with it.
    void backdropGlows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("980 × 650") << QSize(980, 650);
        QTest::newRow("1800 × 1100") << QSize(1800, 1100);
    }
    void backdropGlows()
    {
        QFETCH(QSize, size);
        AppBackdrop backdrop;
        backdrop.resize(size);
        const QImage image = renderOn(backdrop, Qt::black);
        const QColor window = Theme::windowBackground(&backdrop);
        const QPoint blue(qRound(0.82 * size.width()), qRound(0.05 * size.height()));
        const QPoint purple(qRound(0.08 * size.width()), qRound(0.95 * size.height()));
        const QColor atBlue = image.pixelColor(blue);
        QVERIFY(atBlue.blue() > atBlue.red());
        QVERIFY(atBlue != window);
        const QColor atPurple = image.pixelColor(purple);
        QVERIFY(atPurple.red() > atPurple.green() && atPurple.blue() > atPurple.green());
        // 330 points away from the blue glow's centre, and far from the purple one: no tint left.
        QCOMPARE(image.pixelColor(blue.x() - 330, blue.y()), window);
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), window);
    }
};

QTEST_MAIN(TestSurfaceStyles)
#include "tst_surfacestyles.moc"
