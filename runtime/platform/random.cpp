#include "runtime/platform/random.hpp"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr uint32_t kValueSteps = 1u << 24;  // Value() is k / 2^24, k in [0, 2^24]

}  // namespace

void Random::Seed(uint64_t seed) {
    // Four successive splitmix64 outputs are distinct, so the state is never all zero.
    for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::NextU64() {
    const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

uint32_t Random::Below(uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire's multiply-and-reject: exact, unbiased, usually one multiplication.
    uint64_t product = uint64_t{NextU32()} * bound;
    auto low = static_cast<uint32_t>(product);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = uint64_t{NextU32()} * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<uint32_t>(int64_t{b} - int64_t{a});  // 1 .. 2^32 - 1
    return static_cast<int>(int64_t{a} + Below(span));
}

float Random::Value() {
    const uint32_t k = Below(kValueSteps + 1);
    return static_cast<float>(k) / static_cast<float>(kValueSteps);  // exact
}

float Random::Range(float a, float b) {
    if (a == b || !std::isfinite(a) || !std::isfinite(b)) return a;
    const uint32_t k = Below(kValueSteps + 1);
    if (k == 0) return a;
    if (k == kValueSteps) return b;
    // a + (b - a) * t in double, as two correctly rounded IEEE operations: one
    // subtraction and one std::fma. Writing the fma out leaves the compiler no
    // multiply-add to contract (or not), so every platform rounds identically.
    const double t = static_cast<double>(k) / kValueSteps;
    const double difference = static_cast<double>(b) - static_cast<double>(a);
    const auto value = static_cast<float>(std::fma(difference, t, static_cast<double>(a)));
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace rt
