// Claims the single instance of a directory and says which role it got: "primary" (then one
// "show" line per message received, until stdin closes), "secondary" or "unavailable".
//   single_instance_probe DIRECTORY
#include "platform/xdg/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const SingleInstance::Role role = instance.claim();
    const char *names[] = {"primary", "secondary", "unavailable"};
    std::printf("%s\n", names[int(role)]);
    std::fflush(stdout);
    if (role != SingleInstance::Role::primary)
        return 0;
    QObject::connect(&instance, &SingleInstance::showRequested, [] {
        std::printf("show\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
