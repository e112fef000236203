/*
 * Holds the game-side state of a rigid body between fixed steps. Setters only store values, and
 * forces add up in a sum, for PhysicsScene, a friend class, to work with. Enabling enters the body
 * in that scene and disabling takes it out.
 */
#include "runtime/physics/rigidbody.hpp"

#include "runtime/core/world.hpp"
#include "runtime/physics/detail/physics_scene.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    // velocity_ also holds the last step's result, so the flag marks a value that came from code.
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    angularVelocitySet_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force) { force_ += force; }

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().scene().AddBody(*this); }

void Rigidbody::OnDisable() {
    // Leaving must not create a physics world, hence the lookup that may find none.
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->scene().RemoveBody(*this);
}

void Rigidbody::Declare(Declaration<Rigidbody>& d) {
    d.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

}  // namespace rt
