// Agents sent to one destination in the same frame: each still plans on its
// own surface, and on that surface as it stands at the time.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

using hm_test::NavigationScene;

bool WalkUntilStopped(NavigationScene& s, const std::vector<rt::NavMeshAgent*>& agents, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        s.tw.Frames(1);
        bool stopped = true;
        for (const rt::NavMeshAgent* agent : agents)
            stopped = stopped && !agent->hasPath() && glm::length(agent->velocity()) < 0.05f;
        if (stopped) return true;
    }
    return false;
}

TEST(NavMeshAgentSharedDestination, EachAgentPlansOnItsOwnSurface) {
    // Ground and, 3 m above part of it, a deck with a surface of its own; the
    // destination between them is within reach of both.
    NavigationScene s;
    s.Ground(0, 0, 20, 20);
    rt::GameObject& deckObject = s.tw->CreateObject("Deck");
    auto& deck = *deckObject.AddComponent<rt::NavMeshSurface>();
    s.Ground(0, 0, 8, 8, 3.0f, &deckObject);
    s.surface.BuildNavMesh();
    deck.BuildNavMesh();

    rt::NavMeshAgent& below = s.Agent({-6, 0, -6});
    rt::NavMeshAgent& belowToo = s.Agent({6, 0, -6});
    rt::NavMeshAgent& above = s.Agent({-3, 3, -3});
    s.tw.Frames(1);
    ASSERT_TRUE(below.isOnNavMesh() && belowToo.isOnNavMesh() && above.isOnNavMesh());
    // The two below cannot both stand on the point.
    below.stoppingDistance = belowToo.stoppingDistance = 1.5f;
    const glm::vec3 between{2, 1.5f, 2};
    for (rt::NavMeshAgent* agent : {&below, &belowToo, &above}) agent->SetDestination(between);

    ASSERT_TRUE(WalkUntilStopped(s, {&below, &belowToo, &above}, 10));
    for (const rt::NavMeshAgent* agent : {&below, &belowToo})
        EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(2, 0, 2)), 1.6f);
    EXPECT_LT(glm::distance(above.transform().position(), glm::vec3(2, 3, 2)), 0.15f);
}

TEST(NavMeshAgentSharedDestination, FollowsTheSurfaceRebuiltSinceTheLastFrame) {
    // A wall first stands on the destination, so the first agent is sent to
    // its edge, and then leaves; the wall moves away and the surface is
    // rebuilt: the second agent, sent to the same point a frame later, gets
    // there.
    NavigationScene s;
    s.Ground(0, 0, 20, 20);
    rt::NavMeshSource& wall = s.Obstacle(4, 0, 2, 2);
    s.surface.BuildNavMesh();
    rt::NavMeshAgent& first = s.Agent({-6, 0, -4});
    rt::NavMeshAgent& second = s.Agent({-6, 0, 4});
    s.tw.Frames(1);
    const glm::vec3 destination{4, 0, 0};
    first.SetDestination(destination);
    s.tw.Frames(1);
    first.SetEnabled(false);

    wall.transform().SetPosition({4, 1, 7});
    s.surface.BuildNavMesh();
    ASSERT_TRUE(s.surface.lastBuild().succeeded);
    second.SetDestination(destination);
    ASSERT_TRUE(WalkUntilStopped(s, {&second}, 10));
    EXPECT_LT(glm::distance(second.transform().position(), destination), 0.15f);
}

}  // namespace
