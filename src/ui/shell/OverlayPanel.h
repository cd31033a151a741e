#pragma once

#include <QWidget>

class AppModel;
class ContextOverlayView;

/// The top-level window that hosts the overlay's content.
class OverlayPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{380, 300};

    /// Without a compositor the transparent parts of a window show black; an opaque panel is
    /// drawn in the window colour instead.
    OverlayPanel(AppModel &model, bool translucent, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_translucent;
    ContextOverlayView *m_view = nullptr;
};
