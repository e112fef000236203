/*
 * Checks ShapesOverlap against gaps worked out by hand for spheres, boxes and cylinders. A shape
 * is a core plus a rounding margin, and the expected gap is the distance between the two cores
 * less both margins, negative when the shapes overlap. The helpers build shapes from full sizes,
 * one table lists the pairs, and a loop asks about each pair in both argument orders. Pairs
 * without an expected gap must come back as Open, meaning that the function declines to decide.
 */
#include "runtime/physics/detail/trigger_overlap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace {

using rt::detail::MarginShape;
using rt::detail::Overlap;
using rt::detail::ShapesOverlap;
using Core = MarginShape::Core;

constexpr float kMargin = 0.04f;  // Bullet's, on boxes and cylinders of our sizes

// The axis must have unit length, as glm::angleAxis does not normalise it; the angle is given in
// degrees and converted here.
MarginShape Turned(MarginShape s, const glm::vec3& at, const glm::vec3& axis, float degrees) {
    s.position = at;
    s.basis = glm::mat3_cast(glm::angleAxis(glm::radians(degrees), axis));
    return s;
}

// A sphere is a single point whose margin is the whole radius, so nothing is carved out of it and
// the turn of zero degrees merely fills in an identity basis.
MarginShape Sphere(float radius, const glm::vec3& at) {
    return Turned({Core::Point, glm::vec3(0.0f), radius}, at, {0, 1, 0}, 0);
}
// Full sizes, as a collider gives them: Bullet carves the margin out of them.
MarginShape Cylinder(float radius, float halfHeight, const glm::vec3& at, const glm::vec3& axis = {0, 1, 0},
                     float degrees = 0) {
    // A platform of radius 1.5 and half height 0.5 gets a core of 1.46 by 0.46, the figures that
    // return in the expected gaps below.
    return Turned({Core::Cylinder, {radius - kMargin, halfHeight - kMargin, 0}, kMargin}, at, axis, degrees);
}
// Takes half extents, not full ones. The obstacle's (1.25, 0.75, 0.3) becomes a core of (1.21,
// 0.71, 0.26).
MarginShape Box(const glm::vec3& half, const glm::vec3& at, const glm::vec3& axis = {0, 1, 0},
                float degrees = 0) {
    return Turned({Core::Box, half - glm::vec3(kMargin), kMargin}, at, axis, degrees);
}

