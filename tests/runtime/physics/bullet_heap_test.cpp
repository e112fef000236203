#include "runtime/physics/detail/bullet_heap.hpp"

#include <bullet/LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstring>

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
    const hm_test::Thing crate =
        MakeBox(*tw, "crate", {.body = Body::Dynamic, .position = {0, 0.9f, 0}}, journal);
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

// Bullet's arrays reach new highs late in a run; a class that runs dry takes
// as many blocks again as it has had, so a hundred blocks held at once reach
// malloc at a handful of highs rather than at each one.
TEST(BulletHeap, AClassThatRunsDryGrowsByDoubling) {
    rt::detail::UseBulletHeap();
    constexpr int kBlocks = 100;
    constexpr int kSize = 300000;  // a class Bullet does not use here
    std::vector<void*> held;
    int dry = 0;
    for (int i = 0; i < kBlocks; ++i) {
        const uint64_t fresh = rt::detail::BulletHeapStats().fresh;
        void* p = btAlignedAlloc(kSize, 16);
        ASSERT_NE(p, nullptr);
        std::memset(p, i, kSize);
        held.push_back(p);
        dry += rt::detail::BulletHeapStats().fresh != fresh ? 1 : 0;
    }
    EXPECT_LE(dry, 7) << "2, 6, 14, 30, 62, 126 blocks";
    EXPECT_GE(dry, 2);
    for (int i = 0; i < kBlocks; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(held[i])[kSize - 1], i) << "blocks overlap";
    for (void* p : held) btAlignedFree(p);
}

}  // namespace
