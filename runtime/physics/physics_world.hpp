#pragma once
// The physics of one World: a single-threaded Bullet world behind this
// interface. Created on first use by the colliders and rigid bodies; each
// fixed step it carries transforms and rigid-body settings in, simulates, carries
// them back out and then reports contacts.
//
// Contact calls go to every enabled component of both objects involved: the
// collider's own object and, when its Rigidbody sits on another object, that
// object too. Per pair of colliders: OnTriggerEnter / OnCollisionEnter on the
// first step they touch, ...Stay on every step they keep touching, ...Exit on
// the first step they no longer do. Calls come in the order the colliders
// first met the physics world (the earlier collider's pair first, and within
// a pair the earlier collider's side first), so a run repeats exactly.
// A trigger needs a Rigidbody on at least one side (a kinematic one will do);
// a solid contact needs a dynamic body on at least one side. When a collider
// is disabled, its object deactivated or destroyed, or the pair is ignored,
// its contacts end silently (no exit call), also for calls still due in the
// same step.
#include <glm/vec3.hpp>
#include <memory>

#include "runtime/core/frame_system.hpp"

namespace rt {

class World;
namespace detail {
class PhysicsScene;
}

class PhysicsWorld final : public FrameSystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const glm::vec3& gravity() const;  // (0, -9.81, 0) unless set
    void SetGravity(const glm::vec3& gravity);

    void PhysicsStep(float dt) override;
    // Wall-clock seconds spent in the simulation so far: structure and pose
    // sync, sweeps, Bullet's step and write-back, not the contact calls.
    double simulationSeconds() const;
    void OnDestroyObject(GameObject& object) override;

    // For the physics components.
    detail::PhysicsScene& scene() { return *scene_; }
    const detail::PhysicsScene& scene() const { return *scene_; }

  private:
    std::unique_ptr<detail::PhysicsScene> scene_;
};

}  // namespace rt
