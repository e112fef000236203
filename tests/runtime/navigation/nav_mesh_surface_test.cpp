/*
 * Checks what a surface built from ground and obstacle sources tells its callers: nearest points,
 * walks and the build report. Most tests lay out a scene, change a source or a setting, call
 * BuildNavMesh() and then query, since it is the build that brings the surface up to date with the
 * change. Where an incremental build could carry something stale over, BuildNavMeshFromScratch()
 * gives the answer to compare with. The scene-file test takes another route: it loads the
 * components from JSON and lets world frames build the surface and walk an agent across it.
 */
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/platform/log.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "runtime/navigation/nav_mesh_agent.hpp"
#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

using hm_test::Length;
using hm_test::NavigationScene;
using rt::NavMeshPathStatus;

// Ends of a 12 m walk along z = 0, straight through anything standing at the origin.
const glm::vec3 kWest{-6, 0, 0};
const glm::vec3 kEast{6, 0, 0};

// The size check must be an ASSERT: it leaves this helper before b[i] could be read past its end.
// It does not end the calling test, which goes on to its next line.
void ExpectSameCorners(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(glm::distance(a[i], b[i]), 1e-4f) << "corner " << i;
}

// Takes one wall through four placements: across the walk, away from it, turned beside it, and
// across again. Walk length tells the cases apart, as the direct line is 12 m and any detour is
// clearly longer.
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
    // The wall spans z from -4 to 4, so the shorter way round is past z = -4. Even touching its
    // bare corners at x = -0.5 and 0.5, that walk is 2 * sqrt(5.5² + 2²) + 1, about 12.7 m, so
    // 12.5 separates a detour from a straight walk.
    EXPECT_GT(Length(around), direct + 0.5f);
    // Crosses() uses the box's position and size but not its rotation, so this check holds only
    // while the wall is unturned.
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
    // Turned, the 4 m side runs along x and the wall covers z from -1 to 0, a metre clear of the
    // walk at z = -2. Unturned it would cover z from -2.5 to 1.5 and block it, so a build that
    // missed the rotation would give a longer walk.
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
    // The incremental corners were copied first, because this build replaces the surface they came
    // from.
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
    // A walk touching the bare 1.5 m circle would be about 12.4 m, so passing 12.5 also takes some
    // clearance round the pillar.
    EXPECT_GT(Length(s.Path(from, to)), 12.5f) << "round the pillar";

    // One source fewer: each build's source records are reused by the next,
    // so the wall's now sits where the pillar's was.
    pillar.SetEnabled(false);
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> open = s.Path(from, to);
    // The wall that remains covers z from 4 to 8, well away from the walk along z = 0, so only a
    // leftover of the pillar could lengthen it.
    EXPECT_NEAR(Length(open), 12.0f, 0.05f) << "no trace of the pillar";
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, to), open);

    // One obstacle replaces the other within a single build. The number of enabled sources stays
    // at two, so the count alone would not show that anything changed.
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

    // The target moves in to x = 6 from here on, as the island now ends at x = 7 and the old
    // target at x = 8 would be off the ground.
    island.transform().SetPosition({3, -0.5f, 0});  // x from -1 to 7: touching
    s.surface.BuildNavMesh();
    const std::vector<glm::vec3> bridged = s.Path(from, {6, 0, 0});
    EXPECT_NEAR(Length(bridged), 14.0f, 0.05f);
    s.surface.BuildNavMeshFromScratch();
    ExpectSameCorners(s.Path(from, {6, 0, 0}), bridged);

    // A source's position is its centre, so the 1 m thick box at y = 1.5 has its top at y = 2, the
    // height of the target below.
    island.transform().SetPosition({3, 1.5f, 0});  // raised 2 m: a step too high to climb
    s.surface.BuildNavMesh();
    s.Path(from, {6, 2, 0}, NavMeshPathStatus::Partial);
}

