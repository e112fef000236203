#pragma once
// The bodies that keep their own pose rather than a Bullet body: a small fast
// sphere in continuous mode, moved by exact sphere sweeps against what the
// broadphase holds (stopping at the first solid, sliding along it, passing
// through triggers), and a dynamic body without solid colliders, integrated
// as a point.
#include "runtime/physics/detail/bullet_bridge.hpp"
#include "runtime/physics/detail/contact_tracker.hpp"
#include "runtime/physics/detail/physics_registry.hpp"

namespace rt::detail {

class SweptBodies {
  public:
    SweptBodies(PhysicsRegistry& registry, BulletBridge& bridge, ContactTracker& tracker)
        : registry_(registry), bridge_(bridge), tracker_(tracker) {}

    // After the Bullet bodies' inputs, before Bullet's step; the contacts
    // the sweeps make go to the tracker.
    void Move(float dt);

  private:
    void Sweep(BodyRecord& rec, Rigidbody& rb, float dt);

    PhysicsRegistry& registry_;
    BulletBridge& bridge_;
    ContactTracker& tracker_;
};

}  // namespace rt::detail
