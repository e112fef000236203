#pragma once
// Scene-wide physics queries and settings, in the style game code expects.
#include <glm/vec3.hpp>

#include "runtime/physics/raycast_hit.hpp"

namespace rt {

class Collider;
class World;

class Physics {
  public:
    Physics() = delete;

    // While ignored, the two colliders never collide and nothing about them
    // is reported; a contact they had ends without an exit call.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // The nearest collider along the ray within maxDistance (direction need
    // not be unit length). Triggers are skipped unless hitTriggers; a collider
    // around the ray's origin is not hit. Sees what code changed since the
    // last step.
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit, bool hitTriggers = false);
};

}  // namespace rt
