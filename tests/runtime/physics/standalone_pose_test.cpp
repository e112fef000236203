#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using Journal = std::vector<std::string>;

// A long bar riding on a kinematic body, moved and turned by turns: whether
// it reaches the ball depends on its turn alone, so a move that keeps the
// old turn, or a turn that keeps the old pose, shows in the calls.
TEST(StandalonePose, ATriggerFollowsMovesAndTurnsInAnyOrder) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::MakeSphere(*tw, "ball", {.trigger = true, .position = {0, 0, 1.5f}}, journal);
    hm_test::Thing bar =
        hm_test::MakeBox(*tw, "bar", {.body = Body::Kinematic, .trigger = true}, journal, {4.0f, 0.2f, 0.2f});
    struct Step {
        float x;
        float yaw;
        const char* ballCall;  // null: none
    };
    const Step steps[] = {
        {0.0f, 0, nullptr},         {0.1f, 0, nullptr},            // moved, not turned
        {0.1f, 90, "TriggerEnter"},                                // turned in place: now it reaches the ball
        {0.2f, 90, "TriggerStay"},                                 // moved, keeping the turn
        {0.3f, 90, "TriggerStay"},  {0.3f, 0, "TriggerExit"},      // turned back in place
        {-0.2f, 0, nullptr},        {-0.2f, 270, "TriggerEnter"},  // turned the other way round
        {5.0f, 270, "TriggerExit"},                                // moved away, keeping the turn
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("x " + std::to_string(s.x) + " yaw " + std::to_string(s.yaw));
        bar.object->transform().SetPosition({s.x, 0, 0});
        bar.object->transform().SetEulerAngles({0, s.yaw, 0});
        journal.clear();
        hm_test::PhysicsSteps(*tw);
        Journal ballCalls;
        for (const std::string& line : journal)
            if (line.rfind("ball:", 0) == 0) ballCalls.push_back(line);
        const Journal expected = s.ballCall ? Journal{std::string("ball:") + s.ballCall + " bar"} : Journal{};
        EXPECT_EQ(ballCalls, expected);
    }
}

}  // namespace
