#pragma once

#include "app/ContextOverlay.h"

#include <QPointer>

class OverlayPanel;
class OverlayWindowSupport;
class QWidget;

/// Shows the overlay's panel for ContextOverlay: made on the first show, kept as long as the
/// presenter, which must go before the application object. Main thread only.
class OverlayPresenter : public ContextOverlay::Presenter
{
public:
    /// Without window support the panel shows on the current desktop only and the primary screen
    /// counts as the main screen. The support must outlive the presenter.
    explicit OverlayPresenter(OverlayWindowSupport *windowSupport);
    ~OverlayPresenter() override;

    void present(AppModel &model) override;
    void orderOut() override;
    bool isVisible() const override;

    /// The panel, to look at; null until the first present().
    const QWidget *panel() const;

private:
    OverlayWindowSupport *m_windowSupport;
    QPointer<OverlayPanel> m_panel;
};
