#pragma once

#include "platform/OverlayWindowSupport.h"

/// Window support that a test sets the active screen of, and that counts the requests.
class FakeOverlayWindowSupport : public OverlayWindowSupport
{
public:
    QScreen *screen = nullptr;
    int prepareRequests = 0;

    void prepareToShow(QWindow &) override { ++prepareRequests; }
    QScreen *activeWindowScreen() const override { return screen; }
    bool isCompositing() const override { return true; }
};
