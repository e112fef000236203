/*
 * Checks two decisions of the built-in player against tables of small hand-made situations: which
 * lane BestLane picks on the track, and which way WayOut moves in the arena. Helpers fill in the
 * inputs, so a case states only positions and strengths. Results are held to ranges or rough
 * directions, which leaves room for tuning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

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
    // The squad's own value, against which the cases are weaker (4 and 5) or stronger (40).
    g.mine = 10;
    return g;
}

// The fourth field fades with distance: 8 ahead gives exp(-8/12), about 0.51. The max keeps it at
// 1 for things level with or behind the squad.
Thing Platform(float x, float ahead, int value) {
    return {x, ahead, value, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f};
}

// A value of -1 is what sets an obstacle apart from a platform here; the other fields are built
// alike.
Thing Obstacle(float x, float ahead) {
    return {x, ahead, -1, std::exp(-std::max(ahead, 0.0f) / 12.0f), false, 1.0f};
}

TEST(AutoplayLanes, SteersToWhatItCanTakeAndAwayFromWhatWouldHurt) {
    struct Case {
        const char* what;
        std::vector<Thing> things;
        float lo, hi;  // where the chosen lane must lie
    };
    // The ranges encode sideways gaps. A platform at 3 taken from lane 0.5 to 1 is 2 to 2.5 away,
    // while an obstacle at 0.5 dodged to -3 to -2.65 is cleared by 3.15 to 3.5.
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

// The second field is the distance from the origin, so these rivals only suit a squad standing
// there, as in the test below.
ArenaRival Rival(float x, float z, float odds, float level) {
    const glm::vec3 at(x, 0.0f, z);
    return {at, glm::length(at), odds, 0.0f, level};
}

// The squad of level 100 at the middle of the arena, with no duel worth taking.
TEST(AutoplayArena, WayOutRunsFromTheStrongAndSparesTheWeakButNotForEver) {
    struct Case {
        const char* what;
        std::vector<ArenaRival> rivals;
        bool threatened;
        glm::vec3 toward;  // the way must lie within 60 degrees of it; zero: stay put
    };
    const std::vector<Case> cases = {
        {"a stronger rival to the east: run west",
         {Rival(5, 0, 1.2f, 105), Rival(-12, 12, 0.3f, 40)},
         true,
         {-1, 0, 0}},
        {"a weaker rival brushing by from the north while a stronger one stands: step aside",
         {Rival(13, 13, 1.1f, 104), Rival(0, 3, 0.2f, 50)},
         true,
         {0, 0, -1}},
        {"an equal rival worn down coming on, nothing stronger: wait for it",
         {Rival(0, 3, 0.8f, 100), Rival(-12, -12, 0.1f, 20)},
         false,
         {0, 0, 0}},
        {"a much weaker rival fleeing past from the east, nothing stronger: still step aside",
         {Rival(3, 0, 0.1f, 30), Rival(12, 12, 0.8f, 90)},
         false,
         {-1, 0, 0}},
        {"nothing near: stay put", {Rival(12, 12, 0.5f, 80), Rival(-12, 12, 0.3f, 40)}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 way = WayOut(c.rivals, glm::vec3(0.0f), glm::vec3(0.0f), c.threatened, 100);
        // Staying put means exactly zero, not merely a short step. Otherwise the dot product with
        // a unit direction must pass 0.5, the cosine of 60 degrees.
        if (glm::length(c.toward) == 0.0f)
            EXPECT_EQ(glm::length(way), 0.0f) << c.what;
        else
            EXPECT_GT(glm::dot(way, c.toward), 0.5f) << c.what << ": went " << way.x << ", " << way.z;
    }
}

}  // namespace
