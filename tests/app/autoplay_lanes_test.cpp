#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    return {x, ahead, value, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f};
}

Thing Obstacle(float x, float ahead) { return {x, ahead, -1, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f}; }

TEST(AutoplayLanes, SteersToWhatItCanTakeAndAwayFromWhatWouldHurt) {
    struct Case {
        const char* what;
        std::vector<Thing> things;
        float lo, hi;  // where the chosen lane must lie
    };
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
        const float lane = BestLane(g);
        EXPECT_GE(lane, c.lo) << c.what;
        EXPECT_LE(lane, c.hi) << c.what;
    }
}

}  // namespace
