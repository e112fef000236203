/*
 * Turns a box or cylinder component into world-space geometry for the navigation build. Walkable
 * shapes yield triangles wound outwards, while the other kind yields a convex x/z footprint and no
 * triangles. WorldGeometry compares the current transform and fields with those last used, calls
 * Make only when they differ, then copies the cached result into the caller's buffers. Enabling
 * and disabling the component adds it to and removes it from the NavigationSystem.
 */
#include "runtime/navigation/nav_mesh_source.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "runtime/core/transform.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/detail/convex_hull.hpp"
#include "runtime/navigation/navigation_system.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

namespace {

constexpr int kCylinderSides = 16;
static_assert(NavMeshSourceGeometry::kMaxVertices == 2 * kCylinderSides);
// Sides take 16 * 6 = 96 indices and the two caps 14 * 6 = 84, so 180 in all. A box needs only 36,
// so the cylinder sets both limits.
static_assert(NavMeshSourceGeometry::kMaxTriangleIndices == 6 * kCylinderSides + 6 * (kCylinderSides - 2));

// Box corners: bit 0 picks +x, bit 1 +y, bit 2 +z.
constexpr int kBoxTriangles[] = {
    0, 1, 3, 0, 3, 2,  // z-
    4, 6, 7, 4, 7, 5,  // z+ (winding fixed below anyway)
    0, 4, 5, 0, 5, 1,  // y-
    2, 3, 7, 2, 7, 6,  // y+
    0, 2, 6, 0, 6, 4,  // x-
    1, 5, 7, 1, 7, 3,  // x+
};

// Winds every triangle so its normal points away from the (convex) shape's
// centre, whatever mirroring the transform applies.
void WindOutwards(const std::vector<glm::vec3>& v, std::vector<int>& tris, const glm::vec3& centre) {
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const glm::vec3& a = v[tris[t]];
        const glm::vec3& b = v[tris[t + 1]];
        const glm::vec3& c = v[tris[t + 2]];
        const glm::vec3 normal = glm::cross(b - a, c - a);
        // A negative dot product means the normal points at the centre, and swapping two corners
        // reverses it. This relies on the centre lying inside a convex shape. A triangle without
        // area gives 0 and keeps its order.
        if (glm::dot(normal, (a + b + c) / 3.0f - centre) < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
}

}  // namespace

NavMeshSourceGeometry NavMeshSource::WorldGeometry() const {
    NavMeshSourceGeometry g;
    std::vector<glm::vec2> scratch;
    WorldGeometry(g, scratch);
    return g;
}

void NavMeshSource::WorldGeometry(NavMeshSourceGeometry& g, std::vector<glm::vec2>& flat) const {
    const Inputs inputs{transform().localToWorld(), shape, kind, center, size};
    // made_ forces the first build, when madeFrom_ holds no real inputs yet. Any new field that
    // Make reads must also join Inputs, or changing it would leave stale geometry here.
    if (!made_ || !(inputs == madeFrom_)) {
        Make(inputs.toWorld, geometry_, flat);
        madeFrom_ = inputs;
        made_ = true;
    }
    g.kind = geometry_.kind;
    // Entries are reused for other sources: room for the largest shape once.
    g.vertices.reserve(NavMeshSourceGeometry::kMaxVertices);
    g.triangles.reserve(NavMeshSourceGeometry::kMaxTriangleIndices);
    g.footprint.reserve(detail::HullCapacity(NavMeshSourceGeometry::kMaxVertices));
    g.vertices.assign(geometry_.vertices.begin(), geometry_.vertices.end());
    g.triangles.assign(geometry_.triangles.begin(), geometry_.triangles.end());
    g.footprint.assign(geometry_.footprint.begin(), geometry_.footprint.end());
    g.boundsMin = geometry_.boundsMin;
    g.boundsMax = geometry_.boundsMax;
}

void NavMeshSource::Make(const glm::mat4& toWorld, NavMeshSourceGeometry& g,
                         std::vector<glm::vec2>& flat) const {
    g.kind = kind;
    g.vertices.clear();
    g.triangles.clear();
    g.footprint.clear();
    // Entries are reused for other sources: room for the largest shape once.
    g.vertices.reserve(NavMeshSourceGeometry::kMaxVertices);
    g.triangles.reserve(NavMeshSourceGeometry::kMaxTriangleIndices);
    g.footprint.reserve(detail::HullCapacity(NavMeshSourceGeometry::kMaxVertices));
    flat.reserve(NavMeshSourceGeometry::kMaxVertices);
    const glm::vec3 half = size * 0.5f;
    // The centre offset is added before the transform, so the object's rotation and scale apply to
    // it too.
    auto world = [&](const glm::vec3& local) { return glm::vec3(toWorld * glm::vec4(center + local, 1.0f)); };

    if (shape == NavMeshSourceShape::Box) {
        for (int i = 0; i < 8; ++i) {
            g.vertices.push_back(
                world({(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z}));
        }
        if (kind == NavMeshSourceKind::Walkable)
            g.triangles.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
    } else {
        for (int i = 0; i < kCylinderSides; ++i) {
            const float a = 6.28318530718f * static_cast<float>(i) / kCylinderSides;
            const float x = std::cos(a) * half.x;
            const float z = std::sin(a) * half.z;
            // Each side adds its bottom vertex, then its top, so bottoms have even indices and
            // tops odd ones. The triangles below depend on that.
            g.vertices.push_back(world({x, -half.y, z}));
            g.vertices.push_back(world({x, half.y, z}));
        }
        if (kind == NavMeshSourceKind::Walkable) {
            for (int i = 0; i < kCylinderSides; ++i) {
                const int b0 = 2 * i, t0 = b0 + 1;
                // The modulo closes the ring: for i = 15, b1 is 0 again.
                const int b1 = 2 * ((i + 1) % kCylinderSides), t1 = b1 + 1;
                g.triangles.insert(g.triangles.end(), {b0, b1, t1, b0, t1, t0});
                // Both caps are fans from side 0, so the two sides touching it are skipped. For i
                // = 1 the fans add 0, 2, 4 and 1, 5, 3.
                if (i > 0 && i + 1 < kCylinderSides)
                    g.triangles.insert(g.triangles.end(), {0, b0, b1, 1, t1, t0});
            }
        }
    }

    // Starting from a real vertex keeps the world origin out of the bounds. Both shapes have added
    // vertices by now.
    g.boundsMin = g.boundsMax = g.vertices.front();
    for (const glm::vec3& v : g.vertices) {
        g.boundsMin = glm::min(g.boundsMin, v);
        g.boundsMax = glm::max(g.boundsMax, v);
    }
    if (kind == NavMeshSourceKind::Walkable) {
        WindOutwards(g.vertices, g.triangles, world(glm::vec3(0.0f)));
    } else {
        flat.clear();
        // Height is dropped here, so an obstacle's vertical extent survives only in its vertices
        // and bounds.
        for (const glm::vec3& v : g.vertices) flat.emplace_back(v.x, v.z);
        detail::ConvexHull(flat, g.footprint);
    }
}

void NavMeshSource::OnEnable() { world().System<NavigationSystem>().AddSource(*this); }

void NavMeshSource::OnDisable() {
    // The system may be absent, and then there is nothing to leave.
    if (auto* system = world().FindSystem<NavigationSystem>()) system->RemoveSource(*this);
}

void NavMeshSource::Declare(Declaration<NavMeshSource>& d) {
    d.Field("shape", &NavMeshSource::shape)
        .Field("kind", &NavMeshSource::kind)
        .Field("center", &NavMeshSource::center)
        .Field("size", &NavMeshSource::size);
}

}  // namespace rt