// The game's shapes: the platforms' cylinder (radius 1.5, height 1), the enemy
// detector's sphere (radius 9), the squad's box and an obstacle's. Expected
// gaps are worked out by hand from the cores and margins; edges and corners
// are rounded by the margins, so there the gap is wider than sharp shapes'.
TEST(TriggerOverlap, GapsOfSpheresBoxesAndCylindersWithTheirMargins) {
    const glm::vec3 y(0, 1, 0), x(1, 0, 0), origin(0.0f);
    const glm::vec3 squad(1.25f, 1, 1.25f), obstacle(1.25f, 0.75f, 0.3f);
    // Turning about y by a positive angle carries +x towards -z, hence the minus sign. Balls
    // placed at multiples of this direction lie straight off the turned obstacle's end: at 1.6 the
    // gap is 1.6 - 1.21 - 0.54 = -0.15.
    const glm::vec3 along30(std::cos(glm::radians(30.0f)), 0,
                            -std::sin(glm::radians(30.0f)));  // obstacle's x
    struct Case {
        const char* name;
        MarginShape a, b;
        std::optional<float> gap;  // none: left open
    };
    // Side by side: 10.7 - 1.46 - 9.04 = 0.2. Past a rim both offsets count: 8.1 - 1.46 = 6.64
    // across and 6.8 - 0.46 = 6.34 up, so the cores are hypot(6.64, 6.34) apart. Once the cores
    // themselves meet, their distance is zero and the gap stays at minus the two margins, such as
    // -9.04 or -0.08. Gaps of 0.07 either way must be decided while 0.05 either way is left open,
    // so changing the width of the near-touch band can move these rows from one kind to the other.
    const Case cases[] = {
        {"detector past a platform's side", Sphere(9, origin), Cylinder(1.5f, 0.5f, {10.7f, 0, 0}), 0.2f},
        {"detector short of a platform's side", Sphere(9, origin), Cylinder(1.5f, 0.5f, {10.3f, 0, 0}),
         -0.2f},
        {"detector past a platform's rounded rim", Sphere(9, origin), Cylinder(1.5f, 0.5f, {8.1f, 6.8f, 0}),
         std::hypot(6.64f, 6.34f) - 9.04f},
        {"detector's centre in a platform", Sphere(9, origin), Cylinder(1.5f, 0.5f, {0.2f, 0.1f, 0}), -9.04f},
        {"ball beyond the end of a platform lying on its side", Sphere(0.5f, {0, 0, 1.2f}),
         Cylinder(1.5f, 0.5f, origin, x, 90), 0.2f},
        {"platforms side by side", Cylinder(1.5f, 0.5f, origin), Cylinder(1.5f, 0.5f, {3.2f, 0.3f, 0}), 0.2f},
        {"platforms overlapping", Cylinder(1.5f, 0.5f, origin), Cylinder(1.5f, 0.5f, {2.7f, 0, 0.4f}),
         -0.08f},
        {"platforms stacked", Cylinder(1.5f, 0.5f, origin), Cylinder(1.5f, 0.5f, {0.5f, 1.15f, 0}), 0.15f},
        {"platforms rim to rim", Cylinder(1.5f, 0.5f, origin), Cylinder(1.5f, 0.5f, {3.1f, 1.1f, 0}, y, 40),
         std::hypot(0.18f, 0.18f) - 0.08f},
        {"platforms clear of the near-touch band", Cylinder(1.5f, 0.5f, origin),
         Cylinder(1.5f, 0.5f, {3.07f, 0, 0}), 0.07f},
        {"platforms overlapping past the band", Cylinder(1.5f, 0.5f, origin),
         Cylinder(1.5f, 0.5f, {2.93f, 0, 0}), -0.07f},
        {"platforms all but touching", Cylinder(1.5f, 0.5f, origin), Cylinder(1.5f, 0.5f, {3.05f, 0, 0}), {}},
        {"platforms barely overlapping",
         Cylinder(1.5f, 0.5f, origin),
         Cylinder(1.5f, 0.5f, {2.95f, 0, 0}),
         {}},
        {"squad box turned beside a platform", Box(squad, origin, y, 90),
         Cylinder(1.5f, 0.5f, {2.9f, 0.2f, 0}), 0.15f},
        {"obstacle turned, a platform off its corner", Box(obstacle, origin, y, 90),
         Cylinder(1.5f, 0.5f, {2.0f, 0.2f, 2.3f}), std::hypot(1.09f, 1.74f) - 1.46f - 0.08f},
        {"obstacle over a platform", Box(obstacle, {0, 2, 0}), Cylinder(1.5f, 0.5f, {0, 0.5f, 0}), 0.25f},
        {"ball in a turned obstacle's end", Sphere(0.5f, along30 * 1.6f + y * 0.2f),
         Box(obstacle, origin, y, 30), -0.15f},
        {"ball off a turned obstacle's end", Sphere(0.5f, along30 * 2.0f + y * 0.2f),
         Box(obstacle, origin, y, 30), 0.25f},
        {"ball on a rounded corner", Sphere(0.5f, {1.41f, 0.91f, 0.46f}), Box(obstacle, origin),
         std::sqrt(3.0f) * 0.2f - 0.54f},
        {"ball off a rounded corner, past the band", Sphere(0.5f, {1.56f, 1.06f, 0.61f}),
         Box(obstacle, origin), std::sqrt(3.0f) * 0.35f - 0.54f},
        {"ball off a rounded corner, in the band",
         Sphere(0.5f, {1.54f, 1.04f, 0.59f}),
         Box(obstacle, origin),
         {}},
        {"detector around the squad box", Sphere(9, origin), Box(squad, {0, 0.5f, 0}), -9.04f},
        {"a leaning platform", Cylinder(1.5f, 0.5f, origin, x, 20), Cylinder(1.5f, 0.5f, {2.5f, 0, 0}), {}},
        {"a tilted box", Box(obstacle, origin, x, 10), Cylinder(1.5f, 0.5f, {2.5f, 0, 0}), {}},
        {"box and box", Box(obstacle, origin), Box(squad, {1, 0, 0}), {}},
        {"sphere and sphere", Sphere(0.5f, origin), Sphere(0.5f, {2, 0, 0}), {}},
        {"another shape", MarginShape{}, Cylinder(1.5f, 0.5f, {1, 0, 0}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer and the gap must not depend on which shape comes first, so a pair handled in
        // one order only would fail here.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(swapped ? "b first" : "a first");
            // Starts far from any expected gap, so a decided answer that forgets to write the gap
            // fails the comparison below.
            float gap = 1e9f;
            const Overlap overlap = swapped ? ShapesOverlap(c.b, c.a, gap) : ShapesOverlap(c.a, c.b, gap);
            // For an open pair only the verdict is checked; the gap carries no promise then.
            if (!c.gap) {
                EXPECT_EQ(overlap, Overlap::Open);
                continue;
            }
            // Stops here on an undecided answer, because the gap compared below has meaning only
            // with a Yes or a No.
            ASSERT_NE(overlap, Overlap::Open);
            EXPECT_EQ(overlap, *c.gap < 0 ? Overlap::Yes : Overlap::No);
            EXPECT_NEAR(gap, *c.gap, 1e-4f);
        }
    }
}

}  // namespace
