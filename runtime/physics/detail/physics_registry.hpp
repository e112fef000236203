#pragma once
// The records of a physics world's live colliders and rigid bodies: slots
// handed out and reused, the serials that order them, what the components'
// setters marked, the ignored pairs. Game-facing calls only write here; the
// Bullet side reads the marks before the next step or query.
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/core/detail/moved_transforms.hpp"
#include "runtime/physics/detail/contact_tracker.hpp"
#include "runtime/physics/detail/physics_records.hpp"

namespace rt {
class Component;
struct ComponentType;
class GameObject;
}  // namespace rt

namespace rt::detail {

class PhysicsRegistry {
  public:
    PhysicsRegistry();
    ~PhysicsRegistry();  // leaves the components unregistered
    PhysicsRegistry(const PhysicsRegistry&) = delete;
    PhysicsRegistry& operator=(const PhysicsRegistry&) = delete;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ForgetObject(GameObject& object);
    void BodyChanged(Rigidbody& body);
    void ColliderChanged(Collider& collider);

    void MarkColliderDirty(int slot);
    void MarkBodyDirty(int slot);
    // Gives back the slot of a removed record once its Bullet objects are gone.
    void FreeCollider(int slot);
    void FreeBody(int slot);

    // The record of the enabled Rigidbody nearest up from the collider, or -1.
    int ResolveOwner(const Collider& collider) const;

    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    bool IgnoredSerials(uint64_t a, uint64_t b) const;

    ContactEnd EndOf(int slot) const;
    bool Alive(const ContactEnd& end) const;
    // The records a setter marked or whose transform moved since the last
    // look, in slot order; the transforms' list emptied into them.
    void TakeMarked(std::vector<int>& bodySlots, std::vector<int>& colliderSlots);

    // Goes up by one with each collider removed: while it holds, every
    // collider alive before still is.
    uint64_t removals() const { return removals_; }

    std::vector<ColliderRecord> colliders;
    std::vector<BodyRecord> bodies;
    // Watched for every live record: code moving one lists it.
    MovedTransforms moved;
    // Marked since the last structure pass, which empties them.
    std::vector<int> dirtyColliders, deadColliders, dirtyBodies, deadBodies;
    bool structureChanged = false;

  private:
    // What a battle holds (pooled bullets included), so that its frames never
    // grow the records; more still works, growing once.
    static constexpr std::size_t kInitialBodies = 512;
    static constexpr std::size_t kInitialColliders = 1024;

    // Gives the lists room for every record, so that they grow only when the
    // records do rather than at each new peak of removals.
    void ReserveLists();
    // A free slot of `records`, or a new one.
    template <class Record>
    int TakeSlot(std::vector<Record>& records, std::vector<int>& freeSlots);
    void MarkCollidersBelowDirty(const GameObject& root);
    void MarkBody(int slot);
    void MarkCollider(int slot);
    void CollectCollidersBelow(const GameObject& object);
    // Whether a component is a Collider, or exactly a Rigidbody: decided once
    // per component type.
    const Collider* AsCollider(const Component& component);
    bool IsRigidbody(const Component& component) const;
    uint64_t EnsureSerial(uint64_t& serial) { return serial != 0 ? serial : (serial = ++serialCounter_); }

    uint64_t serialCounter_ = 0;
    std::size_t registered_ = 0;  // colliders and bodies now in the records
    uint64_t removals_ = 0;
    std::vector<int> freeColliders_, freeBodies_;
    std::vector<int> markedColliders_, markedBodies_;  // each slot at most once, by its record's flag
    std::vector<int> belowScratch_;                    // MarkCollidersBelowDirty's slots
    // Component types and whether they are colliders, sorted by address.
    std::vector<std::pair<const ComponentType*, bool>> colliderTypes_;
    const ComponentType* rigidbodyType_ = nullptr;
    std::vector<const ComponentType*> registeredColliderTypes_;  // of every collider that came, once each
    std::vector<std::pair<uint64_t, uint64_t>> ignored_;         // serial pairs, lower first, sorted
};

}  // namespace rt::detail
