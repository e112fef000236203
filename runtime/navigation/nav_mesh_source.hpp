#pragma once
// Geometry a NavMeshSurface builds from: a box or an upright cylinder, either
// ground to walk on or an obstacle that carves a hole (widened by the agent
// radius) into whatever ground lies under it. Kept apart from the physics
// colliders so navigation never depends on the physics module.
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/schema/codec.hpp"

namespace rt {

enum class NavMeshSourceShape { Box, Cylinder };
enum class NavMeshSourceKind { Walkable, Obstacle };

template <>
struct EnumNames<NavMeshSourceShape> {
    static constexpr const char* const names[] = {"Box", "Cylinder"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<NavMeshSourceKind> {
    static constexpr const char* const names[] = {"Walkable", "Obstacle"};
    static constexpr int count = 2;
};

// A source in world space, as the builder consumes it.
struct NavMeshSourceGeometry {
    // The most any shape produces (a cylinder's), so that buffers sized for it never grow.
    static constexpr std::size_t kMaxVertices = 32;
    static constexpr std::size_t kMaxTriangleIndices = 180;

    NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;        // walkable only: faces wound outwards
    std::vector<glm::vec2> footprint;  // obstacle only: convex outline in x/z, counter-clockwise
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    bool operator==(const NavMeshSourceGeometry&) const = default;
};

class NavMeshSource : public Component {
  public:
    NavMeshSourceShape shape = NavMeshSourceShape::Box;
    NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
    glm::vec3 center{0.0f};  // local to the object
    glm::vec3 size{1.0f};    // local; a cylinder's diameters are x and z, its height y

    NavMeshSourceGeometry WorldGeometry() const;
    // The same into `out`, reusing its memory (and `scratch`'s) from an earlier call.
    void WorldGeometry(NavMeshSourceGeometry& out, std::vector<glm::vec2>& scratch) const;

    static void Declare(Declaration<NavMeshSource>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What the geometry is made from: surfaces ask every frame while most
    // sources stand still, so the last result is kept for the same inputs.
    struct Inputs {
        glm::mat4 toWorld{1.0f};
        NavMeshSourceShape shape = NavMeshSourceShape::Box;
        NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
        bool operator==(const Inputs&) const = default;
    };
    void Make(const glm::mat4& toWorld, NavMeshSourceGeometry& g, std::vector<glm::vec2>& scratch) const;

    mutable bool made_ = false;
    mutable Inputs madeFrom_;
    mutable NavMeshSourceGeometry geometry_;
};

}  // namespace rt
