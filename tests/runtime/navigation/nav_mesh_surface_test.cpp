#include "runtime/navigation/nav_mesh_surface.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "runtime/navigation/nav_mesh_agent.hpp"
#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

using hm_test::Length;
using hm_test::NavigationScene;
using rt::NavMeshPathStatus;

const glm::vec3 kWest{-6, 0, 0};
const glm::vec3 kEast{6, 0, 0};

void ExpectSameCorners(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(glm::distance(a[i], b[i]), 1e-4f) << "corner " << i;
}

TEST(NavMeshSurface, PathsGoAroundObstaclesAndFollowThemWhenTheyMove) {
    NavigationScene s;
    s.Ground(0, 0, 20, 20);
    rt::NavMeshSource& wall = s.Obstacle(0, 0, 1, 8);
    s.surface.BuildNavMesh();
    ASSERT_TRUE(s.surface.lastBuild().succeeded);
    // Off the centre line, so the walk lies inside tiles rather than on a seam between them.
    const glm::vec3 from{-6, 0, -2}, to{6, 0, -2};
    const float direct = glm::distance(from, to);

    std::vector<glm::vec3> around = s.Path(from, to);
    EXPECT_GT(Length(around), direct + 0.5f);
    for (size_t i = 1; i < around.size(); ++i) EXPECT_FALSE(hm_test::Crosses(around[i - 1], around[i], wall));

    // Out of the way: the walk is straight, with no hole left where the wall stood.
    wall.transform().SetPosition({0, 1, 8});
    s.surface.BuildNavMesh();
    ASSERT_TRUE(s.surface.lastBuild().succeeded);
    std::vector<glm::vec3> straight = s.Path(from, to);
    EXPECT_NEAR(Length(straight), direct, 0.05f);
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, to), straight);

    // Shorter and turned a quarter, it lies beside the walk (unturned it would cross it).
    wall.transform().SetPosition({0.5f, 1, -0.5f});
    wall.transform().SetEulerAngles({0, 90, 0});
    wall.size = {1, 2, 4};
    s.surface.BuildNavMesh();
    EXPECT_NEAR(Length(s.Path(from, to)), direct, 0.05f);

    // Back across.
    wall.transform().SetEulerAngles({0, 0, 0});
    wall.transform().SetPosition({0.5f, 1, 0});
    wall.size = {1, 2, 8};
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> incremental = s.Path(from, to);
    EXPECT_GT(Length(incremental), direct + 0.5f);
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, to), incremental);
}

TEST(NavMeshSurface, SourcesThatComeAndGoLeaveNothingOfThemselvesInTheNextBuild) {
    NavigationScene s;
    s.Ground(0, 0, 20, 20);
    rt::NavMeshSource& pillar = s.Obstacle(0, 0, 3, 3);
    pillar.shape = rt::NavMeshSourceShape::Cylinder;
    rt::NavMeshSource& wall = s.Obstacle(0, 6, 1, 4);
    s.surface.BuildNavMesh();
    const glm::vec3 from{-6, 0, 0}, to{6, 0, 0};
    EXPECT_GT(Length(s.Path(from, to)), 12.5f) << "round the pillar";

    // One source fewer: each build's source records are reused by the next,
    // so the wall's now sits where the pillar's was.
    pillar.SetEnabled(false);
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> open = s.Path(from, to);
    EXPECT_NEAR(Length(open), 12.0f, 0.05f) << "no trace of the pillar";
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, to), open);

    pillar.SetEnabled(true);
    wall.SetEnabled(false);
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> blocked = s.Path(from, to);
    EXPECT_GT(Length(blocked), 12.5f);
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, to), blocked);
}

TEST(NavMeshSurface, GroundThatMovesChangesWhereAgentsCanGo) {
    NavigationScene s;
    s.Ground(-5.5f, 0, 9, 10);                          // x from -10 to -1
    rt::NavMeshSource& island = s.Ground(6, 0, 8, 10);  // x from 2 to 10: a 3 m gap
    s.surface.BuildNavMesh();
    const glm::vec3 from{-8, 0, 0}, to{8, 0, 0};
    s.Path(from, to, NavMeshPathStatus::Partial);

    island.transform().SetPosition({3, -0.5f, 0});  // x from -1 to 7: touching
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> bridged = s.Path(from, {6, 0, 0});
    EXPECT_NEAR(Length(bridged), 14.0f, 0.05f);
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, {6, 0, 0}), bridged);

    island.transform().SetPosition({3, 1.5f, 0});  // raised 2 m: a step too high to climb
    s.surface.BuildNavMesh();
    s.Path(from, {6, 2, 0}, NavMeshPathStatus::Partial);
}

