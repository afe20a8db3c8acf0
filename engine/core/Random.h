#pragma once
#include <cstdint>
#include <random>

namespace parapet {

/// The game's seeded random source. The same seed gives the same draws on every machine (the
/// distributions are computed here, not by the standard library, whose results vary).
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    /// An integer in [minInclusive, maxExclusive); the upper bound is never drawn. Returns
    /// minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    float Value();

private:
    uint64_t Next();
    std::mt19937_64 engine_;
};

}  // namespace parapet
