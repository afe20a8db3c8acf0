#include "engine/core/Random.h"

namespace parapet {

void Random::Seed(uint64_t seed) { engine_.seed(seed); }

uint64_t Random::Next() { return engine_(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do draw = Next();
    while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends can be drawn.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace parapet
