/*
 * Expands one seed into two state words and derives integers and floats from the resulting 64-bit
 * stream. Each draw advances the shared state, so the order of calls determines the values.
 */
#include "engine/core/Random.h"

namespace rs {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    // Each call advances seed, so the words differ and cannot both be zero, a state xorshift would
    // never leave.
    state_[0] = splitmix(seed);
    state_[1] = splitmix(seed);
}

uint64_t Random::next() {
    // xorshift128+
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the full int range overflows a 32-bit difference.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // For span 10 the six highest values are redrawn, leaving equal counts per remainder.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // reject the biased tail
    uint64_t x;
    do x = next();
    while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    constexpr uint64_t kSteps = (1ull << 24) - 1;
    // Uses the top 24 bits, which a float holds exactly; dividing by the largest makes both 0 and
    // 1 reachable.
    const float t = static_cast<float>(next() >> 40) / static_cast<float>(kSteps);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace rs
