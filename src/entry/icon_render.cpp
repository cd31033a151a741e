// Writes the application's mark as the files of the hicolor icon theme: a scalable SVG and a PNG
// for each size that trays and menus ask for.
//   icon_render OUTPUT_DIRECTORY
#include "ui/common/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_render OUTPUT_DIRECTORY\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const int side : AppIcon::sizes()) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(side);
        if (!out.mkpath(dir))
            return 1;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AppIcon::paint(painter, QRectF(0, 0, side, side));
        painter.end();
        if (!image.save(out.filePath(dir + QStringLiteral("/kavrino.png"))))
            return 1;
    }
    if (!out.mkpath(QStringLiteral("scalable/apps")))
        return 1;
    constexpr int kSvgSide = 256;
    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("scalable/apps/kavrino.svg")));
    svg.setSize(QSize(kSvgSide, kSvgSide));
    svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
    svg.setTitle(QStringLiteral("Kavrino"));
    QPainter painter(&svg);
    AppIcon::paint(painter, QRectF(0, 0, kSvgSide, kSvgSide));
    return painter.end() ? 0 : 1;
}
