/*
 * Drives a spring bone on an antenna above a moving body and checks its offset and local position
 * after fixed time steps. Most tests build the same two-object rig, let a few frames pass so the
 * bone starts from rest, then alternate a move of the body with one step. The offset is a
 * world-space vector that points against the motion, so a move along +x must give a negative x.
 */
#include "runtime/animation/spring_bone.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "runtime/core/world.hpp"
#include "tests/support/test_world.hpp"

namespace {

// One step at 60 per second, the rate at which 120 frames make two seconds.
constexpr float kDt = 1.0f / 60.0f;

// Holds references into the world it is built from, so the world must be declared first and
// outlive it.
struct Rig {
    explicit Rig(hm_test::TestWorld& tw)
        : body(tw->CreateObject("body")), tip(tw->CreateObject("antenna", &body.transform())) {
        // Placed before the bone is added; the tests take (0, 1, 0) as the rest position from here
        // on.
        tip.transform().SetLocalPosition({0, 1, 0});
        bone = tip.AddComponent<rt::SpringBone>();
    }
    // Must stay declared before tip, whose initializer already uses body as the parent.
    rt::GameObject& body;
    rt::GameObject& tip;
    rt::SpringBone* bone;
};

TEST(SpringBone, LagsBehindItsParentsMotionAndSpringsBackToRest) {
    hm_test::TestWorld tw;
    Rig rig(tw);
    tw.Frames(2);
    EXPECT_EQ(rig.tip.transform().localPosition(), glm::vec3(0, 1, 0)) << "at rest while the parent stands";

    // The parent moves +x at 3 units per second for a quarter second.
    float maxLag = 0;
    for (int i = 0; i < 15; ++i) {
        // 3 units per second over 1/60 s is 0.05 units a step, 0.75 over the 15 steps.
        rig.body.transform().Translate({3.0f * kDt, 0, 0});
        tw->Step(kDt);
        // The lag lies along -x, so the sign is turned to make the largest lag a positive number.
        maxLag = std::max(maxLag, -rig.bone->offset().x);
    }
    EXPECT_GT(maxLag, 0.01f) << "the bone trails the motion";
    EXPECT_LE(maxLag, rig.bone->maxOffset + 1e-5f);
    EXPECT_LT(rig.tip.transform().localPosition().x, 0.0f);

    tw.Frames(120);  // two seconds of standing still
    EXPECT_LT(glm::length(rig.bone->offset()), 1e-3f) << "the swing has died out";
    EXPECT_NEAR(rig.tip.transform().localPosition().y, 1.0f, 1e-3f);
}

TEST(SpringBone, StaysWithinItsMaximumOffsetAndIgnoresTeleports) {
    hm_test::TestWorld tw;
    Rig rig(tw);
    rig.bone->maxOffset = 0.1f;
    tw.Frames(2);
    for (int i = 0; i < 10; ++i) {
        rig.body.transform().Translate({0, 0, 1.0f});  // 60 units per second
        tw->Step(kDt);
        EXPECT_LE(glm::length(rig.bone->offset()), 0.1f + 1e-5f);
    }
    tw.Frames(120);
    // The loop left the body at z = 10, so this single step covers about 100 units. The offset
    // must then be exactly zero, not merely within the limit.
    rig.body.transform().SetPosition({100, 0, 0});  // a jump across the level
    tw->Step(kDt);
    EXPECT_EQ(rig.bone->offset(), glm::vec3(0.0f)) << "a teleport resets the spring instead of flinging it";
}

TEST(SpringBone, SwitchedOffItRestsAndCanBeSwitchedOnAgain) {
    hm_test::TestWorld tw;
    Rig rig(tw);
    tw.Frames(2);
    rig.body.transform().Translate({0.2f, 0, 0});
    tw->Step(kDt);
    // Makes sure there is a swing to cancel; without one the checks after switching off would
    // prove nothing.
    ASSERT_NE(rig.bone->offset(), glm::vec3(0.0f));

    rig.bone->SetEnabled(false);
    // Checked with no step in between, so switching off must itself put the transform back.
    EXPECT_EQ(rig.tip.transform().localPosition(), glm::vec3(0, 1, 0)) << "back at rest at once";
    EXPECT_EQ(rig.bone->offset(), glm::vec3(0.0f));
    for (int i = 0; i < 10; ++i) {
        rig.body.transform().Translate({0.1f, 0, 0});
        tw->Step(kDt);
    }
    EXPECT_EQ(rig.tip.transform().localPosition(), glm::vec3(0, 1, 0)) << "no motion while switched off";

    rig.bone->SetEnabled(true);
    // The body went a whole unit while the bone was off. Were the next move made before this step,
    // it would become part of the new reference and cause no lag.
    tw->Step(kDt);  // takes the parent's place as its reference
    rig.body.transform().Translate({0.1f, 0, 0});
    tw->Step(kDt);
    EXPECT_LT(rig.bone->offset().x, 0.0f) << "jiggles again";
}

TEST(SpringBone, AtRestItStillAnswersItsParentAndPutsItselfBack) {
    hm_test::TestWorld tw;
    Rig rig(tw);
    tw.Frames(30);
    ASSERT_EQ(rig.bone->offset(), glm::vec3(0.0f));
    rig.tip.transform().SetLocalPosition({0, 3, 0});  // moved from outside while resting
    tw->Step(kDt);
    EXPECT_EQ(rig.tip.transform().localPosition(), glm::vec3(0, 1, 0)) << "back at its rest position";

    tw.Frames(30);
    rig.body.transform().Translate({0.1f, 0, 0});
    tw->Step(kDt);
    EXPECT_LT(rig.bone->offset().x, 0.0f) << "a parent moving after a long rest swings it";
    EXPECT_LT(rig.tip.transform().localPosition().x, 0.0f);
}

TEST(SpringBone, AfterARestAnyMoveAboveItsParentSwingsIt) {
    // A resting bone does not read its parent's place again until something
    // above it changes; each way of changing it must be seen.
    struct Objects {
        rt::GameObject& squad;  // moved last before the rest: the newest of every chain below it
        rt::GameObject& body;
        rt::GameObject& otherBody;  // the body's sibling, 0.1 to its right
        rt::GameObject& elsewhere;  // a root, 0.1 to the right of the squad
        rt::GameObject& antenna;
        rt::SpringBone& bone;
        hm_test::TestWorld& tw;
    };
    // The changes are lambdas without captures, since they must convert to plain function
    // pointers; all they touch comes through Objects. Each one shifts the bone's rest point by 0.1
    // along +x, so one expectation fits them all. The two SetParent cases do so by keeping the
    // local position: (0, 1, 0) under the sibling at x = 0.1 lands at x = 0.1.
    struct Case {
        const char* what;
        void (*change)(Objects& o);
    };
    // clang-format off
    const Case cases[] = {
        {"the parent moves", [](Objects& o) { o.body.transform().Translate({0.1f, 0, 0}); }},
        {"the grandparent moves", [](Objects& o) { o.squad.transform().Translate({0.1f, 0, 0}); }},
        {"the parent is put under another object",
         [](Objects& o) { o.body.transform().SetParent(&o.elsewhere.transform(), false); }},
        {"the bone is put under its parent's sibling",
         [](Objects& o) { o.antenna.transform().SetParent(&o.otherBody.transform(), false); }},
        {"the bone is switched off and on where it rests, then the parent moves",
         [](Objects& o) {
             o.bone.SetEnabled(false);
             o.bone.SetEnabled(true);
             // Gives the bone time to take its reference and rest again, so that the move is what
             // wakes it.
             o.tw.Frames(5);
             o.body.transform().Translate({0.1f, 0, 0});
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new world for each case, because some of them rearrange the hierarchy.
        hm_test::TestWorld tw;
        rt::GameObject& squad = tw->CreateObject("squad");
        rt::GameObject& elsewhere = tw->CreateObject("other squad");
        elsewhere.transform().SetLocalPosition({0.1f, 0, 0});
        rt::GameObject& body = tw->CreateObject("body", &squad.transform());
        rt::GameObject& otherBody = tw->CreateObject("other body", &squad.transform());
        otherBody.transform().SetLocalPosition({0.1f, 0, 0});
        rt::GameObject& antenna = tw->CreateObject("antenna", &body.transform());
        antenna.transform().SetLocalPosition({0, 1, 0});
        // The order counts here, not the value: this has to follow the other placements for the
        // squad to be the last one moved.
        squad.transform().SetLocalPosition({0, 0, 0});
        auto* bone = antenna.AddComponent<rt::SpringBone>();
        Objects objects{squad, body, otherBody, elsewhere, antenna, *bone, tw};
        tw.Frames(30);
        // A failure here leaves the whole test, so the remaining cases do not run.
        ASSERT_EQ(bone->offset(), glm::vec3(0.0f)) << c.what;
        c.change(objects);
        tw->Step(kDt);
        EXPECT_LT(bone->offset().x, 0.0f) << c.what;
        EXPECT_LT(antenna.transform().localPosition().x, 0.0f) << c.what;
    }
}

TEST(SpringBone, FollowsItsParentsAxesAndScale) {
    hm_test::TestWorld tw;
    Rig rig(tw);
    rig.body.transform().SetEulerAngles({0, 90, 0});  // the parent's local x points along world -z
    rig.body.transform().SetLocalScale(glm::vec3(2.0f));
    tw.Frames(2);
    rig.body.transform().Translate({0, 0, -0.05f});
    tw->Step(kDt);
    // Actual tip position minus the rest point carried along by the body, both in world space. If
    // the offset were added to the local position unconverted, (0, 0, 0.01) would show as (0.02,
    // 0, 0) under this turn and scale.
    const glm::vec3 world = rig.tip.transform().position() - rig.body.transform().TransformPoint({0, 1, 0});
    EXPECT_NEAR(glm::distance(world, rig.bone->offset()), 0.0f, 1e-4f)
        << "the world-space offset shows as such whatever the parent's turn and scale";
    EXPECT_GT(rig.bone->offset().z, 0.0f) << "it trails a move along -z";
}

}  // namespace
