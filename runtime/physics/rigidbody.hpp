#pragma once
// Puts its object, and the colliders below it up to the next Rigidbody, under
// physics. Game code reads and writes the transform and the settings and
// velocities here; a setter tells the physics world what changed, which
// carries it over to the simulation before the next fixed step or query, and
// the poses and velocities come back after the step. Setting the transform of a
// dynamic body by code teleports it (its velocity stays); a kinematic body
// set by code moves there during the next step, with the velocity of that
// move, so it pushes what it meets. The centre of mass is the object's origin. A disabled Rigidbody counts as
// absent: its colliders go to the next Rigidbody up, or become static.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"
#include "runtime/physics/collision_detection_mode.hpp"
#include "runtime/physics/rigidbody_constraints.hpp"

namespace rt {

template <class T>
class Declaration;
namespace detail {
class BodyBuilder;
class BulletBridge;
class PhysicsRegistry;
class SweptBodies;
}  // namespace detail

class Rigidbody final : public Component {
  public:
    float drag = 0.0f;          // each step velocity is divided by (1 + drag × step)
    float angularDrag = 0.05f;  // the same for spin

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Moved only by code; pushes dynamic bodies, is never pushed.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool isKinematic);
    const RigidbodyConstraints& constraints() const { return constraints_; }
    void SetConstraints(const RigidbodyConstraints& constraints);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // World-space velocity in units per second, as of the last step or set since.
    const glm::vec3& velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& velocity);
    // World-space spin in radians per second.
    const glm::vec3& angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    // A continuous force: it acts during the next physics step, changing the
    // velocity by force / mass × step. Forces added before one step add up.
    void AddForce(const glm::vec3& force);

    glm::vec3 position() const;  // the object's world position
    glm::quat rotation() const;

    static void Declare(Declaration<Rigidbody>& d);

  protected:
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class detail::BodyBuilder;
    friend class detail::BulletBridge;
    friend class detail::PhysicsRegistry;
    friend class detail::SweptBodies;
    void SettingsChanged();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    int physicsSlot_ = -1;
    uint64_t physicsSerial_ = 0;
};

}  // namespace rt
