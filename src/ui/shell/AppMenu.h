#pragma once

class QMainWindow;
class QMenuBar;
class QWidget;

/// The library window's menu bar: the application menu "Kavrino" (About, a separator, Quit), Edit
/// (Cut, Copy, Paste, Select All, acting on the focused text field) and Window (Close, Minimize),
/// with Control as the modifier of their keys.
class AppMenu
{
public:
    /// Builds the menu bar anew in the current UI language and gives it to the window, replacing
    /// the one it had. Later language changes reach it at the next call.
    static void install(QMainWindow &window);

    /// The platform's about box: name, version and icon.
    static void showAbout(QWidget *parent);

    AppMenu() = delete;
};
