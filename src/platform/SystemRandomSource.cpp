#include "platform/SystemRandomSource.h"

#include <QRandomGenerator>

#include <algorithm>

double SystemRandomSource::uniform(double low, double high)
{
    // generateDouble() never gives 1.0; a 53-bit integer over [0, 2^53] reaches both ends.
    constexpr quint64 kSteps = quint64(1) << 53;
    const double t = double(QRandomGenerator::global()->bounded(kSteps + 1)) / double(kSteps);
    return std::clamp(low + (high - low) * t, low, high);
}
