#include "runtime/physics/detail/trigger_overlap.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace rt::detail {

namespace {

using Core = MarginShape::Core;

// How far off vertical an axis may lean and still count as upright: well
// under what Bullet's own search resolves on our shape sizes.
constexpr float kUpright = 1e-6f;
// Closer than this to touching, Bullet's answer hangs on its search
// tolerance and on contact points it keeps from earlier steps (seen to be
// off by up to 0.033 from the exact gap); such pairs are left to Bullet.
constexpr float kNearTouch = 0.06f;

// A prism along world y: its local y axis is world y or its opposite.
bool Upright(const MarginShape& s) { return std::fabs(s.basis[1].x) + std::fabs(s.basis[1].z) <= kUpright; }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float Outside(float v, float half) { return std::max(0.0f, std::fabs(v) - half); }

// Where a point stands in a shape's frame.
glm::vec3 Local(const MarginShape& s, const glm::vec3& p) {
    return glm::transpose(s.basis) * (p - s.position);
}

Overlap FromCoreGap(float coreGap, float margins, float& distance) {
    distance = coreGap - margins;
    return distance < 0 ? Overlap::Yes : Overlap::No;
}

Overlap PointCylinder(const MarginShape& point, const MarginShape& cylinder, float& distance) {
    const glm::vec3 p = Local(cylinder, point.position);
    const float radial = std::max(0.0f, Length(p.x, p.z) - cylinder.half.x);
    return FromCoreGap(Length(radial, Outside(p.y, cylinder.half.y)), point.margin + cylinder.margin,
                       distance);
}

Overlap PointBox(const MarginShape& point, const MarginShape& box, float& distance) {
    const glm::vec3 p = Local(box, point.position);
    const glm::vec3 out(Outside(p.x, box.half.x), Outside(p.y, box.half.y), Outside(p.z, box.half.z));
    return FromCoreGap(glm::length(out), point.margin + box.margin, distance);
}

// Two prisms along y: the horizontal gap of their sections and the vertical
// gap of their spans add up like the sides of a right angle.
Overlap Cylinders(const MarginShape& a, const MarginShape& b, float& distance) {
    const glm::vec3 d = b.position - a.position;
    const float radial = std::max(0.0f, Length(d.x, d.z) - (a.half.x + b.half.x));
    return FromCoreGap(Length(radial, Outside(d.y, a.half.y + b.half.y)), a.margin + b.margin, distance);
}

Overlap BoxCylinder(const MarginShape& box, const MarginShape& cylinder, float& distance) {
    const glm::vec3 p = Local(box, cylinder.position);  // the box's local y is vertical
    const float radial =
        std::max(0.0f, Length(Outside(p.x, box.half.x), Outside(p.z, box.half.z)) - cylinder.half.x);
    return FromCoreGap(Length(radial, Outside(p.y, box.half.y + cylinder.half.y)),
                       box.margin + cylinder.margin, distance);
}

Overlap Ordered(const MarginShape& a, const MarginShape& b, float& distance) {
    if (a.core == Core::Point && b.core == Core::Box) return PointBox(a, b, distance);
    if (b.core != Core::Cylinder) return Overlap::Open;
    switch (a.core) {
        case Core::Point: return PointCylinder(a, b, distance);
        case Core::Cylinder: return Upright(a) && Upright(b) ? Cylinders(a, b, distance) : Overlap::Open;
        case Core::Box: return Upright(a) && Upright(b) ? BoxCylinder(a, b, distance) : Overlap::Open;
        case Core::Other: break;
    }
    return Overlap::Open;
}

}  // namespace

Overlap ShapesOverlap(const MarginShape& a, const MarginShape& b, float& distance) {
    Overlap overlap = Ordered(a, b, distance);
    if (overlap == Overlap::Open) overlap = Ordered(b, a, distance);
    return overlap != Overlap::Open && std::fabs(distance) <= kNearTouch ? Overlap::Open : overlap;
}

}  // namespace rt::detail
