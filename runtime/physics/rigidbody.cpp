/*
 * Keeps a body's settings and motion in plain fields and tells the physics scene when a setting
 * really changes. Velocities and forces take another path: they are stored here without a notice,
 * the velocities with a flag that marks them as set by code. Enabling adds the body to the scene
 * and disabling removes it.
 */
#include "runtime/physics/rigidbody.hpp"

#include "runtime/core/world.hpp"
#include "runtime/physics/detail/physics_scene.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    // Raised even when the value equals the stored one; unlike the settings below, nothing is
    // compared.
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    angularVelocitySet_ = true;
}

template <class V>
static bool Change(V& field, const V& value) {
    // An equal value ends here, so repeating a setting every frame costs the scene nothing.
    if (field == value) return false;
    field = value;
    return true;
}

void Rigidbody::SetMass(float mass) {
    if (Change(mass_, mass)) SettingsChanged();
}
void Rigidbody::SetUseGravity(bool useGravity) {
    if (Change(useGravity_, useGravity)) SettingsChanged();
}
void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (Change(isKinematic_, isKinematic)) SettingsChanged();
}
void Rigidbody::SetConstraints(const RigidbodyConstraints& constraints) {
    if (Change(constraints_, constraints)) SettingsChanged();
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (Change(collisionDetectionMode_, mode)) SettingsChanged();
}

void Rigidbody::SettingsChanged() {
    if (physicsSlot_ < 0) return;  // taken as they are when it joins
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->scene().BodyChanged(*this);
}

// Adds to what is pending: two calls with (0, 5, 0) leave (0, 10, 0).
void Rigidbody::AddForce(const glm::vec3& force) { force_ += force; }

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

// System creates the physics world if this is its first user; OnDisable only looks it up, since
// without one there is nothing to leave.
void Rigidbody::OnEnable() { world().System<PhysicsWorld>().scene().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->scene().RemoveBody(*this);
}

void Rigidbody::Declare(Declaration<Rigidbody>& d) {
    // Fields with a setter pass through it and so reach SettingsChanged; the two drags are plain
    // members and send no notice.
    d.Field("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Field("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
               &Rigidbody::SetCollisionDetectionMode);
}

}  // namespace rt
