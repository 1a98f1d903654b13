#pragma once
#include <cstdint>

namespace rs {

// The engine's one seedable random source; the same seed gives the same sequence on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(uint64_t seed);

    uint64_t next();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value() { return range(0.0f, 1.0f); }
    bool coinFlip() { return range(0, 2) == 1; }

private:
    uint64_t state_[2];
};

}  // namespace rs
