/*
 * Checks that the world geometry of a navigation source is up to date after a change to the source
 * or to the transforms above it. Each table row gets its own world, asks for the geometry once so
 * that a stale result could show, applies one change and asks again. The second answer is compared
 * by bounds, vertex count and walkable or obstacle form.
 */
#include "runtime/navigation/nav_mesh_source.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/transform.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Compares with a tolerance because turned transforms bring rounding errors.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The geometry is asked for again after each change, the way a surface asks
// every frame: whatever changed, it must describe the source as it is now.
TEST(NavMeshSource, GeometryFollowsEveryChangeSinceItWasLastAskedFor) {
    struct Case {
        const char* name;
        std::function<void(rt::GameObject& parent, rt::GameObject& other, rt::NavMeshSource&)> change;
        // World bounds after the change. Unchanged, the size {2, 1, 4} around {1, 0.5, 2} spans
        // {0, 0, 0} to {2, 1, 4}. Turning the parent 90 degrees about y maps x to -z and z to x,
        // hence {0, 0, -2} to {4, 1, 0}.
        glm::vec3 min, max;
        size_t vertices;
        bool walkable;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&) {}, {0, 0, 0}, {2, 1, 4}, 8, true},
        {"own move", [](auto&, auto&, rt::NavMeshSource& s) { s.transform().SetLocalPosition({2, 0.5f, 2}); },
         {1, 0, 0}, {3, 1, 4}, 8, true},
        {"parent moved", [](rt::GameObject& p, auto&, auto&) { p.transform().SetPosition({0, 3, 0}); },
         {0, 3, 0}, {2, 4, 4}, 8, true},
        {"parent turned",
         [](rt::GameObject& p, auto&, auto&) { p.transform().SetEulerAngles({0, 90, 0}); },
         {0, 0, -2}, {4, 1, 0}, 8, true},
        {"parent scaled", [](rt::GameObject& p, auto&, auto&) { p.transform().SetLocalScale(glm::vec3(2)); },
         {0, 0, 0}, {4, 2, 8}, 8, true},
        {"moved to another parent",
         [](auto&, rt::GameObject& other, rt::NavMeshSource& s) {
             // With false the local position is kept, so the box moves along to x 10 to 12 instead
             // of staying where it was.
             s.transform().SetParent(&other.transform(), false);
         },
         {10, 0, 0}, {12, 1, 4}, 8, true},
        {"size",
         [](auto&, auto&, rt::NavMeshSource& s) { s.size = {4, 1, 4}; }, {-1, 0, 0}, {3, 1, 4}, 8, true},
        {"centre", [](auto&, auto&, rt::NavMeshSource& s) { s.center = {0, 1, 0}; }, {0, 1, 0}, {2, 2, 4}, 8,
         true},
        {"kind",
         [](auto&, auto&, rt::NavMeshSource& s) { s.kind = rt::NavMeshSourceKind::Obstacle; }, {0, 0, 0},
         {2, 1, 4}, 8, false},
        {"shape", [](auto&, auto&, rt::NavMeshSource& s) { s.shape = rt::NavMeshSourceShape::Cylinder; },
         {0, 0, 0}, {2, 1, 4}, 32, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the case in failures raised inside ExpectNear, whose own lines are the same for
        // all cases.
        SCOPED_TRACE(c.name);
        hm_test::TestWorld tw;
        rt::GameObject& parent = tw->CreateObject("Parent");
        rt::GameObject& other = tw->CreateObject("Other");
        other.transform().SetPosition({10, 0, 0});
        rt::GameObject& object = tw->CreateObject("Source", &parent.transform());
        object.transform().SetLocalPosition({1, 0.5f, 2});
        auto& source = *object.AddComponent<rt::NavMeshSource>();
        source.size = {2, 1, 4};
        // Both calls fill the same g and scratch, so the second must replace the earlier contents:
        // a box left in place would give 16 vertices, not 8.
        rt::NavMeshSourceGeometry g;
        std::vector<glm::vec2> scratch;
        source.WorldGeometry(g, scratch);
        ASSERT_EQ(g.vertices.size(), 8u);

        c.change(parent, other, source);
        source.WorldGeometry(g, scratch);
        ExpectNear(g.boundsMin, c.min);
        ExpectNear(g.boundsMax, c.max);
        EXPECT_EQ(g.vertices.size(), c.vertices);
        EXPECT_EQ(g.kind == rt::NavMeshSourceKind::Walkable, c.walkable);
        // Walkable sources are described by triangles and obstacles by a footprint, with the other
        // one left empty.
        EXPECT_EQ(g.triangles.empty(), !c.walkable);
        EXPECT_EQ(g.footprint.empty(), c.walkable);
        EXPECT_EQ(g, source.WorldGeometry()) << "the same however it is asked for";
    }
}

}  // namespace