// Two surfaces on the same sources: one follows every change incrementally,
// the other builds from scratch each time. Agents must find the same surface
// in both: the same tiles and polygons, the same nearest points, the same walks.
TEST(NavMeshSurface, IncrementalBuildsMatchBuildsFromScratchAcrossChanges) {
    NavigationScene s;
    // Sits on the same object as the scene's own surface, so both collect the same children. Its
    // first build comes with the first step, "nothing changed".
    rt::NavMeshSurface& reference = *s.arena.AddComponent<rt::NavMeshSurface>();
    rt::NavMeshSource& floor = s.Ground(0, 0, 24, 24);
    rt::NavMeshSource& wall = s.Obstacle(-3, 0, 1, 8);
    rt::NavMeshSource& pillar = s.Obstacle(5, 5, 2, 2);
    pillar.shape = rt::NavMeshSourceShape::Cylinder;
    rt::NavMeshSource& crate = s.Obstacle(6, -6, 2, 2);
    s.surface.BuildNavMesh();

    // Compares exactly, with no tolerance, unlike ExpectSameCorners(). A failed ASSERT in here
    // leaves only the lambda, so the later steps still run.
    auto expectSame = [&] {
        ASSERT_TRUE(s.surface.lastBuild().succeeded);
        ASSERT_TRUE(reference.lastBuild().succeeded);
        EXPECT_EQ(s.surface.lastBuild().tileCount, reference.lastBuild().tileCount);
        EXPECT_EQ(s.surface.lastBuild().polygonCount, reference.lastBuild().polygonCount);
        // Mismatches are counted and reported once, rather than once for each of the 43 x 43
        // sample points. The samples reach past the 24 m floor to take in its edges and the empty
        // space beyond.
        int differences = 0;
        for (float x = -15; x <= 15; x += 0.7f) {
            for (float z = -15; z <= 15; z += 0.7f) {
                // Both start at zero, so two misses that leave their output untouched compare
                // equal.
                glm::vec3 a(0.0f), b(0.0f);
                const bool onA = s.surface.SamplePosition({x, 0, z}, 0.3f, a);
                const bool onB = reference.SamplePosition({x, 0, z}, 0.3f, b);
                if (onA != onB || a != b) ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << "nearest points on the surface";
        // Every ordered pair is tried, including a point with itself. After the ground has moved
        // some ends lie off it, and then both surfaces must still agree on the status and the
        // corners.
        const glm::vec3 ends[] = {{-10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {10, 0, -10}, {0, 0, 0}};
        for (const glm::vec3& from : ends) {
            for (const glm::vec3& to : ends) {
                std::vector<glm::vec3> a, b;
                EXPECT_EQ(s.surface.CalculatePath(from, to, a), reference.CalculatePath(from, to, b));
                EXPECT_EQ(a, b) << "walk from " << from.x << ", " << from.z << " to " << to.x << ", " << to.z;
            }
        }
    };
    // Each change applies on top of the ones before it, so the order of the steps matters: the
    // wall is still turned 30 degrees when it swaps places, and the pillar still has its grown
    // size.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // clang-format off
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"an obstacle moved within its tiles", [&] { wall.transform().SetPosition({-2.9f, 1, 0}); }},
        {"it moved back", [&] { wall.transform().SetPosition({-3, 1, 0}); }},
        {"an obstacle moved across tiles", [&] { crate.transform().SetPosition({-8, 1, 7}); }},
        {"an obstacle grew", [&] { pillar.size = {4, 2, 4}; }},
        {"an obstacle turned", [&] { wall.transform().SetEulerAngles({0, 30, 0}); }},
        {"an obstacle left", [&] { crate.SetEnabled(false); }},
        {"it came back elsewhere",
         [&] {
             // Moved while disabled, so no build sees it return to its old place. Its 2 m square
             // round (0, -9) covers x = 0 and z = -9.6, both tile edges, and so touches four tiles
             // at once.
             crate.transform().SetPosition({0, 1, -9});
             crate.SetEnabled(true);
         }},
        {"two obstacles swapped places",
         [&] {
             // The two differ in shape and size, so an exchange of places must recarve both spots;
             // each must lose the old outline as well as gain the new one.
             wall.transform().SetPosition({5, 1, 5});
             pillar.transform().SetPosition({-3, 1, 0});
         }},
        {"the ground moved, leaving tiles", [&] { floor.transform().SetPosition({7, -0.5f, 3}); }},
        {"everything moved together", [&] { s.arena.transform().SetPosition({0.37f, 0, -1.1f}); }},
        {"the ground shrank", [&] { floor.size = {14, 1, 9}; }},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        s.surface.BuildNavMesh();
        reference.BuildNavMeshFromScratch();
        expectSame();
    }
}

// A failed build changes nothing: the next one starts from the last success,
// obstacles' carves included.
TEST(NavMeshSurface, BuildAfterAFailedOneMatchesABuildFromScratch) {
    NavigationScene s;
    rt::NavMeshSource& floor = s.Ground(0, 0, 20, 20);
    rt::NavMeshSource& wall = s.Obstacle(0, 0, 1, 8);
    s.surface.BuildNavMesh();

    // The ground goes as the wall moves: the build fails after it has carved.
    wall.transform().SetPosition({4, 1, 4});
    floor.SetEnabled(false);
    s.surface.BuildNavMesh();
    ASSERT_FALSE(s.surface.lastBuild().succeeded);

    floor.SetEnabled(true);
    // The first position is the one the failed build saw. Had that build been remembered as done,
    // the wall would look unmoved here and the old carve at the origin would remain. The second
    // puts the wall back where it was before the failure.
    for (const glm::vec3& at : {glm::vec3(4, 1, 4), glm::vec3(0, 1, 0)}) {
        SCOPED_TRACE(at.x);
        wall.transform().SetPosition(at);
        s.surface.BuildNavMesh();
        const std::vector<glm::vec3> incremental = s.Path(kWest, kEast);
        // Taken before the from-scratch build, after which lastBuild() describes that one instead.
        const rt::NavMeshBuildReport report = s.surface.lastBuild();
        s.surface.BuildNavMeshFromScratch();
        EXPECT_EQ(report.polygonCount, s.surface.lastBuild().polygonCount);
        EXPECT_EQ(incremental, s.Path(kWest, kEast));
    }
}

// Ground reaching only a little way into a tile still gives that tile its
// polygons, from every side (tiles are 32 cells of 0.3 m: 9.6 m wide), as far
// as the agent radius leaves any: with radius r only what lies more than r in
// from the ground's edge is walkable.
TEST(NavMeshSurface, GroundReachingJustIntoATileIsWalkableThere) {
    struct Case {
        const char* name;
        float radius;
        float reach;     // how far a 6 m square reaches into the tile from 9.6 to 19.2 on both axes
        glm::vec2 side;  // the side it comes from
        float probe;     // how far into the tile a point must be walkable
    };
    // clang-format off
    const Case cases[] = {
        {"from -x", 0, 1.2f, {-1, 0}, 0.6f},   {"from +x", 0, 1.2f, {1, 0}, 0.6f},
        {"from -z", 0, 1.2f, {0, -1}, 0.6f},   {"from +z", 0, 1.2f, {0, 1}, 0.6f},
        {"from -x, eroded", 1.5f, 2.7f, {-1, 0}, 0.6f}, {"from +x, eroded", 1.5f, 2.7f, {1, 0}, 0.6f},
        {"from -z, eroded", 1.5f, 2.7f, {0, -1}, 0.6f}, {"from +z, eroded", 1.5f, 2.7f, {0, 1}, 0.6f},
    };
    // clang-format on
    const glm::vec2 middle(14.4f, 14.4f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene s;
        s.surface.agentRadius = c.radius;
        // Keeps a minimum region size from having a say in the narrow strip, so only the reach and
        // the radius decide.
        s.surface.minRegionArea = 0;
        // The tile's half width is 4.8 and the square's is 3. From -x with reach 1.2 the centre is
        // 14.4 - 6.6 = 7.8, so the ground runs from 4.8 to 10.8, which is 1.2 past the edge at
        // 9.6. The eroded cases reach 2.7 and lose 1.5 to the radius, which leaves the same 1.2 m
        // strip.
        const glm::vec2 centre = middle + c.side * (4.8f - c.reach + 3.0f);
        s.Ground(centre.x, centre.y, 6, 6);
        s.surface.BuildNavMesh();
        ASSERT_TRUE(s.surface.lastBuild().succeeded);
        // The tile the square comes from and the one it reaches into; on the other axis it spans
        // 11.4 to 17.4 and stays within one tile.
        EXPECT_EQ(s.surface.lastBuild().tileCount, 2);
        // For -x this is 14.4 - 4.2 = 10.2, the middle of the walkable strip from 9.6 to 10.8.
        const glm::vec2 probe = middle + c.side * (4.8f - c.probe);
        glm::vec3 hit;
        ASSERT_TRUE(s.surface.SamplePosition({probe.x, 0, probe.y}, 0.1f, hit));
        EXPECT_NEAR(hit.x, probe.x, 0.05f);
        EXPECT_NEAR(hit.z, probe.y, 0.05f);
    }
}

// The nearest surface point: straight below when the ground there is within
// climbing height, else whatever lies nearest, though ground is right below.
TEST(NavMeshSurface, SamplePositionFindsTheNearestPointAnAgentCouldStandOn) {
    NavigationScene s;
    // With no erosion the walkable surface runs out to the ground's edges, which the expected
    // points rely on.
    s.surface.agentRadius = 0;
    s.Ground(-6, 0, 12, 8);      // x from -12 to 0, top at 0
    s.Ground(2, 0, 4, 8, 1.0f);  // x from 0 to 4, top at 1: a step too high to climb
    s.surface.BuildNavMesh();
    ASSERT_TRUE(s.surface.lastBuild().succeeded);
    struct Case {
        const char* name;
        glm::vec3 at;
        float reach;
        bool found;
        glm::vec3 expected;  // within `tolerance`
        // Wider, at 0.35, where the answer lies at an edge: that is a little over one 0.3 m cell,
        // the step in which edges are resolved.
        float tolerance;
    };
    const Case cases[] = {
        {"a little above the ground", {-5, 0.3f, 1}, 1, true, {-5, 0, 1}, 0.05f},
        {"a little below it", {-5, -0.3f, 1}, 1, true, {-5, 0, 1}, 0.05f},
        {"on a tile edge", {-9.6f, 0.2f, 0.5f}, 1, true, {-9.6f, 0, 0.5f}, 0.05f},
        {"high over the low ground, beside the step", {-0.05f, 1.3f, 0}, 1, true, {0.45f, 1, 0}, 0.35f},
        {"off the ground's end", {-12.5f, 0, 1}, 1, true, {-12, 0, 1}, 0.35f},
        {"too far off it", {-14, 0, 1}, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 hit(0.0f);
        ASSERT_EQ(s.surface.SamplePosition(c.at, c.reach, hit), c.found);
        // A miss has only placeholder values to compare with, and its tolerance of 0 could never
        // be met.
        if (c.found) {
            EXPECT_LT(glm::distance(hit, c.expected), c.tolerance) << hit.x << ", " << hit.y << ", " << hit.z;
        }
    }
}

TEST(NavMeshSurface, FailedBuildWarnsAndKeepsThePreviousSurface) {
    struct Case {
        const char* name;
        std::function<void(NavigationScene&, rt::NavMeshSource& ground)> breakIt;
        // Text the warning must contain, enough to tell one cause of failure from another.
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
             // At 9.6 m a tile this is over 520 tiles a side, some 270,000 in all.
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
        // Counted before the break, so the check below asks for exactly one more warning from the
        // failing build.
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

    // With no earlier success there is nothing to keep, so the warning ends differently and the
    // surface stays without a mesh.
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
        // This ground covers x from 25 to 35 and the first from -5 to 5, so a sample reaching 0.5
        // m can only find the ground it is aimed at.
        s.Ground(30, 0, 10, 10, 0.0f, &elsewhere);
        s.surface.collectAll = collectAll;
        s.surface.BuildNavMesh();
        glm::vec3 hit;
        EXPECT_TRUE(s.surface.SamplePosition({0, 0, 0}, 0.5f, hit));
        EXPECT_EQ(s.surface.SamplePosition({30, 0, 0}, 0.5f, hit), collectAll);
    }
}

TEST(NavMeshSurface, SceneFilesNameTheNavigationComponentsAndTheirFields) {
    // Declared before the world, so the folder is destroyed after it.
    hm_test::TempFolder content;
    std::filesystem::create_directories(content.path() / "scenes");
    // The stream is a temporary: it closes at the end of this statement, so the whole file is on
    // disk before the scene is loaded.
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
    // Set before any frame has run and without a BuildNavMesh() call; the surface is built as the
    // world starts running.
    agent->SetDestination({5, 0, 0});
    float closest = 1e9f;
    // The first two frames run whether or not there is a path, to give the agent time to get one.
    // After that the loop ends when the path does, or at 240 frames if it never does.
    for (int frame = 0; frame < 240 && (frame < 2 || agent->hasPath()); ++frame) {
        tw.Frames(1);
        const glm::vec3 p = agent->transform().position();
        // Horizontal distance to the pillar's axis, which stands at the origin. A straight walk
        // would bring it close to 0.
        closest = std::min(closest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    // Allows the 0.1 stopping distance from the scene file plus a small margin.
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5, 0, 0)), 0.15f);
    // Full clearance would be 1.5 + 0.4 = 1.9; asking for 1.7 leaves 0.2 of slack, yet a carve
    // without the agent radius would let the agent come nearer than that.
    EXPECT_GT(closest, 1.5f + 0.2f) << "the pillar (radius 1.5) is carved out with the agent radius";
}

}  // namespace
