#include "BuildConfig.h"
#include "entry/Application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrino"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRINO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    Application application;
    application.start();
    return qtApplication.exec();
}
