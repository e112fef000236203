#include "runtime/navigation/detail/navigation_heap.hpp"

#include <gtest/gtest.h>

#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

// A rebuild after an obstacle moved allocates the same tile structures as the
// one before: they come from the blocks that build gave back.
TEST(NavigationHeap, RebuildingMovedTilesReusesTheirBlocks) {
    hm_test::NavigationScene scene;
    scene.Ground(0, 0, 20, 20);
    rt::NavMeshSource& obstacle = scene.Obstacle(0, 0, 2, 2);
    scene.surface.BuildNavMesh();
    auto slide = [&](float dx) {
        obstacle.transform().SetPosition(obstacle.transform().position() + glm::vec3(dx, 0, 0));
        scene.surface.BuildNavMesh();
        ASSERT_TRUE(scene.surface.lastBuild().succeeded);
        ASSERT_GT(scene.surface.lastBuild().tilesRebuilt, 0);
    };
    slide(0.5f);
    slide(-0.5f);
    const rt::RecyclingAllocator::Stats before = rt::detail::NavigationHeapStats();
    for (int i = 0; i < 4; ++i) slide(i % 2 == 0 ? 0.5f : -0.5f);
    const rt::RecyclingAllocator::Stats after = rt::detail::NavigationHeapStats();
    EXPECT_GT(after.requests, before.requests) << "Recast and Detour allocate through the heap";
    EXPECT_EQ(after.fresh, before.fresh);
}

}  // namespace
