#pragma once
// A World's physics: the records of its colliders and bodies, the Bullet
// world built from them, the swept bodies and the contact calls, put
// together into steps and queries. Only runtime/physics sources include this
// header; nothing here reaches the game.
//
// Game-facing calls (enable, disable, setters...) only write into the
// records or the components; the Bullet world changes only at the start of a
// step or query, so a handler can do anything while contacts are being
// delivered.
#include <glm/vec3.hpp>

#include "runtime/physics/detail/bullet_bridge.hpp"
#include "runtime/physics/detail/contact_delivery.hpp"
#include "runtime/physics/detail/physics_registry.hpp"
#include "runtime/physics/detail/swept_bodies.hpp"

namespace rt {
struct RaycastHit;
}

namespace rt::detail {

class PhysicsScene {
  public:
    PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void AddCollider(Collider& collider) { registry_.AddCollider(collider); }
    void RemoveCollider(Collider& collider) { registry_.RemoveCollider(collider); }
    void AddBody(Rigidbody& body) { registry_.AddBody(body); }
    void RemoveBody(Rigidbody& body) { registry_.RemoveBody(body); }
    void ForgetObject(GameObject& object) { registry_.ForgetObject(object); }
    // From the setters: a body's settings, or a collider's shape or trigger
    // flag, changed; looked at before the next step or query.
    void BodyChanged(Rigidbody& body) { registry_.BodyChanged(body); }
    void ColliderChanged(Collider& collider) { registry_.ColliderChanged(collider); }

    void SetIgnore(Collider& a, Collider& b, bool ignore) { registry_.SetIgnore(a, b, ignore); }
    bool IsIgnored(const Collider& a, const Collider& b) const { return registry_.IsIgnored(a, b); }

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers);
    void Step(float dt);
    // Time spent simulating (not delivering contacts) since the scene was made.
    double stepSeconds() const { return stepSeconds_; }

    const glm::vec3& gravity() const { return bridge_.gravity(); }
    void SetGravity(const glm::vec3& gravity) { bridge_.SetGravity(gravity); }

  private:
    // In this order, so that each goes before what it uses.
    PhysicsRegistry registry_;
    ContactDelivery delivery_;
    BulletBridge bridge_;
    SweptBodies swept_;
    double stepSeconds_ = 0;
};

}  // namespace rt::detail
