/*
 * Hosts the content view and carries the window's frame from one run to the next. The constructor
 * restores the stored frame if it still touches a screen, and otherwise centres the window. Moves
 * and resizes start a timer that saves on timeout, while hiding and quitting save at once.
 * m_savedFrame mirrors the stored value, so an unchanged frame is not written again.
 */
#include "ui/shell/LibraryWindow.h"

#include "platform/Preferences.h"
#include "ui/shell/ContentView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLayout>
#include <QScreen>
#include <QVariantMap>

namespace {

const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

}  // namespace

LibraryWindow::LibraryWindow(AppModel &model, UpdateChecker &updateChecker, ContentView::Services services,
                             QWidget *parent)
    : QMainWindow(parent),
      m_store(services.preferences),
      m_content(new ContentView(model, updateChecker, services, this))
{
    setWindowTitle(QStringLiteral("Kavrino"));
    setCentralWidget(m_content);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kFrameSaveIntervalMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &LibraryWindow::saveFrame);
    // A window hidden by the program was already saved in hideEvent(), so only a visible one is
    // left to save.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible())
            saveFrame();
    });

    // The content's smallest size and the menu bar above it.
    layout()->activate();
    const QSize smallest = minimumSizeHint().expandedTo(minimumSize());
    resize(smallest);
    m_savedFrame = storedFrame(m_store);
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool onAScreen =
        m_savedFrame && std::any_of(screens.cbegin(), screens.cend(), [this](const QScreen *screen) {
            return screen->availableGeometry().intersects(*m_savedFrame);
        });
    // With a smallest size of 980 × 690, a stored 900 × 800 opens as 980 × 800.
    if (onAScreen)
        setGeometry(QRect(m_savedFrame->topLeft(), m_savedFrame->size().expandedTo(smallest)));
    else
        placeFirstTime();
}

void LibraryWindow::placeFirstTime()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, the position is left to the platform.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

// Yields a frame only when all four numbers are present and usable; one bad value discards the
// whole frame.
std::optional<QRect> LibraryWindow::storedFrame(const Preferences &store)
{
    const auto map = store.dictionaryForKey(QString::fromLatin1(kFrameKey));
    if (!map)
        return std::nullopt;
    const auto number = [&map](const QString &key) -> std::optional<int> {
        const QVariant value = map->value(key);
        // saveFrame() writes qint64 to match this test. A missing key gives an invalid variant and
        // fails it too.
        if (value.typeId() != QMetaType::LongLong)
            return std::nullopt;
        const qint64 n = value.toLongLong();
        // Checked before narrowing to int, so a huge stored number is refused, not cut down to a
        // plausible one.
        if (n < -100000 || n > 100000)
            return std::nullopt;
        return int(n);
    };
    const auto x = number(kX), y = number(kY), width = number(kWidth), height = number(kHeight);
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

void LibraryWindow::saveFrame()
{
    m_saveTimer.stop();
    // A maximized or full-screen window stores the frame it would return to.
    const QRect frame = (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
    if (m_savedFrame == frame)
        return;
    const QVariantMap map{{kX, qint64(frame.x())},
                          {kY, qint64(frame.y())},
                          {kWidth, qint64(frame.width())},
                          {kHeight, qint64(frame.height())}};
    // Updated only after a successful write, so a failed one is tried again at the next save.
    if (m_store.setObject(QString::fromLatin1(kFrameKey), map))
        m_savedFrame = frame;
}

void LibraryWindow::scheduleSave()
{
    // A running timer is not restarted, so a long drag is saved at intervals and not only at its
    // end.
    if (isVisible() && !m_saveTimer.isActive())
        m_saveTimer.start();
}

void LibraryWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    scheduleSave();
}

void LibraryWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    scheduleSave();
}

void LibraryWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Spontaneous hides, such as minimizing, come from the window system and are not saved here.
    if (!event->spontaneous())
        saveFrame();
}