TEST(NavMeshSurface, FailedBuildWarnsAndKeepsThePreviousSurface) {
    struct Case {
        const char* name;
        std::function<void(NavigationScene&, rt::NavMeshSource& ground)> breakIt;
        const char* reason;
    };
    const Case cases[] = {
        {"cell size zero", [](NavigationScene& s, rt::NavMeshSource&) { s.surface.cellSize = 0; },
         "cellSize"},
        {"negative agent height", [](NavigationScene& s, rt::NavMeshSource&) { s.surface.agentHeight = -1; },
         "agentHeight"},
        {"ground disabled", [](NavigationScene&, rt::NavMeshSource& g) { g.SetEnabled(false); },
         "no walkable geometry"},
        {"ground far too big for the cell size",
         [](NavigationScene&, rt::NavMeshSource& g) {
             g.size = {5000, 1, 5000};
         },
         "tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene s;
        rt::NavMeshSource& ground = s.Ground(0, 0, 20, 20);
        s.Obstacle(0, 0, 1, 8);
        s.surface.BuildNavMesh();
        const std::vector<glm::vec3> before = s.Path(kWest, kEast);
        const size_t warnings =
            s.tw->log().CountContaining(rt::LogLevel::Warning, "NavMeshSurface \"Arena\" not built");

        c.breakIt(s, ground);
        s.surface.BuildNavMesh();
        EXPECT_FALSE(s.surface.lastBuild().succeeded);
        EXPECT_EQ(s.tw->log().CountContaining(rt::LogLevel::Warning, "NavMeshSurface \"Arena\" not built"),
                  warnings + 1);
        EXPECT_EQ(s.tw->log().CountContaining(rt::LogLevel::Warning, c.reason), 1u);
        EXPECT_EQ(s.tw->log().CountContaining(rt::LogLevel::Warning, "keeping the previous surface"), 1u);
        ASSERT_TRUE(s.surface.hasNavMesh());
        ExpectSameCorners(s.Path(kWest, kEast), before);
    }

    NavigationScene empty;
    empty.surface.BuildNavMesh();
    EXPECT_FALSE(empty.surface.hasNavMesh());
    EXPECT_EQ(empty.tw->log().CountContaining(rt::LogLevel::Warning, "no surface yet"), 1u);
}

TEST(NavMeshSurface, BuildsFromItsChildrenOrFromEverySourceWithCollectAll) {
    for (bool collectAll : {false, true}) {
        SCOPED_TRACE(collectAll ? "collectAll" : "children only");
        NavigationScene s;
        s.Ground(0, 0, 10, 10);
        rt::GameObject& elsewhere = s.tw->CreateObject("Elsewhere");
        s.Ground(30, 0, 10, 10, 0.0f, &elsewhere);
        s.surface.collectAll = collectAll;
        s.surface.BuildNavMesh();
        glm::vec3 hit;
        EXPECT_TRUE(s.surface.SamplePosition({0, 0, 0}, 0.5f, hit));
        EXPECT_EQ(s.surface.SamplePosition({30, 0, 0}, 0.5f, hit), collectAll);
    }
}

TEST(NavMeshSurface, SceneFilesNameTheNavigationComponentsAndTheirFields) {
    hm_test::TempFolder content;
    std::filesystem::create_directories(content.path() / "scenes");
    std::ofstream(content.path() / "scenes" / "Arena.json") << R"({ "objects": [
      { "name": "Arena",
        "components": [ { "type": "NavMeshSurface", "fields": { "agentRadius": 0.4, "cellSize": 0.25 } } ],
        "children": [
          { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
            "components": [ { "type": "NavMeshSource", "fields": { "shape": "Box", "kind": "Walkable", "size": [20, 1, 20] } } ] },
          { "name": "Pillar", "transform": { "position": [0, 1, 0] },
            "components": [ { "type": "NavMeshSource", "fields": { "shape": "Cylinder", "kind": "Obstacle", "size": [3, 2, 3] } } ] } ] },
      { "name": "Runner", "transform": { "position": [-5, 0, 0] },
        "components": [ { "type": "NavMeshAgent", "fields": { "speed": 5, "stoppingDistance": 0.1 } } ] } ] })";
    hm_test::TestWorld tw(nullptr, content.path());
    std::vector<rt::Problem> problems;
    ASSERT_TRUE(tw->LoadSceneNow("Arena", &problems)) << (problems.empty() ? "" : problems.front().Text());

    auto* agent = tw->FindObject("Runner")->GetComponent<rt::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed, 5.0f);
    agent->SetDestination({5, 0, 0});
    float closest = 1e9f;
    for (int frame = 0; frame < 240 && (frame < 2 || agent->hasPath()); ++frame) {
        tw.Frames(1);
        const glm::vec3 p = agent->transform().position();
        closest = std::min(closest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5, 0, 0)), 0.15f);
    EXPECT_GT(closest, 1.5f + 0.2f) << "the pillar (radius 1.5) is carved out with the agent radius";
}

}  // namespace
