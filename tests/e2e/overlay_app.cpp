// The hold-to-show overlay wired as the application entry wires it: the real services, the one
// model in the overlay's slot, the observer started once when accessibility is on.
//   overlay_app [--language cs|en] [--own-window]
// Prints "ready" once the observer is started.
#include "app/HoldToShowObserver.h"
#include "entry/AppServices.h"
#include "model/Localization.h"
#include "platform/Accessibility.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("UI language."),
                                      QStringLiteral("cs|en"));
    const QCommandLineOption ownWindow(QStringLiteral("own-window"),
                                       QStringLiteral("Show a window of our own."));
    parser.addOptions({language, ownWindow});
    parser.process(app);

    AppServices services;
    if (const auto chosen = AppLanguages::fromRawValue(parser.value(language)))
        Localization::shared().setLanguage(*chosen);

    services.installStaticSlots();

    Accessibility &accessibility = services.accessibility();
    HoldToShowObserver observer(services.eventMonitor(),
                                [&accessibility] { return accessibility.isProcessTrusted(); });
    observer.start();

    QWidget window;
    if (parser.isSet(ownWindow)) {
        window.setWindowTitle(QStringLiteral("overlay_app own window"));
        window.resize(400, 300);
        window.show();
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
