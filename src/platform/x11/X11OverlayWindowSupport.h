#pragma once

#include "platform/OverlayWindowSupport.h"

#include <memory>

/// The overlay's needs on X11 (EWMH), asked over Qt's own X connection so that a property set
/// before a show reaches the server ahead of the map request.
class X11OverlayWindowSupport : public OverlayWindowSupport
{
public:
    /// Null when the application does not run on X11.
    static std::unique_ptr<X11OverlayWindowSupport> create();
    ~X11OverlayWindowSupport() override;

    void prepareToShow(QWindow &window) override;
    QScreen *activeWindowScreen() const override;
    bool isCompositing() const override;

private:
    struct Private;
    explicit X11OverlayWindowSupport(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
