#pragma once

/// Uniform random numbers for sampling.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    /// A number drawn uniformly from the closed range [low, high]; both ends can come up.
    virtual double uniform(double low, double high) = 0;
};
