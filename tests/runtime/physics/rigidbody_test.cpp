/*
 * Checks how rigid bodies move under forces, gravity, drag, frozen axes, contacts and moves made
 * by code. The first two tests run the same assertions over a table of body kinds, so that each
 * way of moving a body has to give the same numbers. The others build one scene each, set
 * velocities or positions, step the world and read the result from the body, its transform or the
 * journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using hm_test::MakeBox;
using hm_test::MakeSphere;
using hm_test::PhysicsSteps;
using Journal = std::vector<std::string>;

// Must equal the frame time PhysicsSteps hands to the world, since the expected values below are
// worked out from it.
constexpr float kStep = 0.02f;

// The three ways a dynamic body is moved: Bullet's solver, the sweep of a
// fast sphere, and plain integration for a body without colliders.
struct Kind {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes in as arguments.
    rt::Rigidbody* (*make)(rt::World&, Journal&);
};
const Kind kKinds[] = {
    {"solid box", [](rt::World& w, Journal& j) { return MakeBox(w, "b", {.body = Body::Dynamic}, j).body; }},
    {"swept sphere",
     [](rt::World& w, Journal& j) {
         rt::Rigidbody* body = MakeSphere(w, "b", {.body = Body::Dynamic}, j, 0.1f).body;
         body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Continuous);
         return body;
     }},
    {"no collider",
     [](rt::World& w, Journal&) {
         auto* body = w.CreateObject("b").AddComponent<rt::Rigidbody>();
         // MakeThing turns gravity off for the other two kinds; here it is done by hand so that
         // all three start alike.
         body->SetUseGravity(false);
         return body;
     }},
};

TEST(Rigidbody, AForceActsForOneStepAsForceOverMassTimesTheStep) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Journal journal;
        hm_test::TestWorld tw;
        rt::Rigidbody* body = kind.make(*tw, journal);
        body->SetMass(2.0f);
        body->AddForce({10, 0, -4});
        body->AddForce({2, 0, 0});  // forces before one step add up
        PhysicsSteps(*tw);
        // The two forces sum to (12, 0, -4); with mass 2 and a step of 0.02 the velocity changes
        // by (0.12, 0, -0.04).
        const glm::vec3 dv = glm::vec3(12, 0, -4) / 2.0f * kStep;
        EXPECT_NEAR(body->velocity().x, dv.x, 1e-6f);
        EXPECT_NEAR(body->velocity().z, dv.z, 1e-6f);
        // The new velocity already moves the body in the same step: 0.12 * 0.02 = 0.0024, and
        // twice that after the second step.
        EXPECT_NEAR(body->position().x, dv.x * kStep, 1e-6f);

        PhysicsSteps(*tw);
        EXPECT_NEAR(body->velocity().x, dv.x, 1e-6f) << "the force is spent after one step";
        EXPECT_NEAR(body->position().x, 2 * dv.x * kStep, 1e-6f);

        body->SetUseGravity(true);
        body->drag = 1.0f;
        body->SetVelocity({5, 0, 0});
        PhysicsSteps(*tw);
        // Drag divides the velocity by 1 + drag * step: 5 / 1.02 is about 4.902.
        EXPECT_NEAR(body->velocity().x, 5.0f / (1.0f + kStep), 1e-5f) << "drag";
        // The full -0.1962 is expected although drag is 1, so drag must act on the velocity before
        // gravity is added; the other order would give about -0.1924.
        EXPECT_NEAR(body->velocity().y, -9.81f * kStep, 1e-5f) << "gravity";

        body->SetVelocity(glm::vec3(0.0f));
        body->SetUseGravity(false);
        const glm::vec3 before = body->position();
        PhysicsSteps(*tw, 3);
        EXPECT_EQ(body->position(), before) << "velocity zero keeps it in place";
    }
}

TEST(Rigidbody, SettingsSetOnABodyInMotionActFromTheNextStep) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Journal journal;
        hm_test::TestWorld tw;
        rt::Rigidbody* body = kind.make(*tw, journal);
        body->SetUseGravity(false);
        body->SetVelocity({1, 0, 1});
        PhysicsSteps(*tw);

        body->SetMass(4.0f);
        body->SetConstraints({.freezePositionX = true});
        body->AddForce({0, 0, 8});
        const glm::vec3 before = body->position();
        PhysicsSteps(*tw);
        EXPECT_EQ(body->position().x, before.x) << "frozen from this step on";
        EXPECT_EQ(body->velocity().x, 0.0f);
        // A push of 8 on mass 4 adds 0.04 in one step, giving 1.04. Had the old mass still
        // counted, the gain would differ.
        EXPECT_NEAR(body->velocity().z, 1.0f + 8.0f / 4.0f * kStep, 1e-5f) << "pushed as the new mass";

        // Set and set back before the step: nothing has changed.
        body->SetMass(1.0f);
        // The mass passes through 1 and returns to 4 with no step between. The push must add
        // another 0.04, for 1.08 in total; at mass 1 it would add 0.16.
        body->SetMass(4.0f);
        body->AddForce({0, 0, 8});
        PhysicsSteps(*tw);
        EXPECT_NEAR(body->velocity().z, 1.0f + 2 * 8.0f / 4.0f * kStep, 1e-5f);
    }
}

TEST(Rigidbody, FrozenAxesHoldExactly) {
    Journal journal;
    hm_test::TestWorld tw;
    // Hit off-centre, the box would climb, turn and slide along the ramp.
    hm_test::Thing ramp = MakeBox(*tw, "ramp", {.position = {3, 0.4f, 0.3f}}, journal, {1, 1, 1});
    ramp.object->transform().SetEulerAngles({0, 30, 40});
    hm_test::Thing box = MakeBox(*tw, "box", {.body = Body::Dynamic, .position = {0, 0, 0}}, journal);
    box.body->SetUseGravity(true);
    box.body->SetConstraints(
        {.freezePositionY = true, .freezeRotationX = true, .freezeRotationY = true, .freezeRotationZ = true});
    // Freezing rotation holds off the solver, not code: this turn is set after the constraints and
    // must be the one that survives.
    box.object->transform().SetEulerAngles({0, 10, 0});
    // Read back from the transform rather than worked out from the angles, because the check after
    // the steps is for exact equality.
    const glm::quat rotation = box.object->transform().rotation();
    // The 3 along y points down a frozen axis and has to be gone by the end, while the 6 along x
    // drives the box into the ramp.
    box.body->SetVelocity({6, 3, 0});

    hm_test::Thing slider =
        MakeSphere(*tw, "slider", {.body = Body::Dynamic, .position = {0, 0, -5}}, journal);
    // The slider passes far from the ramp, so it tests the frozen axis without contacts: the 5
    // along x is dropped, and z gains 60 * 0.02 = 1.2.
    slider.body->SetConstraints({.freezePositionX = true});
    slider.body->SetVelocity({5, 0, 1});

    PhysicsSteps(*tw, 60);
    ASSERT_FALSE(box.journal->collisions.empty()) << "the box met the ramp";
    EXPECT_EQ(box.object->transform().position().y, 0.0f);
    EXPECT_EQ(box.object->transform().rotation(), rotation);
    EXPECT_GT(box.object->transform().position().x, 1.0f);
    EXPECT_EQ(box.body->velocity().y, 0.0f);
    EXPECT_EQ(slider.object->transform().position().x, 0.0f);
    EXPECT_NEAR(slider.object->transform().position().z, -5.0f + 60 * kStep, 1e-4f);
}

TEST(Rigidbody, CodeMovesTeleportBodiesAndKinematicOnesAreNeverPushed) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing ball = MakeSphere(*tw, "ball", {.body = Body::Dynamic}, journal);
    ball.body->SetVelocity({1, 0, 0});
    PhysicsSteps(*tw);
    // The next step starts from the new place and adds one step of motion, 10 + 0.02; the distance
    // covered before the teleport no longer counts.
    ball.object->transform().SetPosition({10, 2, 0});
    PhysicsSteps(*tw);
    EXPECT_NEAR(ball.object->transform().position().x, 10.0f + kStep, 1e-5f);
    EXPECT_FLOAT_EQ(ball.object->transform().position().y, 2.0f);
    EXPECT_NEAR(ball.body->velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";

    // A kinematic pusher walked into the ball by code: it stays exactly where
    // code puts it and shoves the ball ahead.
    hm_test::Thing pusher = MakeBox(*tw, "pusher", {.body = Body::Kinematic, .position = {8, 2, 0}}, journal);
    ball.body->SetVelocity(glm::vec3(0.0f));
    // The pusher's front face goes from 8.5 to 10.5 in 40 moves and meets the ball, whose near
    // side is at about 9.52, roughly halfway. Moving 0.05 per step keeps it from jumping past the
    // ball.
    for (int i = 1; i <= 40; ++i) {
        pusher.object->transform().SetPosition({8.0f + 0.05f * i, 2, 0});
        PhysicsSteps(*tw);
        EXPECT_EQ(pusher.object->transform().position(), glm::vec3(8.0f + 0.05f * i, 2, 0));
    }
    // With the face at 10.5 and a ball radius of 0.5, a ball just touching would be at 11; the
    // bound of 10.9 leaves 0.1 for overlap.
    EXPECT_GT(ball.object->transform().position().x, 8.0f + 2.0f + 0.5f + 0.4f) << "pushed ahead";
    EXPECT_NE(std::find(journal.begin(), journal.end(), "ball:CollisionEnter pusher"), journal.end());
}

TEST(Rigidbody, AChildBodyMovesWithItsMovedParentAndKeepsItsOwnMotion) {
    Journal journal;
    hm_test::TestWorld tw;
    rt::GameObject& squad = tw->CreateObject("squad");
    hm_test::Thing platform =
        MakeBox(*tw, "platform", {.body = Body::Dynamic, .parent = &squad.transform()}, journal);
    platform.body->SetVelocity({0, 0, 2});
    PhysicsSteps(*tw);
    // Only the parent is moved, and it has no body. The platform must gain the 5 along x and still
    // keep the 0.04 along z from the first step; the second step makes it 0.08. The parent stays
    // unturned at z 0, so local and world z agree.
    squad.transform().SetPosition({5, 0, 0});
    PhysicsSteps(*tw);
    EXPECT_NEAR(platform.object->transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(platform.object->transform().position().z, 2 * 2 * kStep, 1e-5f);
    EXPECT_NEAR(platform.object->transform().localPosition().z, 2 * 2 * kStep, 1e-5f);
}

}  // namespace
