/*
 * Fires a small fast sphere at walls, triggers and moving bodies and checks where it stops, what
 * contact data it receives and which callbacks arrive. Each test builds its own TestWorld, makes
 * things that write lines such as "bullet:CollisionEnter wall" to a shared journal, advances the
 * world with PhysicsSteps and then compares journal, transforms and the first recorded collision.
 * The journal is handed over when a thing is made and filled during later steps, so it is declared
 * first and outlives the world.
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

hm_test::Thing MakeBullet(rt::World& world, Journal& journal, const glm::vec3& at, const glm::vec3& velocity,
                          rt::CollisionDetectionMode mode = rt::CollisionDetectionMode::Continuous) {
    hm_test::Thing bullet =
        MakeSphere(world, "bullet", {.body = Body::Dynamic, .position = at}, journal, 0.1f);
    bullet.body->SetCollisionDetectionMode(mode);
    bullet.body->SetVelocity(velocity);
    return bullet;
}

TEST(SweptBody, AFastSmallSphereStopsAtTheWallItHitsInsteadOfPassingThrough) {
    Journal journal;
    hm_test::TestWorld tw;
    // 60 m/s covers 1.2 m per step; the wall is 5 cm thick.
    hm_test::Thing wall = MakeBox(*tw, "wall", {.position = {5, 0, 0}}, journal, {0.05f, 4, 4});
    hm_test::Thing bullet = MakeBullet(*tw, journal, {0, 0.3f, 0}, {60, 0, 0});
    // The furthest the bullet's centre may get: wall centre 5, less half its thickness 0.025, less
    // the bullet's radius 0.1, gives 4.875.
    const float stop = 5.0f - 0.025f - 0.1f;
    // The position is checked after each step, so an overshoot that is corrected in a later step
    // fails too.
    for (int i = 0; i < 10; ++i) {
        PhysicsSteps(*tw);
        EXPECT_LE(bullet.object->transform().position().x, stop + 1e-3f) << "step " << i;
    }
    // Ten steps run in all, so a count of one also shows that resting against the wall does not
    // report Enter again.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "bullet:CollisionEnter wall"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "wall:CollisionEnter bullet"), 1);
    ASSERT_FALSE(bullet.journal->collisions.empty());
    const rt::Collision& hit = bullet.journal->collisions.front();
    EXPECT_EQ(hit.collider, wall.collider);
    // The normal points from the wall towards the bullet, and the contact point lies on the near
    // face, 5 - 0.025 = 4.975, at the bullet's own height.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 4.975f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.3f, 1e-3f);
    // The other party's velocity minus the bullet's own, 0 - 60 = -60, as it was before the hit
    // stopped the bullet.
    EXPECT_NEAR(hit.relativeVelocity.x, -60.0f, 1e-3f);
    EXPECT_NEAR(bullet.object->transform().position().x, stop, 1e-3f);
    EXPECT_NEAR(bullet.body->velocity().x, 0.0f, 1e-5f) << "it no longer goes into the wall";

    // Pooled again: deactivated, re-armed at the muzzle, it hits the wall again.
    journal.clear();
    bullet.object->SetActive(false);
    PhysicsSteps(*tw);
    bullet.object->SetActive(true);
    bullet.object->transform().SetPosition({0, -0.3f, 0});
    bullet.body->SetVelocity({60, 0, 0});
    PhysicsSteps(*tw, 5);
    // The journal was cleared while the two were still touching, so an Enter in front also shows
    // that switching the bullet off logged nothing.
    EXPECT_EQ(journal.front(), "wall:CollisionEnter bullet");
    EXPECT_EQ(journal[1], "bullet:CollisionEnter wall");

    // The same shot without the sweep goes through: the test can tell.
    hm_test::TestWorld other;
    Journal ignored;
    // At 1.2 m a step the bullet stands at 4.8 and then at 6.0. The wall fills 4.975 to 5.025, so
    // with radius 0.1 neither position overlaps it.
    MakeBox(*other, "wall", {.position = {5, 0, 0}}, ignored, {0.05f, 4, 4});
    hm_test::Thing discrete =
        MakeBullet(*other, ignored, {0, 0.3f, 0}, {60, 0, 0}, rt::CollisionDetectionMode::Discrete);
    PhysicsSteps(*other, 10);
    EXPECT_GT(discrete.object->transform().position().x, 6.0f);
}

TEST(SweptBody, ParentsAreWrittenBackFirstAlsoAfterBodiesAreSwitchedOffAndOn) {
    Journal journal;
    hm_test::TestWorld tw;
    // The child's body is older than its parent's: only the depth puts the parent first.
    rt::GameObject& carrier = tw->CreateObject("carrier");
    carrier.AddComponent<rt::BoxCollider>()->SetSize(glm::vec3(0.5f));
    hm_test::Thing rider = MakeBullet(*tw, journal, {0, 5, 0}, {0, 0, 3});
    rider.object->transform().SetParent(&carrier.transform(), true);
    rider.body->SetUseGravity(false);
    auto* carried = carrier.AddComponent<rt::Rigidbody>();
    carried->SetUseGravity(false);
    carried->SetVelocity({2, 0, 0});

    // Counts simulated time only while the bodies are on: five steps of 0.02 s add 0.1, and the
    // single step with both switched off adds nothing.
    float seconds = 0;
    auto expectWorldPoses = [&](const char* when) {
        EXPECT_NEAR(carrier.transform().position().x, 2.0f * seconds, 1e-3f) << when;
        const glm::vec3 at = rider.object->transform().position();
        // The carrier moves 0.04 a step, far more than the tolerance, so a wrong order in the last
        // step alone would show.
        EXPECT_NEAR(at.x, 0.0f, 1e-3f) << when << ": a child written before its parent is dragged along";
        EXPECT_NEAR(at.z, 3.0f * seconds, 1e-3f) << when;
    };
    PhysicsSteps(*tw, 5);
    seconds += 0.1f;
    expectWorldPoses("first steps");

    // Off and on again, in new record slots, the way pooled objects come and go.
    carried->SetEnabled(false);
    rider.body->SetEnabled(false);
    PhysicsSteps(*tw);
    // The rider comes back before the carrier, so the child's body is again the older one.
    rider.body->SetEnabled(true);
    carried->SetEnabled(true);
    carried->SetVelocity({2, 0, 0});
    rider.body->SetVelocity({0, 0, 3});
    PhysicsSteps(*tw, 5);
    seconds += 0.1f;
    expectWorldPoses("switched on again");
    EXPECT_TRUE(journal.empty()) << "the two never meet";
}

TEST(SweptBody, HitsTheChildColliderOfAMovingBody) {
    Journal journal;
    hm_test::TestWorld tw;
    // At 3 m/s the platform needs 0.16 s, or eight steps, from z -0.48 to 0. The bullet is then at
    // x 9.6 and meets the capsule in the ninth step.
    hm_test::Thing platform =
        MakeBox(*tw, "platform", {.body = Body::Dynamic, .position = {10, 0, -0.48f}}, journal, {2, 0.2f, 2});
    platform.body->SetVelocity({0, 0, 3});
    // The capsule spans y 0.2 to 1.2 and the platform's top is at 0.1, so a bullet at 0.7 can meet
    // only the capsule.
    hm_test::Thing soldier = hm_test::MakeThing<rt::CapsuleCollider>(
        *tw, "soldier", {.position = {10, 0.7f, -0.48f}, .parent = &platform.object->transform()}, journal,
        [](rt::CapsuleCollider& c) {
            c.SetRadius(0.25f);
            c.SetHeight(1.0f);
        });
    hm_test::Thing bullet = MakeBullet(*tw, journal, {0, 0.7f, 0}, {60, 0, 0});

    PhysicsSteps(*tw, 10);
    ASSERT_FALSE(bullet.journal->collisions.empty());
    const rt::Collision& hit = bullet.journal->collisions.front();
    EXPECT_EQ(hit.collider, soldier.collider);
    EXPECT_EQ(hit.gameObject, platform.object) << "the other party's object is the one with its Rigidbody";
    EXPECT_NEAR(hit.relativeVelocity.z, 3.0f, 0.01f);
    // Met head-on (the platform has come 0.48 across by then): it stops a radius short of the capsule.
    EXPECT_NEAR(bullet.journal->positionsAtCollision.front().x, 10.0f - 0.25f - 0.1f, 0.01f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "soldier:CollisionEnter bullet"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "platform:CollisionEnter bullet"), journal.end());
}

TEST(SweptBody, ReportsATriggerItCrossesWithinOneStep) {
    Journal journal;
    hm_test::TestWorld tw;
    // The gate fills x 0.5 to 0.7, while the bullet goes from 0 to 1.2 in one step and overlaps it
    // at neither end. Enter therefore has to come from the path between, and Exit follows one step
    // later.
    MakeBox(*tw, "gate", {.trigger = true, .position = {0.6f, 0, 0}}, journal, {0.2f, 2, 2});
    MakeBullet(*tw, journal, {0, 0, 0}, {60, 0, 0});
    PhysicsSteps(*tw);
    EXPECT_EQ(journal, (Journal{"gate:TriggerEnter bullet", "bullet:TriggerEnter gate"}));
    journal.clear();
    PhysicsSteps(*tw);
    EXPECT_EQ(journal, (Journal{"gate:TriggerExit bullet", "bullet:TriggerExit gate"}));
}

}  // namespace
