#include "BuildConfig.h"
#include "entry/Application.h"
#include "platform/xdg/SingleInstance.h"
#include "ui/common/AppIcon.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrino"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRINO_VERSION));
    // The window class is the application name; the installed desktop entry names it.
    QApplication::setDesktopFileName(QStringLiteral("kavrino"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Another Kavrino running is told to show its window, and this one ends before making any.
    SingleInstance instance(SingleInstance::defaultDirectory());
    if (instance.claim() == SingleInstance::Role::secondary)
        return 0;

    QApplication::setWindowIcon(AppIcon::icon());
    Application application;
    application.start();
    QObject::connect(&instance, &SingleInstance::showRequested, [&application] { application.reopen(); });
    return qtApplication.exec();
}
