#include "runtime/physics/detail/bullet_heap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using hm_test::MakeBox;
using hm_test::PhysicsSteps;

// A pooled object switched off and on tears its Bullet body, shape and
// contact algorithms down and builds them again: the second time round they
// come from the blocks the first time gave back.
TEST(BulletHeap, ABodyThatComesAndGoesReusesItsBlocks) {
    std::vector<std::string> journal;
    hm_test::TestWorld tw;
    MakeBox(*tw, "floor", {}, journal, {10, 1, 10});
    const hm_test::Thing crate = MakeBox(*tw, "crate", {.body = Body::Dynamic, .position = {0, 0.9f, 0}}, journal);
    auto cycle = [&] {
        crate.object->SetActive(false);
        PhysicsSteps(*tw);
        crate.object->SetActive(true);
        PhysicsSteps(*tw, 2);
    };
    PhysicsSteps(*tw, 2);
    cycle();
    const rt::RecyclingAllocator::Stats before = rt::detail::BulletHeapStats();
    for (int i = 0; i < 5; ++i) cycle();
    const rt::RecyclingAllocator::Stats after = rt::detail::BulletHeapStats();
    EXPECT_GT(after.requests, before.requests) << "Bullet allocates through the heap";
    EXPECT_EQ(after.fresh, before.fresh);
    EXPECT_FALSE(journal.empty()) << "the crate touched the floor";
}

}  // namespace
