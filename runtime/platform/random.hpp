#pragma once
#include <cstdint>

namespace rt {

// The game's one seedable random source. The generator (xoshiro256**, seeded
// through splitmix64) and every distribution are implemented here with exact
// integer arithmetic or a single correctly rounded float step, so a seed gives
// the same sequence on every platform, compiler and standard library.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);

    // Integer in [a, b), every value equally likely; `a` when b <= a.
    // Defined for all int inputs, including INT_MIN and INT_MAX.
    int Range(int a, int b);

    // Float in [a, b], both bounds included; `a` when a == b; when b < a, a
    // value between b and a. A non-finite bound gives `a`.
    float Range(float a, float b);

    // Float in [0, 1], both bounds included: one of the 2^24 + 1 values k / 2^24.
    float Value();

    // Raw generator output.
    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

    // Integer in [0, bound), unbiased; 0 when bound is 0.
    uint32_t Below(uint32_t bound);

  private:
    uint64_t state_[4] = {};
};

}  // namespace rt
