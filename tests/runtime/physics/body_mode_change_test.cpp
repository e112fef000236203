// A body rebuilt as another kind in the middle of a run (switched to sweeps or
// back, to kinematic or back, or left without a solid collider) must be moved
// from the next step on the way its new kind is moved.
#include <gtest/gtest.h>

#include <functional>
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

TEST(BodyModeChange, ABodyRebuiltAsAnotherKindKeepsMovingAtItsVelocity) {
    struct Case {
        const char* name;
        rt::CollisionDetectionMode before;
        bool kinematicBefore;
        std::function<void(rt::World&, hm_test::Thing&)> change;
    };
    const Case cases[] = {
        {"discrete to continuous", rt::CollisionDetectionMode::Discrete, false,
         [](rt::World&, hm_test::Thing& t) {
             t.body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Continuous);
         }},
        {"continuous to discrete", rt::CollisionDetectionMode::Continuous, false,
         [](rt::World&, hm_test::Thing& t) {
             t.body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Discrete);
         }},
        {"kinematic to dynamic", rt::CollisionDetectionMode::Discrete, true,
         [](rt::World&, hm_test::Thing& t) { t.body->SetIsKinematic(false); }},
        {"collider removed", rt::CollisionDetectionMode::Continuous, false,
         [](rt::World& w, hm_test::Thing& t) { w.Destroy(*t.collider); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        hm_test::TestWorld tw;
        hm_test::Thing t = MakeSphere(
            *tw, "ball", {.body = c.kinematicBefore ? Body::Kinematic : Body::Dynamic}, journal, 0.1f);
        t.body->SetCollisionDetectionMode(c.before);
        PhysicsSteps(*tw, 3);
        c.change(*tw, t);
        PhysicsSteps(*tw);
        t.body->SetVelocity({2, 0, 0});
        const float start = t.object->transform().position().x;
        PhysicsSteps(*tw, 10);
        EXPECT_NEAR(t.object->transform().position().x - start, 0.4f, 1e-4f);
    }
}

// A body made kinematic and then moved by code shoves what it meets as one
// built kinematic from the start does.
TEST(BodyModeChange, ABodyMadeKinematicShovesLikeOneBuiltKinematic) {
    auto shove = [](bool switched) {
        Journal journal;
        hm_test::TestWorld tw;
        hm_test::Thing pusher =
            MakeBox(*tw, "pusher",
                    {.body = switched ? Body::Dynamic : Body::Kinematic, .position = {-1.2f, 0, 0}}, journal);
        hm_test::Thing box = MakeBox(*tw, "box", {.body = Body::Dynamic}, journal);
        PhysicsSteps(*tw, 2);
        if (switched) pusher.body->SetIsKinematic(true);
        PhysicsSteps(*tw);
        for (int i = 0; i < 6; ++i) {
            pusher.object->transform().SetPosition(pusher.object->transform().position() +
                                                   glm::vec3(0.05f, 0, 0));
            PhysicsSteps(*tw);
        }
        return box.body->velocity().x;
    };
    const float built = shove(false);
    EXPECT_GT(built, 1.0f) << "the kinematic box's moves push the other at about their speed";
    EXPECT_NEAR(shove(true), built, 1e-4f);
}

}  // namespace
