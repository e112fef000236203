#pragma once
// Whether two shapes overlap, decided in closed form for the pairs that
// triggers meet all the time (a sphere against a box or a cylinder, upright
// cylinders and boxes against upright cylinders), so that such a pair skips
// Bullet's GJK and penetration search, which tell a trigger nothing beyond
// the sign. Pairs all but touching are left open: there
// Bullet's answer is not the exact one.
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace rt::detail {

// A shape as Bullet sees it: a core grown by a margin all round (a sphere is
// a point grown by its radius; a box or a cylinder has rounded edges).
struct MarginShape {
    enum class Core : uint8_t { Point, Box, Cylinder, Other };
    Core core = Core::Other;
    glm::vec3 half{0.0f};  // box: the core's half extents; cylinder: its radius (x) and half height (y)
    float margin = 0;
    glm::vec3 position{0.0f};
    glm::mat3 basis{1.0f};  // the shape's local axes in world space; a cylinder stands on its local y
};

enum class Overlap { No, Yes, Open };  // Open: not decided here

// `distance` gets the gap between the two surfaces (negative: overlapping)
// whenever the answer is not Open.
Overlap ShapesOverlap(const MarginShape& a, const MarginShape& b, float& distance);

}  // namespace rt::detail
