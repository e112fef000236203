#include "runtime/physics/detail/shape_query.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace rt::detail {

namespace {

// Floor for sizes, so that a zero scale leaves a very thin shape instead of one with no extent.
constexpr float kMinDimension = 1e-4f;

glm::vec3 Axis(int index) {
    glm::vec3 a(0.0f);
    a[std::clamp(index, 0, 2)] = 1.0f;
    return a;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// From a point `p` to the sphere of `radius` around `c`, in the shape's frame.
SurfacePoint FromSphere(const glm::vec3& p, const glm::vec3& c, float radius,
                        const glm::vec3& fallbackNormal) {
    glm::vec3 d = p - c;
    float length = glm::length(d);
    // At the centre there is no direction to normalise, so the caller's fallback, which must be
    // unit length, decides the way out.
    glm::vec3 n = length > 1e-12f ? d / length : fallbackNormal;
    return {length - radius, c + n * radius, n};
}

SurfacePoint BoxLocal(const glm::vec3& p, const glm::vec3& h) {
    glm::vec3 q = glm::clamp(p, -h, h);
    glm::vec3 d = p - q;
    float length = glm::length(d);
    // Clamping leaves an inside point unchanged, so a zero length means inside or exactly on the
    // surface.
    if (length > 0.0f) return {length, q, d / length};
    // Inside: out through the nearest face.
    int best = 0;
    float depth = h.x - std::fabs(p.x);
    for (int i = 1; i < 3; ++i) {
        float di = h[i] - std::fabs(p[i]);
        // Strictly less, so ties keep the lower axis. With h = (1, 2, 3) and p = (0.5, 0, 0) the
        // depths are 0.5, 2 and 3, giving distance -0.5 and normal +x.
        if (di < depth) {
            depth = di;
            best = i;
        }
    }
    glm::vec3 n(0.0f);
    n[best] = p[best] < 0.0f ? -1.0f : 1.0f;
    glm::vec3 point = p;
    point[best] = n[best] * h[best];
    return {-depth, point, n};
}

SurfacePoint CylinderLocal(const glm::vec3& p, float r, float hh) {
    glm::vec2 radial(p.x, p.z);
    float rl = glm::length(radial);
    glm::vec2 dir = rl > 1e-12f ? radial / rl : glm::vec2(1.0f, 0.0f);
    if (rl > r || std::fabs(p.y) > hh) {
        // Above a cap but within the radius, only y gets clamped. With r = 1, hh = 2 and p = (4,
        // 6, 0), q is (1, 2, 0) and the distance 5.
        glm::vec2 qr = rl > r ? dir * r : radial;
        glm::vec3 q(qr.x, std::clamp(p.y, -hh, hh), qr.y);
        glm::vec3 d = p - q;
        float length = glm::length(d);
        return {length, q, d / length};
    }
    float sideDepth = r - rl;
    float capDepth = hh - std::fabs(p.y);
    if (sideDepth < capDepth) {
        return {-sideDepth, glm::vec3(dir.x * r, p.y, dir.y * r), glm::vec3(dir.x, 0.0f, dir.y)};
    }
    float s = p.y < 0.0f ? -1.0f : 1.0f;
    return {-capDepth, glm::vec3(p.x, s * hh, p.z), glm::vec3(0.0f, s, 0.0f)};
}

SurfacePoint ClosestLocal(const ShapeDims& dims, const glm::vec3& p) {
    switch (dims.shape) {
        case ColliderShape::Box: return BoxLocal(p, dims.halfExtents);
        case ColliderShape::Sphere: return FromSphere(p, glm::vec3(0.0f), dims.radius, glm::vec3(0, 1, 0));
        case ColliderShape::Capsule: {
            glm::vec3 a = Axis(dims.axis);
            glm::vec3 c = a * std::clamp(glm::dot(p, a), -dims.halfHeight, dims.halfHeight);
            glm::vec3 fallback = dims.axis == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            return FromSphere(p, c, dims.radius, fallback);
        }
        case ColliderShape::Cylinder: return CylinderLocal(p, dims.radius, dims.halfHeight);
    }
    return {0.0f, p, glm::vec3(0, 1, 0)};
}

}  // namespace

ShapeDims ScaleGeometry(const ColliderGeometry& g, const glm::vec3& scale) {
    ShapeDims d;
    d.shape = g.shape;
    const glm::vec3 s = glm::abs(scale);
    switch (g.shape) {
        case ColliderShape::Box:
            d.halfExtents = glm::max(glm::abs(g.size) * s * 0.5f, glm::vec3(kMinDimension));
            break;
        case ColliderShape::Sphere:
            // A sphere cannot stretch unevenly, so the largest scale wins: radius 0.5 under (1, 2,
            // 3) becomes 1.5.
            d.radius = std::max(std::fabs(g.radius) * std::max({s.x, s.y, s.z}), kMinDimension);
            break;
        case ColliderShape::Capsule: {
            d.axis = std::clamp(g.direction, 0, 2);
            const int u = (d.axis + 1) % 3, v = (d.axis + 2) % 3;
            d.radius = std::max(std::fabs(g.radius) * MaxAbs(s[u], s[v]), kMinDimension);
            // The height includes both caps: height 2 with radius 0.5 leaves a half segment of
            // 0.5. A height below the diameter gives zero, which is a sphere.
            d.halfHeight = std::max(0.0f, std::fabs(g.height) * s[d.axis] * 0.5f - d.radius);
            break;
        }
        case ColliderShape::Cylinder:
            d.radius = std::max(std::fabs(g.radius) * MaxAbs(s.x, s.z), kMinDimension);
            d.halfHeight = std::max(std::fabs(g.height) * s.y * 0.5f, kMinDimension);
            break;
    }
    return d;
}

SurfacePoint ClosestSurfacePoint(const PlacedShape& shape, const glm::vec3& p) {
    const glm::quat inv = glm::conjugate(shape.rotation);
    SurfacePoint local = ClosestLocal(shape.dims, inv * (p - shape.position));
    return {local.distance, shape.position + shape.rotation * local.point, shape.rotation * local.normal};
}

// The fraction is a share of `motion`, from 0 to 1. On a miss only `startsInside` may have been
// written, so read the rest of `hit` only after true.
bool SweepSphere(const PlacedShape& shape, const glm::vec3& from, const glm::vec3& motion, float radius,
                 SweepHit& hit) {
    // Work in the shape's frame. The distance to a convex shape is a convex
    // function of the time along a straight motion, so Newton's method from
    // the start never steps past the first touch, and a non-negative slope
    // means the sphere never gets closer.
    const glm::quat inv = glm::conjugate(shape.rotation);
    const glm::vec3 p0 = inv * (from - shape.position);
    const glm::vec3 m = inv * motion;
    // Scaled by the motion's length, so the cutoff depends on direction, not speed. Zero motion
    // never passes it, which also keeps the division below from dividing by zero.
    const float slopeEpsilon = 1e-7f * glm::length(m);

    float t = 0.0f;
    SurfacePoint s = ClosestLocal(shape.dims, p0);
    float gap = s.distance - radius;
    bool found = false;
    if (gap < -kTouchTolerance) {
        hit.startsInside = true;
        found = true;
    } else if (gap <= kTouchTolerance) {
        // A touching sphere hits only when moving into the surface, so one sliding along it or
        // leaving is not stopped.
        found = glm::dot(m, s.normal) < -slopeEpsilon;
        hit.startsInside = false;
    } else {
        hit.startsInside = false;
        for (int iteration = 0; iteration < 32; ++iteration) {
            float slope = glm::dot(m, s.normal);
            if (slope >= -slopeEpsilon) return false;
            // A gap of 2 closing at slope -4 advances t by 0.5. As t never passes the first touch,
            // exceeding 1 proves there is none within this motion.
            t += gap / -slope;
            if (t > 1.0f) return false;
            s = ClosestLocal(shape.dims, p0 + m * t);
            gap = s.distance - radius;
            if (gap <= kTouchTolerance) {
                found = true;
                break;
            }
        }
    }
    if (!found) return false;
    hit.fraction = t;
    hit.point = shape.position + shape.rotation * s.point;
    hit.normal = shape.rotation * s.normal;
    return true;
}

float BoundingRadius(const ShapeDims& d) {
    switch (d.shape) {
        case ColliderShape::Box: return glm::length(d.halfExtents);
        case ColliderShape::Sphere: return d.radius;
        case ColliderShape::Capsule: return d.halfHeight + d.radius;
        case ColliderShape::Cylinder: return std::sqrt(d.radius * d.radius + d.halfHeight * d.halfHeight);
    }
    return 0.0f;
}

void ShapeBounds(const PlacedShape& shape, glm::vec3& lo, glm::vec3& hi) {
    const glm::mat3 r = glm::mat3_cast(shape.rotation);
    glm::vec3 extent(0.0f);
    const ShapeDims& d = shape.dims;
    switch (d.shape) {
        case ColliderShape::Box:
            for (int i = 0; i < 3; ++i)
                extent[i] = std::fabs(r[0][i]) * d.halfExtents.x + std::fabs(r[1][i]) * d.halfExtents.y +
                            std::fabs(r[2][i]) * d.halfExtents.z;
            break;
        case ColliderShape::Sphere: extent = glm::vec3(d.radius); break;
        case ColliderShape::Capsule: extent = glm::abs(r[d.axis]) * d.halfHeight + glm::vec3(d.radius); break;
        case ColliderShape::Cylinder: {
            const glm::vec3 a = r[1];
            for (int i = 0; i < 3; ++i)
                extent[i] =
                    std::fabs(a[i]) * d.halfHeight + d.radius * std::sqrt(std::max(0.0f, 1.0f - a[i] * a[i]));
            break;
        }
    }
    lo = shape.position - extent;
    hi = shape.position + extent;
}

}  // namespace rt::detail
