#include "ui/shell/OverlayPanel.h"

#include "ui/common/GlassSurface.h"
#include "ui/learning/ContextOverlayView.h"

#include <QPainter>
#include <QVBoxLayout>

OverlayPanel::OverlayPanel(AppModel &model, bool translucent, QWidget *parent)
    : QWidget(parent), m_translucent(translucent)
{
    setObjectName(QStringLiteral("ContextOverlayPanel"));
    // A plain window rather than a tool window: Qt makes every tool window transient for the
    // application, and window managers keep transients on the current desktop alone.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ContextOverlayView(model);
    layout->addWidget(m_view, 0, Qt::AlignVCenter);
    setFixedSize(kSize);
}

void OverlayPanel::paintEvent(QPaintEvent *)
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
