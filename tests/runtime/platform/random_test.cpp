/*
 * Pins the number stream of Random to golden values, then checks the limits of its integer and
 * float draws. Integer ranges are half-open, so the upper bound is never drawn, while float ranges
 * and Value() can return both ends exactly. Each generator is driven from a fixed seed, which
 * makes a failure repeat identically on every run. Exact comparisons guard the recorded sequence;
 * the loops over extreme bounds guard against overflow and rounding.
 */
#include "runtime/platform/random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace rt {
namespace {

// Golden values from an independent reference (exact-arithmetic Python model of
// splitmix64 + xoshiro256** and the distributions below). They must never change:
// recorded runs replay from their seed.
TEST(Random, SequenceOfASeedIsFixedForever) {
    Random r(42);
    EXPECT_EQ(r.NextU64(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(r.NextU64(), 0x6104d9866d113a7eull);
    EXPECT_EQ(r.NextU64(), 0xae17533239e499a1ull);

    // Seeding again with 42 replays the draws above. The first, 0x1578..., lies about 0.0839 of
    // the way through the 64-bit range, and 0.0839 * 100 gives the 8 that opens the list.
    r.Seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{8, 37, 68, 92, 99, 76, 71, 85}));

    // The width here is 4294967295, which doesn't fit in an int, so this also pins how the widest
    // range is scaled.
    r.Seed(7);
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), 861469430);
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), -950256235);
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), 1458688840);

    // The same seed puts the first float at the same relative place as the first integer above:
    // 861469430 and 0.4012 both lie about 0.7006 of the way up their range. Hex literals state the
    // exact bits, so a change in the last place fails.
    r.Seed(7);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), 0x1.9ac7d8p-2f);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), -0x1.c51e18p-2f);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), 0x1.5bc750p-1f);

    r.Seed(9);
    EXPECT_EQ(r.Value(), 0x1.529cp-9f);
    EXPECT_EQ(r.Value(), 0x1.01866cp-2f);
    EXPECT_EQ(r.Value(), 0x1.0f4858p-3f);
}

TEST(Random, SeedRestartsTheSequenceAndSeedsDiffer) {
    Random a(5), b(6);
    const uint64_t first = a.NextU64();
    EXPECT_NE(first, b.NextU64());
    // Moves a further on, so that only a real restart can bring the first value back.
    a.NextU64();
    a.Seed(5);
    EXPECT_EQ(a.NextU64(), first);
    Random zero(0);  // seed 0 is a valid seed (the state is never all zero)
    // A single zero is a legal output, so two draws are combined: the result is zero only if both
    // were.
    EXPECT_NE(zero.NextU64() | zero.NextU64(), 0u);
}

TEST(Random, IntegerRangeStaysInsideHalfOpenBounds) {
    struct Case {
        int a, b;
    };
    // Widths run from 1, where only the start can come out, to 2^32 - 1. Three of the pairs, such
    // as {-1, INT_MAX}, are wider than an int can hold.
    const Case cases[] = {
        {0, 1},
        {0, 10},
        {-10, -5},
        {-3, 3},
        {INT_MIN, INT_MAX},
        {INT_MIN, 0},
        {0, INT_MAX},
        {INT_MAX - 1, INT_MAX},
        {INT_MIN, INT_MIN + 1},
        {-1, INT_MAX},
        {INT_MIN, INT_MIN + 3},
    };
    Random r(3);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LT(v, c.b) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, EmptyIntegerRangeGivesItsStart) {
    // A reversed range counts as empty and isn't swapped: {5, 3} gives 5. For {INT_MAX, INT_MIN} a
    // plain int subtraction would overflow.
    const std::pair<int, int> cases[] = {
        {0, 0}, {5, 5}, {5, 3}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {-1, -2}};
    Random r(3);
    for (const auto& [a, b] : cases) EXPECT_EQ(r.Range(a, b), a) << a << ".." << b;
}

TEST(Random, SmallIntegerRangeReachesEveryValueEvenly) {
    Random r(11);
    int counts[6] = {};
    const int draws = 60000;
    // Adding 3 maps the values -3..2 to the indices 0..5. A draw of 3, the excluded bound, would
    // index past the array.
    for (int i = 0; i < draws; ++i) ++counts[r.Range(-3, 3) + 3];
    for (int count : counts) {
        EXPECT_NEAR(count, draws / 6, draws / 60);  // within 10% of the expected 10000
    }
}

TEST(Random, FloatRangeStaysInsideClosedBounds) {
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // The width of {-big, big} overflows a float to infinity, and no float lies between 0 and
    // denorm_min.
    const Case cases[] = {
        {0, 1},      {-1, 1},          {3, -2},
        {-5, -4},    {0.1f, 1e8f},     {-big, big},
        {big, -big}, {1e-30f, 2e-30f}, {0, std::numeric_limits<float>::denorm_min()},
    };
    Random r(4);
    for (const Case& c : cases) {
        // Unlike integer ranges, float ranges may run downwards: {3, -2} draws from -2 to 3.
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 2000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, DegenerateFloatRangesGiveTheirStart) {
    Random r(4);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.Range(0.0f, 0.0f), 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(r.Range(1.0f, inf), 1.0f);
    EXPECT_EQ(r.Range(-inf, 1.0f), -inf);
    // NaN compares unequal even to itself, so this can't be an equality check like the others.
    EXPECT_TRUE(std::isnan(r.Range(std::nanf(""), 1.0f)));
}

// Seeds whose first 25-bit draw is the lowest / highest step (found by search):
// they prove both float bounds are reached exactly, whatever the rounding.
constexpr uint64_t kSeedDrawingLowest = 15115159;
constexpr uint64_t kSeedDrawingHighest = 8280086;

TEST(Random, FloatBoundsAreBothIncluded) {
    const float big = std::numeric_limits<float>::max();
    // For {3, -2} the lowest draw must give 3 and the highest -2: the draw runs from the first
    // argument to the second, not from the smaller to the larger.
    const std::pair<float, float> cases[] = {{0, 1}, {0.1f, 1e8f}, {-big, big}, {3, -2}, {1e-30f, 2e-30f}};
    for (const auto& [a, b] : cases) {
        // A new generator for each check, because only the first draw after seeding is the extreme
        // one.
        EXPECT_EQ(Random(kSeedDrawingLowest).Range(a, b), a) << a << ".." << b;
        EXPECT_EQ(Random(kSeedDrawingHighest).Range(a, b), b) << a << ".." << b;
    }
    EXPECT_EQ(Random(kSeedDrawingLowest).Value(), 0.0f);
    EXPECT_EQ(Random(kSeedDrawingHighest).Value(), 1.0f);
}

}  // namespace
}  // namespace rt
