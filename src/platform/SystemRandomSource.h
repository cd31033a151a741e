#pragma once

#include "platform/RandomSource.h"

/// Draws from the system's cryptographically seeded generator.
class SystemRandomSource : public RandomSource
{
public:
    double uniform(double low, double high) override;
};
