#pragma once
// Builds low-poly meshes out of primitives. Each primitive is placed by the
// current placement (a matrix) and painted with the current paint.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/desktop/model/mesh_data.hpp"

namespace hm_desktop {

struct Paint {
    glm::vec3 color{1.0f};
    float tint = 1.0f;  // share of the material colour
};

// Common paints: `Team` takes the material colour in full.
inline constexpr Paint kTeam{{1.0f, 1.0f, 1.0f}, 1.0f};
inline Paint Fixed(float r, float g, float b) { return Paint{{r, g, b}, 0.0f}; }
inline Paint Shaded(float r, float g, float b) { return Paint{{r, g, b}, 1.0f}; }

class MeshBuilder {
  public:
    MeshBuilder& SetPaint(Paint paint) {
        paint_ = paint;
        return *this;
    }
    // Primitives after this are placed by `placement` (relative to the mesh).
    MeshBuilder& SetPlacement(const glm::mat4& placement) {
        placement_ = placement;
        return *this;
    }
    MeshBuilder& ResetPlacement() { return SetPlacement(glm::mat4(1.0f)); }

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);  // a b c d around the edge
    void Box(glm::vec3 center, glm::vec3 size);
    // An upright prism or frustum on the y axis from y0 to y1; `sides` >= 3.
    // The first corner sits at `angleDegrees` from +x towards +z.
    void Prism(int sides, float radiusBottom, float radiusTop, float y0, float y1, float angleDegrees = 0.0f,
               glm::vec3 center = glm::vec3(0.0f));
    // The same with a hole: a ring wall between two radii.
    void PrismRing(int sides, float innerRadius, float outerRadius, float y0, float y1,
                   float angleDegrees = 0.0f);
    void Cone(int sides, float radius, float y0, float apexY, glm::vec3 center = glm::vec3(0.0f));
    // A low-poly ellipsoid.
    void Sphere(glm::vec3 center, glm::vec3 radii, int rings = 5, int segments = 8);
    // A torus lying in the xz plane.
    void Torus(glm::vec3 center, float majorRadius, float minorRadius, int segments = 16, int sides = 5);

    // Appends another mesh as it is (its paint included), placed by the current placement.
    void Append(const MeshData& other);

    MeshData Build() const { return mesh_; }
    size_t vertexCount() const { return mesh_.vertices.size(); }

  private:
    void Vertex(glm::vec3 placed, glm::vec3 normal);
    MeshData mesh_;
    Paint paint_ = kTeam;
    glm::mat4 placement_{1.0f};
};

// Placement helpers.
glm::mat4 At(glm::vec3 position);
glm::mat4 AtRotated(glm::vec3 position, glm::vec3 eulerDegrees);
glm::mat4 AtRotatedScaled(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale);

}  // namespace hm_desktop
