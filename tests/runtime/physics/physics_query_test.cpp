/*
 * Casts rays into small scenes and checks which collider comes back, and at what distance. Each
 * test builds its own world through the box and sphere helpers; the journal is there because they
 * need one to write to, and no assertion reads it. The first test casts without stepping the
 * world, even after changing an object, while the other two step first so that bodies with several
 * colliders are in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/physics/physics.hpp"
#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using hm_test::MakeBox;
using hm_test::MakeSphere;
using Journal = std::vector<std::string>;

// Boxes are one unit wide unless told otherwise, so along x the zone spans 1 to 2, the near box
// 2.5 to 3.5 and the far box 5.5 to 6.5.
TEST(PhysicsRaycast, FindsTheNearestColliderAlongTheRay) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing nearBox = MakeBox(*tw, "near", {.position = {3, 0, 0}}, journal);
    hm_test::Thing farBox = MakeBox(*tw, "far", {.position = {6, 0, 0}}, journal);
    hm_test::Thing zone = MakeBox(*tw, "zone", {.trigger = true, .position = {1.5f, 0, 0}}, journal);
    rt::RaycastHit hit;

    // The direction has length 2 on purpose: the distance must come back as 2.5 world units, not
    // as 1.25 multiples of the direction.
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 0, 0}, {2, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, nearBox.collider) << "triggers are skipped";
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);

    // The last argument lets triggers count, so the zone's face at 1.5 - 0.5 = 1 now comes first.
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 0, 0}, {1, 0, 0}, 10, hit, true));
    EXPECT_EQ(hit.collider, zone.collider);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);

    EXPECT_FALSE(rt::Physics::Raycast(*tw, {0, 0, 0}, {1, 0, 0}, 2.4f, hit)) << "beyond reach";
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {3, 0, 0}, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, farBox.collider) << "the box around the origin is not hit";

    // Moved, scaled and switched off by code since the last step: the query sees it at once.
    nearBox.object->transform().SetLocalScale({4, 1, 1});
    // Four times as wide about its centre at 3, the near box spans 1 to 5.
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 0, 0}, {1, 0, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
    nearBox.collider->SetEnabled(false);
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 0, 0}, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, farBox.collider);
}

TEST(PhysicsRaycast, HitsChildCollidersOfBodiesAndSweptSpheres) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing platform = MakeBox(*tw, "platform", {.body = Body::Dynamic}, journal, {2, 0.2f, 2});
    // The soldier has no Rigidbody of its own and hangs below the platform's object. The platform
    // is only 0.2 thick, so the ray at height 1 passes well above it.
    hm_test::Thing soldier = MakeSphere(
        *tw, "soldier", {.position = {0, 1, 0}, .parent = &platform.object->transform()}, journal, 0.3f);
    hm_test::Thing bullet =
        MakeSphere(*tw, "bullet", {.body = Body::Dynamic, .position = {0, 3, 0}}, journal, 0.1f);
    bullet.body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Continuous);
    hm_test::PhysicsSteps(*tw);

    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 1, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, soldier.collider);
    EXPECT_NEAR(hit.distance, 5.0f - 0.3f, 1e-3f);
    ASSERT_TRUE(rt::Physics::Raycast(*tw, {0, 3, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, bullet.collider);
    EXPECT_NEAR(hit.distance, 5.0f - 0.1f, 1e-3f);
}

TEST(PhysicsRaycast, FindsEachOfABodysManyChildrenAlsoWhenItsSlotIsReused) {
    Journal journal;
    hm_test::TestWorld tw;
    // More colliders than a body keeps without the heap, in a row along x.
    constexpr int kChildren = 12;
    hm_test::Thing row = MakeBox(*tw, "row", {.body = Body::Dynamic}, journal, {0.5f, 0.5f, 0.5f});
    std::vector<rt::Collider*> children;
    // The row's own box stands at x 0, so counting from 1 gives twelve colliders in all. They are
    // 0.5 wide and 2 apart, which keeps a ray aimed at one clear of its neighbours.
    for (int i = 1; i < kChildren; ++i) {
        children.push_back(
            MakeBox(*tw, "child" + std::to_string(i),
                    {.position = {2.0f * static_cast<float>(i), 0, 0}, .parent = &row.object->transform()},
                    journal, {0.5f, 0.5f, 0.5f})
                .collider);
    }
    hm_test::Thing single =
        MakeSphere(*tw, "single", {.body = Body::Dynamic, .position = {0, 0, 20}}, journal);

    // The ray starts at height 5 and meets the box top at 0.25, hence 4.75. A failed ASSERT_TRUE
    // leaves only this lambda, not the test.
    auto expectEveryChildHit = [&](const char* when) {
        for (int i = 1; i < kChildren; ++i) {
            rt::RaycastHit hit;
            const float x = 2.0f * static_cast<float>(i);
            ASSERT_TRUE(rt::Physics::Raycast(*tw, {x, 5, 0}, {0, -1, 0}, 10, hit)) << when << ", child " << i;
            EXPECT_EQ(hit.collider, children[i - 1]) << when << ", child " << i;
            EXPECT_NEAR(hit.distance, 4.75f, 1e-3f) << when << ", child " << i;
        }
    };
    hm_test::PhysicsSteps(*tw);
    expectEveryChildHit("built");

    // The row's body slot goes free and the next body built takes it.
    single.object->SetActive(false);
    row.object->SetActive(false);
    // This step runs while both bodies are off; without it the row would go off and on again with
    // no step between.
    hm_test::PhysicsSteps(*tw);
    row.object->SetActive(true);
    hm_test::PhysicsSteps(*tw);
    expectEveryChildHit("switched off and on");
}

}  // namespace
