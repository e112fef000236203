// The build at start runs on a worker thread; nothing that reads the surface
// may tell it from a build made on the spot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/platform/log.hpp"
#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

using hm_test::NavigationScene;

// Ground with a wall, a pillar and a crate; the same in every scene.
struct Arena {
    NavigationScene s;
    rt::NavMeshSource* wall = nullptr;
    rt::NavMeshSource* crate = nullptr;

    explicit Arena(bool buildOnStart) {
        s.surface.buildOnStart = buildOnStart;
        s.Ground(0, 0, 24, 24);
        wall = &s.Obstacle(-3, 0, 1, 8);
        rt::NavMeshSource& pillar = s.Obstacle(5, 5, 2, 2);
        pillar.shape = rt::NavMeshSourceShape::Cylinder;
        crate = &s.Obstacle(6, -6, 2, 2);
    }
};

void ExpectSameSurface(rt::NavMeshSurface& a, rt::NavMeshSurface& b) {
    const rt::NavMeshBuildReport& ra = a.lastBuild();
    const rt::NavMeshBuildReport& rb = b.lastBuild();
    EXPECT_EQ(ra.succeeded, rb.succeeded);
    EXPECT_EQ(ra.tilesRasterized, rb.tilesRasterized);
    EXPECT_EQ(ra.tilesRebuilt, rb.tilesRebuilt);
    EXPECT_EQ(ra.tilesReplaced, rb.tilesReplaced);
    EXPECT_EQ(ra.tileCount, rb.tileCount);
    EXPECT_EQ(ra.polygonCount, rb.polygonCount);
    int differences = 0;
    for (float x = -14; x <= 14; x += 0.9f) {
        for (float z = -14; z <= 14; z += 0.9f) {
            glm::vec3 pa(0.0f), pb(0.0f);
            const bool onA = a.SamplePosition({x, 0, z}, 0.3f, pa);
            const bool onB = b.SamplePosition({x, 0, z}, 0.3f, pb);
            if (onA != onB || pa != pb) ++differences;
        }
    }
    EXPECT_EQ(differences, 0) << "nearest points on the surface";
    const glm::vec3 ends[] = {{-10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {10, 0, -10}};
    for (const glm::vec3& from : ends) {
        for (const glm::vec3& to : ends) {
            std::vector<glm::vec3> ca, cb;
            EXPECT_EQ(a.CalculatePath(from, to, ca), b.CalculatePath(from, to, cb));
            EXPECT_EQ(ca, cb);
        }
    }
}

// Each first read comes in the frame right after start, before the worker
// can be relied on to be done; later builds start from what it kept.
TEST(NavMeshSurfaceBackgroundBuild, FirstReadsAndLaterBuildsMatchABuildMadeAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Arena&)> firstRead;
    };
    const Case cases[] = {
        {"the build report", [](Arena& a) { EXPECT_TRUE(a.s.surface.lastBuild().succeeded); }},
        {"a nearest point",
         [](Arena& a) {
             glm::vec3 hit;
             EXPECT_TRUE(a.s.surface.SamplePosition({0, 0, 0}, 0.5f, hit));
         }},
        {"a rebuild request", [](Arena& a) { a.s.surface.BuildNavMesh(); }},
        {"a rebuild from scratch", [](Arena& a) { a.s.surface.BuildNavMeshFromScratch(); }},
        {"a moved obstacle's rebuild",
         [](Arena& a) {
             a.wall->transform().SetPosition({-1, 1, 2});
             a.s.surface.BuildNavMesh();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena background(true), atOnce(false);
        atOnce.s.surface.BuildNavMesh();
        background.s.tw.Frames(1);
        atOnce.s.tw.Frames(1);
        c.firstRead(background);
        c.firstRead(atOnce);
        ExpectSameSurface(background.s.surface, atOnce.s.surface);

        for (Arena* a : {&background, &atOnce}) {
            a->crate->transform().SetPosition({-8, 1, 7});
            a->s.surface.BuildNavMesh();
        }
        ExpectSameSurface(background.s.surface, atOnce.s.surface);
    }
}

// Agents join in the very frame the build starts; they must walk the same.
TEST(NavMeshSurfaceBackgroundBuild, AgentsWalkAsOnASurfaceBuiltAtOnce) {
    Arena background(true), atOnce(false);
    atOnce.s.surface.BuildNavMesh();
    std::vector<rt::NavMeshAgent*> agents;
    for (Arena* a : {&background, &atOnce}) {
        rt::NavMeshAgent& agent = a->s.Agent({-8, 0, 0});
        agent.SetDestination({8, 0, 0});
        agents.push_back(&agent);
    }
    for (int frame = 0; frame < 120; ++frame) {
        background.s.tw.Frames(1);
        atOnce.s.tw.Frames(1);
        ASSERT_EQ(agents[0]->transform().position(), agents[1]->transform().position()) << "frame " << frame;
    }
    EXPECT_TRUE(agents[0]->isOnNavMesh());
    EXPECT_GT(glm::distance(agents[0]->transform().position(), glm::vec3(-8, 0, 0)), 3.0f) << "it walked";
}

// A large ground keeps the worker busy while the surface or its world goes.
TEST(NavMeshSurfaceBackgroundBuild, SurfacesAndWorldsMayGoWhileTheirBuildRuns) {
    struct Case {
        const char* name;
        std::function<void(NavigationScene&)> end;
    };
    const Case cases[] = {
        {"its object destroyed", [](NavigationScene& s) { s.tw->Destroy(s.arena); }},
        {"the surface destroyed", [](NavigationScene& s) { s.tw->Destroy(s.surface); }},
        {"the surface disabled", [](NavigationScene& s) { s.surface.SetEnabled(false); }},
        {"the world torn down", [](NavigationScene& s) { s.tw.world.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene s;
        s.Ground(0, 0, 120, 120);
        s.Obstacle(0, 0, 4, 4);
        s.Agent({10, 0, 10}).SetDestination({-10, 0, -10});
        s.tw.Frames(1);
        c.end(s);
        if (s.tw.world) s.tw.Frames(2);
    }
}

// A build that fails on the worker warns as one made at start would: once,
// naming the object as it was then, even if nothing reads the surface before it goes.
TEST(NavMeshSurfaceBackgroundBuild, AFailedBuildWarnsAsItWouldHaveAtStart) {
    for (bool destroyedUnread : {false, true}) {
        SCOPED_TRACE(destroyedUnread ? "destroyed unread" : "read");
        NavigationScene s;
        s.Obstacle(0, 0, 1, 8);  // and no ground
        s.tw.Frames(1);
        s.arena.SetName("Renamed");
        if (destroyedUnread) {
            s.tw->Destroy(s.arena);
            s.tw.Frames(1);
        } else {
            EXPECT_FALSE(s.surface.lastBuild().succeeded);
            EXPECT_FALSE(s.surface.hasNavMesh());
        }
        EXPECT_EQ(
            s.tw->log().CountContaining(
                rt::LogLevel::Warning,
                "NavMeshSurface \"Arena\" not built: no walkable geometry to build from; no surface yet"),
            1u);
        EXPECT_EQ(s.tw->log().CountContaining(rt::LogLevel::Warning, "Renamed"), 0u);
    }
}

// A tile that fails while others are built beside it: the first failing tile
// in order is the one named, with the counts of the tiles built before it.
TEST(NavMeshSurfaceBackgroundBuild, ATileThatFailsIsReportedAsInABuildMadeAtOnce) {
    auto warning = [](NavigationScene& s) {
        for (const rt::LogLine& line : s.tw->log().Lines())
            if (line.text.find("not built") != std::string::npos) return line.text;
        return std::string();
    };
    NavigationScene background, atOnce;
    atOnce.surface.buildOnStart = false;
    for (NavigationScene* s : {&background, &atOnce}) {
        s->Ground(0, 0, 60, 60);
        // Too tall for the voxels' heights at this cellHeight, in every tile it reaches.
        s->Box("Tower", {10, 1000, 10}, {25, 2000, 25}, rt::NavMeshSourceKind::Walkable, &s->arena);
    }
    atOnce.surface.BuildNavMesh();
    background.tw.Frames(1);
    const rt::NavMeshBuildReport& a = background.surface.lastBuild();
    const rt::NavMeshBuildReport& b = atOnce.surface.lastBuild();
    EXPECT_FALSE(a.succeeded);
    EXPECT_EQ(a.tilesRasterized, b.tilesRasterized);
    EXPECT_EQ(a.tilesRebuilt, b.tilesRebuilt);
    EXPECT_GT(b.tilesRasterized, 0) << "tiles before the first failing one were built";
    EXPECT_NE(warning(atOnce).find("spans too many cells"), std::string::npos) << warning(atOnce);
    EXPECT_EQ(warning(background), warning(atOnce));
}

}  // namespace
