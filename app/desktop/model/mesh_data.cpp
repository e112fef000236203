/*
 * Finds the corners of a mesh's bounding box by scanning its vertices; an empty mesh gives the
 * origin.
 */
#include "app/desktop/model/mesh_data.hpp"

#include <glm/common.hpp>
#include <limits>

namespace hm_desktop {

glm::vec3 MeshData::boundsMin() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
    return m;
}

glm::vec3 MeshData::boundsMax() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    // lowest(), because min() is the smallest positive float and would hide negative maxima.
    glm::vec3 m(std::numeric_limits<float>::lowest());
    for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
    return m;
}

}  // namespace hm_desktop
