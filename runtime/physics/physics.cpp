/*
 * Forwards static calls to the PhysicsScene of the world concerned. Changing an ignored pair asks
 * for that world's physics outright, while the two queries only look it up and answer false when
 * there is none.
 */
#include "runtime/physics/physics.hpp"

#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/detail/physics_scene.hpp"
#include "runtime/physics/physics_world.hpp"

namespace rt {

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // A pair split between two worlds has no common scene to record it, so the call does nothing.
    if (&a.world() != &b.world()) return;
    a.world().System<PhysicsWorld>().scene().SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    const auto* physics = a.world().FindSystem<PhysicsWorld>();
    return physics != nullptr && &a.world() == &b.world() && physics->scene().IsIgnored(a, b);
}

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, bool hitTriggers) {
    auto* physics = world.FindSystem<PhysicsWorld>();
    return physics != nullptr && physics->scene().Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

}  // namespace rt
