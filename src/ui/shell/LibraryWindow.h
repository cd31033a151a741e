#pragma once

#include "ui/shell/ContentView.h"

#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <optional>

class AppModel;
class Preferences;
class UpdateChecker;

/// The library window: titled "Kavrino", hosting the content, never smaller than the content
/// allows. Closing it only hides it. Its frame is kept in the preferences store under
/// "MainWindow": written when it hides and when the program quits, and while it moves or is
/// resized at most once a second, since the store is rewritten whole on every write. The first
/// window of all opens at its smallest size, centred on the primary screen.
class LibraryWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char *kFrameKey = "MainWindow";
    static constexpr int kFrameSaveIntervalMs = 1000;

    /// The model, the checker and the services must outlive the window; the frame is kept in the
    /// services' preferences.
    LibraryWindow(AppModel &model, UpdateChecker &updateChecker, ContentView::Services services,
                  QWidget *parent = nullptr);

    ContentView *content() const { return m_content; }

    /// The frame kept in the store, when it holds a usable one.
    static std::optional<QRect> storedFrame(const Preferences &store);
    /// Writes the frame now, unless the store holds it already.
    void saveFrame();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeFirstTime();
    void scheduleSave();

    Preferences &m_store;
    ContentView *m_content;
    QTimer m_saveTimer;
    std::optional<QRect> m_savedFrame;
};
