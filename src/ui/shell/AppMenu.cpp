/*
 * Builds the main window's menu bar and routes each item to the object that carries it out.
 * install() creates the menus through addItem(), which pairs a title with its keys. The Edit items
 * pass a slot name to sendToFocus(), which looks for that slot on whichever widget has focus when
 * the item is triggered. Items that act on the window hold it through a QPointer, and Quit goes to
 * the application object. showAbout() opens a box that frees itself when closed.
 */
#include "ui/shell/AppMenu.h"

#include "BuildConfig.h"
#include "model/Localization.h"
#include "ui/common/AppIcon.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

namespace {

constexpr int kAboutIconSide = 64;

// The responder chain of the other desktop: the action goes to the focused widget when it can
// take it (a line edit, a text edit), and nowhere otherwise.
void sendToFocus(const char *slot)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // indexOfMethod() wants the full signature, while invokeMethod() below takes the bare name, so
    // "cut" becomes "cut()" for the lookup only. Checking first means a widget with no such slot
    // is passed over silently.
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    QMetaObject::invokeMethod(focus, slot);
}

QAction *addItem(QMenu *menu, const QString &title, const QKeySequence &keys)
{
    // An empty key sequence, as About passes, leaves the item without a shortcut.
    QAction *action = menu->addAction(title);
    action->setShortcut(keys);
    return action;
}

}  // namespace

void AppMenu::install(QMainWindow &window)
{
    auto *bar = new QMenuBar(&window);
    QPointer<QMainWindow> target(&window);

    QMenu *application = bar->addMenu(QStringLiteral("Kavrino"));
    QObject::connect(
        addItem(application, tr2(QStringLiteral("About Kavrino"), QStringLiteral("O aplikaci Kavrino")),
                QKeySequence()),
        &QAction::triggered, &window, [target] { showAbout(target); });
    application->addSeparator();
    // Queued, so quit() runs from the event loop once the menu has finished handling the click or
    // key.
    QObject::connect(
        addItem(application, tr2(QStringLiteral("Quit Kavrino"), QStringLiteral("Ukončit Kavrino")),
                QKeySequence(Qt::CTRL | Qt::Key_Q)),
        &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    QMenu *edit = bar->addMenu(tr2(QStringLiteral("Edit"), QStringLiteral("Úpravy")));
    const struct
    {
        QString title;
        Qt::Key key;
        const char *slot;
    } editItems[] = {
        {tr2(QStringLiteral("Cut"), QStringLiteral("Vyjmout")), Qt::Key_X, "cut"},
        {tr2(QStringLiteral("Copy"), QStringLiteral("Kopírovat")), Qt::Key_C, "copy"},
        {tr2(QStringLiteral("Paste"), QStringLiteral("Vložit")), Qt::Key_V, "paste"},
        {tr2(QStringLiteral("Select All"), QStringLiteral("Vybrat vše")), Qt::Key_A, "selectAll"},
    };
    for (const auto &item : editItems) {
        // Copied out because the lambda outlives the local table. The pointer stays valid, since
        // it refers to a string literal.
        const char *slot = item.slot;
        QObject::connect(addItem(edit, item.title, QKeySequence(Qt::CTRL | item.key)), &QAction::triggered,
                         &window, [slot] { sendToFocus(slot); });
    }

    QMenu *windowMenu = bar->addMenu(tr2(QStringLiteral("Window"), QStringLiteral("Okno")));
    QObject::connect(addItem(windowMenu, tr2(QStringLiteral("Close"), QStringLiteral("Zavřít")),
                             QKeySequence(Qt::CTRL | Qt::Key_W)),
                     &QAction::triggered, &window, [target] {
                         if (target)
                             target->close();
                     });
    QObject::connect(addItem(windowMenu, tr2(QStringLiteral("Minimize"), QStringLiteral("Minimalizovat")),
                             QKeySequence(Qt::CTRL | Qt::Key_M)),
                     &QAction::triggered, &window, [target] {
                         if (target)
                             target->showMinimized();
                     });

    // The window deletes the bar it had.
    window.setMenuBar(bar);
}

void AppMenu::showAbout(QWidget *parent)
{
    const QString version = QCoreApplication::applicationVersion();
    const QString build = QStringLiteral(KAVRINO_BUILD_NUMBER);
    // Version 1.2 with build 34 reads "1.2 (34)"; with an empty build number it reads "1.2".
    const QString number = build.isEmpty() ? version : version + QStringLiteral(" (") + build + u')';
    auto *box = new QMessageBox(parent);
    // show() returns at once and nobody keeps the pointer, so the box has to delete itself when it
    // is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr2(QStringLiteral("About Kavrino"), QStringLiteral("O aplikaci Kavrino")));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Kavrino"));
    box->setInformativeText(tr2(QStringLiteral("Version "), QStringLiteral("Verze ")) + number);
    box->setIconPixmap(AppIcon::icon().pixmap(kAboutIconSide, kAboutIconSide));
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
