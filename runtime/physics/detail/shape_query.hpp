#pragma once
// Exact point, sphere-sweep and ray queries against the four collider shapes,
// in plain glm. Swept bodies and raycasts use these rather than Bullet's casts:
// they treat every shape alike and are exact for our primitives (no collision
// margins).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/physics/collider.hpp"

namespace rt::detail {

// A collider's shape with its object's scale applied.
struct ShapeDims {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule, cylinder
    float halfHeight = 0.5f;      // capsule: half the segment between cap centres; cylinder: half the height
    int axis = 1;                 // capsule axis
    bool operator==(const ShapeDims&) const = default;
};

ShapeDims ScaleGeometry(const ColliderGeometry& geometry, const glm::vec3& scale);

// A shape standing in the world: its centre and rotation.
struct PlacedShape {
    ShapeDims dims;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

struct SurfacePoint {
    float distance;    // from the query point to the surface; negative inside
    glm::vec3 point;   // nearest point on the surface
    glm::vec3 normal;  // outward unit normal there
};
SurfacePoint ClosestSurfacePoint(const PlacedShape& shape, const glm::vec3& p);

struct SweepHit {
    float fraction = 0;      // of the motion, at first touch
    glm::vec3 point{0.0f};   // on the shape's surface
    glm::vec3 normal{0.0f};  // from the shape towards the sphere's centre
    bool startsInside = false;
};

// Distance within which a sphere counts as touching a surface.
inline constexpr float kTouchTolerance = 1e-4f;

// A sphere of `radius` (0 for a ray) moving from `from` by `motion` against a
// still shape. At the start, a penetration counts as a hit at fraction 0;
// a mere touch counts only when the motion goes into the shape.
bool SweepSphere(const PlacedShape& shape, const glm::vec3& from, const glm::vec3& motion, float radius,
                 SweepHit& hit);

// Radius of a sphere around the shape's centre that holds all of it.
float BoundingRadius(const ShapeDims& dims);

// Axis-aligned bounds of the shape.
void ShapeBounds(const PlacedShape& shape, glm::vec3& lo, glm::vec3& hi);

}  // namespace rt::detail
