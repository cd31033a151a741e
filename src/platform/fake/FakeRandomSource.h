#pragma once

#include "platform/RandomSource.h"

#include <QList>

#include <functional>

/// A random source that gives the values a test chooses and records every request.
class FakeRandomSource : public RandomSource
{
public:
    struct Draw
    {
        double low;
        double high;
    };

    double uniform(double low, double high) override
    {
        m_draws.append({low, high});
        if (m_generator)
            return m_generator(m_draws.size() - 1, low, high);
        if (m_values.isEmpty())
            return high;
        return m_values.at((m_draws.size() - 1) % m_values.size());
    }

    /// Values handed out in turn, repeating from the first when they run out (high when empty).
    void setValues(QList<double> values) { m_values = std::move(values); }
    /// A function of the draw's index (counted from the last clearDraws()) and range, taking precedence over
    /// the values.
    void setGenerator(std::function<double(qsizetype index, double low, double high)> generator)
    {
        m_generator = std::move(generator);
    }
    const QList<Draw> &draws() const { return m_draws; }
    void clearDraws() { m_draws.clear(); }

private:
    QList<double> m_values;
    std::function<double(qsizetype, double, double)> m_generator;
    QList<Draw> m_draws;
};
