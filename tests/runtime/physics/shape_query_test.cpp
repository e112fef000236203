/*
 * Tests the sphere sweep and the scaling of collider geometry directly, without a world or a
 * physics step. The sweep cases put a shape at the origin, move a sphere along a given
 * displacement and compare the hit's fraction, point and normal with plain geometry. Further tests
 * fix what counts as a hit when the sphere already touches or overlaps at the start, and how a
 * scale changes capsule and box dimensions.
 */
#include "runtime/physics/detail/shape_query.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/transform.hpp"

namespace {

using rt::ColliderShape;
using rt::detail::PlacedShape;
using rt::detail::ShapeDims;
using rt::detail::SweepHit;

// Fills all fields whatever the shape, so a table row gives just the ones that matter to it. The
// default axis 1 is y.
ShapeDims Dims(ColliderShape shape, glm::vec3 half = glm::vec3(0.5f), float radius = 0.5f,
               float halfHeight = 0.5f, int axis = 1) {
    ShapeDims d;
    d.shape = shape;
    d.halfExtents = half;
    d.radius = radius;
    d.halfHeight = halfHeight;
    d.axis = axis;
    return d;
}

// A sphere of radius 0.1 shot along +x from x = -5 at each shape standing at
// the origin; where it first touches follows from the geometry.
TEST(ShapeQuery, SphereSweepsTouchEachShapeWhereTheGeometrySays) {
    struct Case {
        const char* name;
        ShapeDims dims;
        glm::vec3 eulerDegrees;
        float offsetY;  // of the shot's line
        bool hits;
        // Not looked at when the row expects a miss.
        float contactX;  // sphere centre at first touch
        // A zero vector means the direction is not compared, only its length.
        glm::vec3 normal;
    };
    const float r = 0.1f;
    // Contacts come from growing the shape by the sphere's radius. The box grown to 0.6 lets 0.61
    // pass; at 0.59 the centre runs 0.09 above the edge, so contact is sqrt(0.01 - 0.0081) =
    // 0.0436 before the face, at x = -0.5436. Two spheres touch at centre distance 0.6: off-centre
    // by 0.3 gives -sqrt(0.27) = -0.5196. The upright capsule's cap is centred at y = 0.5, so a
    // line at 0.9 is 0.4 off and touches at -sqrt(0.2) = -0.4472.
    const Case cases[] = {
        {"box face", Dims(ColliderShape::Box), {}, 0.2f, true, -0.5f - r, {-1, 0, 0}},
        {"box grazed past its edge", Dims(ColliderShape::Box), {}, 0.61f, false, 0, {}},
        {"box just caught by its edge",
         Dims(ColliderShape::Box),
         {},
         0.59f,
         true,
         -0.5f - std::sqrt(r * r - 0.09f * 0.09f),
         {}},
        {"box turned 45 degrees: its edge",
         Dims(ColliderShape::Box),
         {0, 45, 0},
         0.0f,
         true,
         -std::sqrt(0.5f) - r,
         {-1, 0, 0}},
        {"sphere", Dims(ColliderShape::Sphere), {}, 0.0f, true, -0.5f - r, {-1, 0, 0}},
        {"sphere off-centre", Dims(ColliderShape::Sphere), {}, 0.3f, true, -std::sqrt(0.36f - 0.09f), {}},
        {"capsule along x: its cap",
         Dims(ColliderShape::Capsule, {}, 0.5f, 0.5f, 0),
         {},
         0.0f,
         true,
         -1.0f - r,
         {-1, 0, 0}},
        {"capsule along y: its side",
         Dims(ColliderShape::Capsule, {}, 0.5f, 0.5f, 1),
         {},
         0.4f,
         true,
         -0.5f - r,
         {-1, 0, 0}},
        {"capsule along y: its cap",
         Dims(ColliderShape::Capsule, {}, 0.5f, 0.5f, 1),
         {},
         0.9f,
         true,
         -std::sqrt(0.36f - 0.16f),
         {}},
        {"cylinder side",
         Dims(ColliderShape::Cylinder, {}, 0.5f, 0.5f),
         {},
         0.3f,
         true,
         -0.5f - r,
         {-1, 0, 0}},
        {"cylinder missed above its top",
         Dims(ColliderShape::Cylinder, {}, 0.5f, 0.5f),
         {},
         0.65f,
         false,
         0,
         {}},
        {"cylinder on its side: round face",
         Dims(ColliderShape::Cylinder, {}, 0.5f, 1.0f),
         {0, 0, 90},
         0.0f,
         true,
         -1.0f - r,
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedShape shape{c.dims, glm::vec3(0.0f), rt::QuatFromEuler(c.eulerDegrees)};
        const glm::vec3 from(-5, c.offsetY, 0);
        SweepHit hit;
        // The third argument is the whole displacement, so the fraction runs from 0 to 1 over 10
        // units. A contact at x = -0.6 is the fraction 0.44.
        const bool hits = rt::detail::SweepSphere(shape, from, {10, 0, 0}, r, hit);
        // ASSERT leaves the whole test on a mismatch, so later rows do not run; the hit is read
        // only where one was expected.
        ASSERT_EQ(hits, c.hits);
        if (!hits) continue;
        EXPECT_NEAR(from.x + 10 * hit.fraction, c.contactX, 2e-4f);
        EXPECT_FALSE(hit.startsInside);
        // The touch point lies on the surface, one radius from the sphere's centre.
        const glm::vec3 centre = from + glm::vec3(10, 0, 0) * hit.fraction;
        EXPECT_NEAR(glm::length(centre - hit.point), r, 2e-4f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
        if (c.normal != glm::vec3(0.0f)) {
            EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f);
        }
    }
}

TEST(ShapeQuery, AtTheStartOnlyPenetrationOrMovingInCounts) {
    // The face towards +x is at 0.5, so a sphere of radius 0.1 just touches it with its centre at
    // 0.6.
    PlacedShape box{Dims(ColliderShape::Box), glm::vec3(0.0f), glm::quat(1, 0, 0, 0)};
    SweepHit hit;
    // Overlapping: a hit at once, whichever way it goes.
    ASSERT_TRUE(rt::detail::SweepSphere(box, {0.55f, 0, 0}, {1, 0, 0}, 0.1f, hit));
    // At 0.55 the sphere reaches 0.05 into the box, which counts even though the sweep leads out
    // of it.
    EXPECT_TRUE(hit.startsInside);
    EXPECT_EQ(hit.fraction, 0.0f);
    // Resting on the face: moving away is free, moving in is a hit at once.
    EXPECT_FALSE(rt::detail::SweepSphere(box, {0.6f, 0, 0}, {1, 0, 0}, 0.1f, hit));
    EXPECT_FALSE(rt::detail::SweepSphere(box, {0.6f, 0, 0}, {0, 1, 0}, 0.1f, hit)) << "sliding along";
    ASSERT_TRUE(rt::detail::SweepSphere(box, {0.6f, 0, 0}, {-1, 0, 0}, 0.1f, hit));
    EXPECT_EQ(hit.fraction, 0.0f);
    // The fraction is 0 here too, so startsInside is what tells touching from overlapping.
    EXPECT_FALSE(hit.startsInside);
    // Short of the surface: no hit.
    EXPECT_FALSE(rt::detail::SweepSphere(box, {2, 0, 0}, {-1, 0, 0}, 0.1f, hit));
}

TEST(ShapeQuery, ScaleGrowsShapesTheWayAnObjectsScaleDoes) {
    rt::ColliderGeometry capsule;
    capsule.shape = ColliderShape::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.direction = 2;
    // Direction 2 makes z the length and x and y the cross axes. The radius is 0.5 * max(3, 1) =
    // 1.5. Half the height, 1, becomes 2 under z scale 2, and taking off the cap leaves 0.5 for
    // the straight part.
    const ShapeDims d = rt::detail::ScaleGeometry(capsule, {3, 1, 2});
    EXPECT_FLOAT_EQ(d.radius, 1.5f) << "the radius follows the larger of the two cross axes";
    EXPECT_FLOAT_EQ(d.halfHeight, 2.0f - 1.5f) << "the length follows its own axis, caps included";

    rt::ColliderGeometry box;
    box.size = {1, 2, 3};
    // The sign of a mirrored axis is dropped, as half extents must not be negative: halves 0.5, 1
    // and 1.5 times 2, 1 and 0.5 give 1, 1 and 0.75.
    EXPECT_EQ(rt::detail::ScaleGeometry(box, {2, -1, 0.5f}).halfExtents, glm::vec3(1, 1, 0.75f));
}

}  // namespace
