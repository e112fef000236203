/*
 * Pins down which sideways lane the autoplay player picks for a set of things ahead.
 * BestLaneOneByOne is the reference: hand-made scenes check that its lane falls in an expected
 * range, and BestLane must then return the same float bit for bit. The same comparison runs over
 * seeded random glances crowded around decision edges, and over NaN, infinite and very distant
 * inputs. A glance refers to a list owned by the test, so that list has to stay alive and
 * unchanged while lanes are chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "app/headless/autoplay_player.hpp"

namespace {

using Thing = TrackGlance::Thing;

// A glance over `things`, which must outlive it.
TrackGlance Plain(const std::vector<Thing>& things) {
    TrackGlance g;
    g.things = things;
    g.hereX = 0.0f;
    g.offset = 0.0f;
    g.bounds = 4.0f;
    g.sideways = 20.0f;
    g.forward = 10.0f;
    g.mine = 10;
    return g;
}

Thing Platform(float x, float ahead, int value) {
    // The weight fades with distance, about 0.51 at 8 ahead; the clamp keeps things already passed
    // at 1 instead of letting them grow beyond it.
    return {x, ahead, value, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f};
}

Thing Obstacle(float x, float ahead) { return {x, ahead, -1, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f}; }

// Where lane `step` lies, worked out as the player does.
float LaneX(const TrackGlance& g, int step) {
    // Steps run from 0 to 36, with 18 in the middle. Keep the order of operations: results are
    // compared exactly, so a different rounding would count as another lane.
    return -g.bounds + 2.0f * g.bounds * static_cast<float>(step) / 36 + g.hereX - g.offset;
}

TEST(AutoplayLanes, SteersToWhatItCanTakeAndAwayFromWhatWouldHurt) {
    struct Case {
        const char* what;
        std::vector<Thing> things;
        float lo, hi;  // where the chosen lane must lie
    };
    // With bounds of 4 the lanes lie 8/36, about 0.22, apart, so a range admits only one or two:
    // 0.5 to 1.0 takes 0.67 and 0.89, and -3.5 to -3.2 takes only -3.33.
    const std::vector<Case> cases = {
        {"nothing ahead: stay", {}, -0.01f, 0.01f},
        // Only as far as it takes to touch it in full.
        {"a weaker platform to the right", {Platform(3.0f, 8.0f, 5)}, 0.5f, 1.0f},
        {"a weaker platform to the left", {Platform(-3.0f, 8.0f, 5)}, -1.0f, -0.5f},
        {"an obstacle ahead, right of the middle", {Obstacle(0.5f, 10.0f)}, -3.0f, -2.65f},
        {"a stronger platform ahead, right of the middle", {Platform(0.5f, 10.0f, 40)}, -3.5f, -3.2f},
        {"a stronger platform on the right, a weaker one on the left",
         {Platform(3.0f, 9.0f, 40), Platform(-3.0f, 10.0f, 4)},
         -1.2f,
         -0.7f},
    };
    for (const Case& c : cases) {
        const TrackGlance g = Plain(c.things);
        const float lane = BestLaneOneByOne(g);
        EXPECT_GE(lane, c.lo) << c.what;
        EXPECT_LE(lane, c.hi) << c.what;
        // Comparing bits tells 0.0 from -0.0 and lets identical NaNs match, which float equality
        // would not.
        EXPECT_EQ(std::bit_cast<uint32_t>(BestLane(g)), std::bit_cast<uint32_t>(lane)) << c.what;
    }
}

// Glances made to sit on the edges the weighing turns on: things exactly at
// the reach of a lane, at the lane's crossing distance, values around the
// squad's own and around the thresholds of a knock.
class GlanceMaker {
public:
    explicit GlanceMaker(uint32_t seed) : random_(seed) {}

    TrackGlance Make(std::vector<Thing>& things) {
        TrackGlance g;
        g.careful = Chance(0.7f);
        // Later picks build on earlier ones, so the order matters. Pick's options are all
        // evaluated, so adding a random one shifts the sequence for everything after it.
        g.bounds = Pick({0.5f, 4.0f, 7.740945f, Uniform(0.5f, 9.0f)});
        g.offset = Pick({0.0f, g.bounds, -g.bounds, Uniform(-g.bounds, g.bounds)});
        g.hereX = Pick({0.0f, g.offset, Uniform(-20.0f, 20.0f)});
        // 0.5 lies below the floor of 1 applied in the crossing formula further down.
        g.sideways = Pick({0.5f, 1.0f, Uniform(1.0f, 60.0f)});
        g.forward = Pick({1.0f, Uniform(1.0f, 30.0f)});
        g.bias = Uniform(-g.bounds, g.bounds);
        g.mine = Pick({0, 1, 5, 6, 12, static_cast<int>(Uniform(0.0f, 80.0f))});
        const float feverReach = Chance(0.2f) ? Uniform(0.0f, 45.0f) : 0.0f;
        const float dodge = Uniform(5.0f, 45.0f);
        things.clear();
        const int count = static_cast<int>(Uniform(0.0f, 12.0f));
        for (int i = 0; i < count; ++i) {
            Thing t;
            const bool obstacle = Chance(0.3f);
            t.value = obstacle ? -1 : Pick({0, 1, 4, 5, 6, g.mine, g.mine + 1, static_cast<int>(Uniform(0.0f, 60.0f))});
            // Truncating a value up to 36.99 gives steps 0 to 36, never 37.
            const float lane = LaneX(g, static_cast<int>(Uniform(0.0f, 36.99f)));
            // The sums are rounded in float from left to right, so folding them by hand could move
            // an edge by its last bit.
            const float edge = Pick({0.0f, 2.4f, 2.75f, 3.0f + 0.0f, 3.0f - 0.3f + 0.3f, 2.75f + 0.4f,
                                     3.0f + 0.3f + 0.4f, 3.3f, Uniform(0.0f, 12.0f)});
            const float side = Chance(0.5f) ? 1.0f : -1.0f;
            t.x = Chance(0.8f) ? lane + side * edge : Uniform(-30.0f, 30.0f);
            if (Chance(0.1f)) t.x = std::nextafter(t.x, side * 100.0f);
            // Crossing distances are those of the lanes; a thing just before or after one.
            const float crossing =
                std::fabs(lane - g.hereX) / std::max(g.sideways, 1.0f) * g.forward + 1.5f;
            // For a lane 4 away, sideways 20 and forward 10, the crossing is 4 / 20 * 10 + 1.5 =
            // 3.5.
            t.ahead = Pick({-2.0f, 0.0f, crossing, std::nextafter(crossing, 100.0f), Uniform(-2.0f, 45.0f)});
            t.weight = std::exp(-std::max(t.ahead, 0.0f) / 12.0f);
            // Without the first check, a reach of 0 would still mark things at negative distances
            // as safe.
            t.safe = feverReach > 0.0f && t.ahead < feverReach;
            t.later = t.ahead > dodge ? 0.05f : 1.0f;
            things.push_back(t);
        }
        // Nearest first, as in the hand-written lists. The glance is pointed at the list only
        // after the last push_back, which may move its storage.
        std::sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) { return a.ahead < b.ahead; });
        g.things = things;
        return g;
    }

private:
    bool Chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < p; }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    template <class T>
    T Pick(std::initializer_list<T> options) {
        // Both ends of this distribution are inclusive, hence the minus one; an empty list would
        // wrap around.
        const auto i = std::uniform_int_distribution<size_t>(0, options.size() - 1)(random_);
        return *(options.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::mt19937 random_;
};

TEST(AutoplayLanes, FourAtATimeChoosesTheSameLaneToTheBitAsOneByOne) {
    GlanceMaker maker(20261223);
    std::vector<Thing> things;
    int moved = 0;
    for (int i = 0; i < 40000; ++i) {
        const TrackGlance g = maker.Make(things);
        const float plain = BestLaneOneByOne(g), fast = BestLane(g);
        // Stops at the first mismatch; the fixed seed makes the printed index reproducible with
        // the same standard library.
        ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(plain))
            << "glance " << i << ": " << fast << " instead of " << plain;
        if (plain != LaneX(g, 18)) ++moved;
    }
    // The glances must make the weighing choose, not leave every lane alike.
    EXPECT_GT(moved, 20000);
}

TEST(AutoplayLanes, OddNumbersAreWeighedTheSameAsByTheOneByOneWay) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<Thing>> cases = {
        {{nan, 5.0f, 3, 0.5f, false, 1.0f}},
        {Platform(1.0f, 5.0f, 3), {0.5f, 6.0f, 3, nan, false, 1.0f}},
        {{0.5f, nan, -1, 0.5f, false, 1.0f}},
        {{inf, 5.0f, 3, 0.5f, false, 1.0f}, Obstacle(0.0f, 7.0f)},
        {Platform(2e5f, 5.0f, 3), Platform(0.0f, 6.0f, 2)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TrackGlance g = Plain(cases[i]);
        EXPECT_EQ(std::bit_cast<uint32_t>(BestLane(g)), std::bit_cast<uint32_t>(BestLaneOneByOne(g))) << "case " << i;
    }
    const std::vector<Thing> one = {Platform(1.0f, 5.0f, 3)};
    TrackGlance squad = Plain(one);
    // Every lane position adds hereX, so here all of them become NaN.
    squad.hereX = nan;
    EXPECT_EQ(std::bit_cast<uint32_t>(BestLane(squad)), std::bit_cast<uint32_t>(BestLaneOneByOne(squad)));
}

}  // namespace
