#pragma once
// Turns the registry's records into Bullet objects: a static or trigger
// collider into an object of its own, a body's solid colliders into one
// compound rigid body (or a swept sphere, or nothing for Bullet at all), and
// tears them down again when a record was marked. Also keeps the lists the
// step walks, redone only when a body is built or torn down.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "runtime/physics/detail/physics_registry.hpp"

namespace rt::detail {

class BodyBuilder {
  public:
    BodyBuilder(PhysicsRegistry& registry, btDiscreteDynamicsWorld& world, const glm::vec3& gravity);
    ~BodyBuilder();  // takes every object out of the Bullet world
    BodyBuilder(const BodyBuilder&) = delete;
    BodyBuilder& operator=(const BodyBuilder&) = delete;

    // Builds and tears down what the registry's marks ask for.
    void Sync();
    // Mass, gravity and constraints of a built body, from its Rigidbody.
    void ApplySettings(BodyRecord& rec) const;

    // Built bodies by what the step does with them, in slot order.
    const std::vector<int>& bulletBodies() const { return bulletBodies_; }
    const std::vector<int>& ownPoseBodies() const { return ownPoseBodies_; }  // swept and free
    // Moving bodies, parents before children (by depth, then serial).
    struct WriteEntry {
        int slot;
        int depth;
        uint64_t serial;
    };
    const std::vector<WriteEntry>& writeOrder() const { return writeOrder_; }

  private:
    void ReserveLists();
    void QueueTearDown(int bodySlot);
    void TearDown(int bodySlot);
    void FreeCollider(int slot);
    void PlaceCollider(int slot);
    void BuildStandalone(ColliderRecord& rec);
    void BuildBody(int slot);
    void ListBodiesByMode();
    void UpdateWriteOrder(const std::vector<int>& built);

    PhysicsRegistry& registry_;
    btDiscreteDynamicsWorld& world_;
    const glm::vec3& gravity_;
    std::vector<int> tearDown_;
    std::vector<int> bulletBodies_;
    std::vector<int> ownPoseBodies_;
    std::vector<WriteEntry> writeOrder_;  // kept in order from one structure change to the next
};

}  // namespace rt::detail
