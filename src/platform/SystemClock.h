#pragma once

#include "platform/Clock.h"

/// The system's local date.
class SystemClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};
