#pragma once

#include "platform/WindowActivation.h"

#include <QList>

/// Activation that notes each window it was asked for and does nothing else.
class FakeWindowActivation : public WindowActivation
{
public:
    QList<QWindow *> activated;

    void activate(QWindow &window) override { activated.append(&window); }
};
