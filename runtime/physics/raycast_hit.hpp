#pragma once
// The first collider a ray meets.
#include <glm/vec3.hpp>

namespace rt {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // surface normal at the hit, facing the ray's origin side
    float distance = 0.0f;   // from the ray's origin along its direction
};

}  // namespace rt
