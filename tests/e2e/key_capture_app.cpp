// The capture field as the practice page hosts it, in a window whose menu holds Ctrl+W (close)
// and Ctrl+Q (quit), with the keyboard layout the application entry makes, and a line edit
// beside the field. Prints "ready WINDOW X Y" once the field has the focus (X Y: the line edit's
// centre on the screen), one JSON array of tokens per report, "closed" when the window closes and
// "quit" when the Quit item runs.
#include "entry/AppServices.h"
#include "ui/learning/KeyCaptureView.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Window : public QMainWindow
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        say("closed");
        QMainWindow::closeEvent(event);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppServices services;

    Window window;
    window.setWindowTitle(QStringLiteral("Key capture"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Close Window"), QKeySequence(QStringLiteral("Ctrl+W")), &window,
                    &QWidget::close);
    file->addAction(QStringLiteral("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), &app, [] {
        say("quit");
        QCoreApplication::quit();
    });

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    auto *capture = new KeyCaptureView(services.keyboardLayout(), [](const QStringList &keys) {
        say(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
    });
    capture->setFixedSize(440, 72);
    column->addWidget(capture);
    auto *edit = new QLineEdit;
    column->addWidget(edit);
    window.setCentralWidget(central);
    window.resize(520, 260);
    window.show();

    // Ready once the field has the keyboard focus in the active window.
    bool ready = false;
    const auto checkReady = [&] {
        if (ready || !capture->hasFocus() || !window.isActiveWindow())
            return;
        ready = true;
        const QPoint centre = edit->mapToGlobal(edit->rect().center());
        say(QByteArrayLiteral("ready ") + QByteArray::number(window.winId()) + ' ' +
            QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
    };
    QObject::connect(&app, &QApplication::focusChanged, &window, checkReady);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &window, checkReady);
    return app.exec();
}
