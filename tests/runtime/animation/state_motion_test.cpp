/*
 * Steps a small world by hand and checks where a ground is shown while its parent's animator runs
 * through its states. The fixture ties the ground's motion to one animator and one state name; the
 * tests fire the "Go" trigger, advance a counted number of steps and read the shown local
 * position. That position is separate from the transform's own, which must not move.
 */
#include "runtime/animation/state_motion.hpp"

#include <gtest/gtest.h>

#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "tests/support/test_world.hpp"

namespace {

// An eighth of a second is exact in binary, so eight steps add up to exactly 1 s without rounding
// drift.
constexpr float kDt = 0.125f;

bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; }

// A ground sunk 2 below its arena, rising while the arena's animator plays "Rise" (1 s).
struct RisingGround {
    hm_test::TestWorld tw;
    // Members are initialised in the order they are declared: the world first, then the arena,
    // whose transform the ground takes as parent.
    rt::GameObject& arena = tw->CreateObject("arena");
    rt::GameObject& ground = tw->CreateObject("ground", &arena.transform());
    rt::Animator* animator = arena.AddComponent<rt::Animator>();
    rt::StateMotion* motion = nullptr;

    RisingGround() {
        arena.transform().SetPosition({0, 5, 0});
        animator->SetController("carried");
        motion = ground.AddComponent<rt::StateMotion>();
        motion->animator = animator->RefAs<rt::Animator>();
        motion->state = "Rise";
        motion->from = {0, -2, 0};
        motion->to = {0, 0, 0};
        ground.SetActive(false);  // the fields are set: let it start as a scene's would
        ground.SetActive(true);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) tw->Step(kDt);
    }
    float Height() const { return motion->shownLocalPosition().y; }
};

TEST(StateMotion, ShowsItsStartSlidesWhileTheStatePlaysAndStaysAtItsEnd) {
    RisingGround g;
    g.Steps(4);
    EXPECT_TRUE(Near(g.motion->shownLocalPosition(), {0, -2, 0})) << "shown sunk until the state plays";
    g.animator->SetTrigger("Go");
    g.Steps(1);
    ASSERT_TRUE(g.animator->IsInState(0, "Rise"));
    float last = g.Height();
    // Seven more steps add 0.875 s, less than the state's 1 s, so the height must still be below 0
    // after the last one.
    for (int i = 0; i < 7; ++i) {
        g.Steps(1);
        EXPECT_GT(g.Height(), last) << "rising at step " << i;
        EXPECT_LT(g.Height(), 0.0f);
        last = g.Height();
    }
    EXPECT_TRUE(Near(g.ground.transform().localPosition(), {0, 0, 0}))
        << "the object itself stays where the scene put it";
    g.Steps(2);
    ASSERT_TRUE(g.animator->IsInState(0, "Done"));
    EXPECT_TRUE(Near(g.motion->shownLocalPosition(), {0, 0, 0}))
        << "exactly at its end once the state is left";
}

TEST(StateMotion, ShownAgainItStartsOverAndWaitsForTheStateOnceMore) {
    RisingGround g;
    g.animator->SetTrigger("Go");
    // Twelve steps are 1.5 s, enough to enter the 1 s state and leave it again.
    g.Steps(12);
    ASSERT_NEAR(g.Height(), 0.0f, 1e-4f);
    g.arena.SetActive(false);
    g.arena.SetActive(true);  // the animator starts over in "Wait"
    g.Steps(3);
    EXPECT_NEAR(g.Height(), -2.0f, 1e-4f);
    g.animator->SetTrigger("Go");
    g.Steps(12);
    EXPECT_NEAR(g.Height(), 0.0f, 1e-4f);
}

}  // namespace
