#pragma once
// A procedural mesh as the renderer uploads it: a plain triangle list, every
// vertex carrying its face's normal and its paint. The normal's sign is not
// kept consistent (the renderer lights the side it sees).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace hm_desktop {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0, 1, 0};
    // rgb: the paint; a: how much the renderer's material colour tints it
    // (1 for the parts a team colour shows on, 0 for skin, metal and glass).
    glm::vec4 paint{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // three per triangle

    bool empty() const { return vertices.empty(); }
    size_t triangleCount() const { return vertices.size() / 3; }
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

}  // namespace hm_desktop
