#include "app/ContextOverlay.h"

#include "platform/OverlayWindowSupport.h"
#include "ui/learning/ContextOverlayView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

constexpr QSize kPanelSize(380, 300);
constexpr int kScreenMargin = 22;

// The top-level window that hosts the overlay's content.
class OverlayPanel : public QWidget
{
public:
    OverlayPanel(AppModel &model, bool translucent) : m_translucent(translucent)
    {
        setObjectName(QStringLiteral("ContextOverlayPanel"));
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Without a compositor the transparent parts of a window show black; the panel stays
        // opaque then, in the window colour.
        if (translucent)
            setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new ContextOverlayView(model);
        layout->addWidget(m_view, 0, Qt::AlignVCenter);
        setFixedSize(kPanelSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_translucent)
            return;
        // Nothing blurs what lies behind a window on X11, so the glass gets a base of the window
        // colour that keeps the tips readable over any other application.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(m_view->geometry()), GlassSurface::kCornerRadius,
                                GlassSurface::kCornerRadius);
    }

private:
    bool m_translucent;
    ContextOverlayView *m_view = nullptr;
};

OverlayPanel *s_panel = nullptr;

// The panel lives as long as the process; it goes with the application object so that no
// window outlives the connection to the display.
void deletePanel()
{
    delete s_panel;
    s_panel = nullptr;
}

}  // namespace

void ContextOverlay::show()
{
    if (!model)
        return;
    if (!s_panel) {
        s_panel = new OverlayPanel(*model, !windowSupport || windowSupport->isCompositing());
        qAddPostRoutine(deletePanel);
    }

    QScreen *screen = windowSupport ? windowSupport->activeWindowScreen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize frame = s_panel->frameGeometry().size();
        s_panel->move(area.x() + area.width() - frame.width() - kScreenMargin, area.y() + kScreenMargin);
    }

    if (windowSupport) {
        s_panel->winId();
        windowSupport->showOnAllDesktops(*s_panel->windowHandle());
    }
    s_panel->show();
    s_panel->raise();
}

void ContextOverlay::toggle()
{
    if (s_panel && s_panel->isVisible())
        orderOut();
    else
        show();
}

const QWidget *ContextOverlay::panel()
{
    return s_panel;
}

void ContextOverlay::orderOut()
{
    if (s_panel)
        s_panel->hide();
}
