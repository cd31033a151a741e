// Stands in for the application until its library window exists: the real services, the hot key
// installed as the application installs it, and a window of ours that each press shows and
// activates, as the library window's presenter will.
//   activation_app
// Prints "ready" once the hot key is in place.
#include "app/HotKeyCenter.h"
#include "entry/AppServices.h"
#include "platform/WindowActivation.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Closing the window only hides it, as closing the library window does.
    QApplication::setQuitOnLastWindowClosed(false);
    AppServices services;

    QWidget window;
    window.setWindowTitle(QStringLiteral("activation_app window"));
    window.resize(500, 400);
    HotKeyCenter::install(services.hotKeyRegistrar(), [&] {
        window.show();
        services.windowActivation().activate(*window.windowHandle());
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
