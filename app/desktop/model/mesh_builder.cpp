/*
 * Builds a triangle list out of simple solids, with no indices and no shared vertices. The shapes
 * come down to Triangle, which applies the current placement, works out one flat normal and passes
 * three corners to Vertex, which stamps them with the current paint. Paint and placement therefore
 * affect only what is added after they are set. Append is the other way in: it copies a finished
 * mesh through the placement and keeps that mesh's own paint.
 */
#include "app/desktop/model/mesh_builder.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace hm_desktop {

namespace {

glm::vec3 OnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

glm::mat4 At(glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); }

glm::mat4 AtRotated(glm::vec3 position, glm::vec3 eulerDegrees) {
    // The angles turn about x first, then y, then z, and the move comes last.
    return At(position) * glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
}

glm::mat4 AtRotatedScaled(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    return glm::scale(AtRotated(position, eulerDegrees), scale);
}

void MeshBuilder::Vertex(glm::vec3 placed, glm::vec3 normal) {
    mesh_.vertices.push_back(MeshVertex{placed, normal, glm::vec4(paint_.color, paint_.tint)});
}

void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 pa(placement_ * glm::vec4(a, 1.0f)), pb(placement_ * glm::vec4(b, 1.0f)),
        pc(placement_ * glm::vec4(c, 1.0f));
    // Taken after placement, so uneven scales need no separate normal matrix. Its direction
    // follows the corner order: swapping two corners reverses it.
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    const float length = glm::length(n);
    if (!(length > 1e-12f)) return;  // a degenerate triangle shows nothing
    Vertex(pa, n / length);
    Vertex(pb, n / length);
    Vertex(pc, n / length);
}

void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // Both triangles share the diagonal from a to c, so the corners must go round the outline in
    // order.
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::Box(glm::vec3 center, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 lo = center - h, hi = center + h;
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(p[0], p[1], p[2], p[3]);  // -z
    Quad(p[5], p[4], p[7], p[6]);  // +z
    Quad(p[4], p[0], p[3], p[7]);  // -x
    Quad(p[1], p[5], p[6], p[2]);  // +x
    Quad(p[3], p[2], p[6], p[7]);  // +y
    Quad(p[4], p[5], p[1], p[0]);  // -y
}

// Corner angles start at angleDegrees from +x and turn towards +z; six sides step by 60 degrees.
// y0 and y1 are offsets from the centre.
void MeshBuilder::Prism(int sides, float radiusBottom, float radiusTop, float y0, float y1,
                        float angleDegrees, glm::vec3 center) {
    if (sides < 3) return;
    const float start = glm::radians(angleDegrees);
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    const glm::vec3 bottomCenter = center + glm::vec3(0, y0, 0), topCenter = center + glm::vec3(0, y1, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = start + step * static_cast<float>(i), a1 = a0 + step;
        const glm::vec3 b0 = center + OnCircle(radiusBottom, a0, y0),
                        b1 = center + OnCircle(radiusBottom, a1, y0);
        const glm::vec3 t0 = center + OnCircle(radiusTop, a0, y1), t1 = center + OnCircle(radiusTop, a1, y1);
        // With a top radius of 0, t0 and t1 coincide: the quad's second triangle has no area and
        // Triangle drops it, leaving one face per side of a cone.
        Quad(b0, b1, t1, t0);
        if (radiusTop > 0) Triangle(topCenter, t1, t0);
        if (radiusBottom > 0) Triangle(bottomCenter, b0, b1);
    }
}

void MeshBuilder::PrismRing(int sides, float innerRadius, float outerRadius, float y0, float y1,
                            float angleDegrees) {
    if (sides < 3) return;
    const float start = glm::radians(angleDegrees);
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = start + step * static_cast<float>(i), a1 = a0 + step;
        const glm::vec3 ob0 = OnCircle(outerRadius, a0, y0), ob1 = OnCircle(outerRadius, a1, y0);
        const glm::vec3 ot0 = OnCircle(outerRadius, a0, y1), ot1 = OnCircle(outerRadius, a1, y1);
        const glm::vec3 ib0 = OnCircle(innerRadius, a0, y0), ib1 = OnCircle(innerRadius, a1, y0);
        const glm::vec3 it0 = OnCircle(innerRadius, a0, y1), it1 = OnCircle(innerRadius, a1, y1);
        Quad(ob0, ob1, ot1, ot0);  // outer wall
        Quad(ib1, ib0, it0, it1);  // inner wall
        Quad(ot0, ot1, it1, it0);  // top
        Quad(ib0, ib1, ob1, ob0);  // bottom
    }
}

void MeshBuilder::Cone(int sides, float radius, float y0, float apexY, glm::vec3 center) {
    Prism(sides, radius, 0.0f, y0, apexY, 0.0f, center);
}

void MeshBuilder::Sphere(glm::vec3 center, glm::vec3 radii, int rings, int segments) {
    if (rings < 2 || segments < 3) return;
    auto point = [&](int ring, int seg) {
        // theta runs from the +y pole down to the -y pole, and phi goes round the y axis. Five
        // rings make bands of 36 degrees.
        const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
        return center + radii * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                                          std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1),
                            d = point(r + 1, s);
            // At a pole the whole row falls on one point, so the band beside it needs one triangle
            // per segment. Five rings of ten segments give 10 + 60 + 10 = 80 triangles.
            if (r == 0)
                Triangle(a, c, d);
            else if (r == rings - 1)
                Triangle(a, b, d);
            else
                Quad(a, b, c, d);
        }
    }
}

void MeshBuilder::Torus(glm::vec3 center, float majorRadius, float minorRadius, int segments, int sides) {
    if (segments < 3 || sides < 3) return;
    auto point = [&](int seg, int side) {
        const float u = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
        const float v = glm::two_pi<float>() * static_cast<float>(side) / static_cast<float>(sides);
        // The distance from the ring's axis: radii of 2 and 0.5 range from 2.5 on the outside to
        // 1.5 on the inside.
        const float r = majorRadius + minorRadius * std::cos(v);
        return center + glm::vec3(r * std::cos(u), minorRadius * std::sin(v), r * std::sin(u));
    };
    // The last s + 1 and t + 1 make a full turn and land back on the first points, up to rounding,
    // so the indices need no wrapping.
    for (int s = 0; s < segments; ++s)
        for (int t = 0; t < sides; ++t)
            Quad(point(s, t), point(s + 1, t), point(s + 1, t + 1), point(s, t + 1));
}

void MeshBuilder::Append(const MeshData& other) {
    // Stored normals need the inverse transpose to stay perpendicular under uneven scale, and
    // normalising again because it changes their length. The placement must have a nonzero scale
    // on every axis to have an inverse.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(placement_)));
    for (const MeshVertex& v : other.vertices) {
        const glm::vec4 placed = placement_ * glm::vec4(v.position, 1.0f);
        mesh_.vertices.push_back(MeshVertex{glm::vec3(placed), glm::normalize(normals * v.normal), v.paint});
    }
}

}  // namespace hm_desktop
