/*
 * Ties a collider to the physics world of its scene. Enabling adds it and disabling removes it; in
 * between, changed shape fields are reported through ShapeChanged.
 */
#include "runtime/physics/collider.hpp"

#include "runtime/core/world.hpp"
#include "runtime/physics/detail/physics_scene.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace rt {

// Starts at the collider's own object, so a body there wins over one on a parent. Disabled or
// destroyed bodies are passed over and the search goes on upwards.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
        for (const auto& component : o->components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->enabled() && !body->destroyed()) return body;
        }
    }
    return nullptr;
}

void Collider::SetIsTrigger(bool isTrigger) { ChangeShape(isTrigger_, isTrigger); }
void Collider::SetCenter(const glm::vec3& center) { ChangeShape(center_, center); }

void Collider::ShapeChanged() {
    if (physicsSlot_ < 0) return;  // taken as it is when it joins
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->scene().ColliderChanged(*this);
}

void Collider::OnEnable() { world().System<PhysicsWorld>().scene().AddCollider(*this); }

// FindSystem may return null here, in which case there is nothing to leave.
void Collider::OnDisable() {
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->scene().RemoveCollider(*this);
}

}  // namespace rt
