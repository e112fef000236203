/*
 * Colliders and bodies are kept in slot-indexed records, along with lists of the slots that need
 * work. Adding a component takes a slot, watches its transform and marks it dirty; removing it
 * cuts the link at once but only queues the slot as dead, and FreeCollider or FreeBody makes it
 * reusable later. Changed settings and moved transforms gather in marked lists that TakeMarked
 * hands over. A component's physicsSlot_ and its record refer to each other, with -1 meaning
 * unregistered, and generations tell successive users of a slot apart.
 */
#include "runtime/physics/detail/physics_registry.hpp"

#include <algorithm>
#include <initializer_list>
#include <typeinfo>

#include "runtime/core/game_object.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace rt::detail {

namespace {

// Makes a pair independent of argument order: (7, 3) and (3, 7) both give {3, 7}.
std::pair<uint64_t, uint64_t> OrderedPair(uint64_t a, uint64_t b) {
    return a < b ? std::pair<uint64_t, uint64_t>{a, b} : std::pair<uint64_t, uint64_t>{b, a};
}

}  // namespace

PhysicsRegistry::PhysicsRegistry() {
    bodies.reserve(kInitialBodies);
    colliders.reserve(kInitialColliders);
    ReserveLists();
}

PhysicsRegistry::~PhysicsRegistry() {
    for (BodyRecord& rec : bodies) {
        // A removed component was unwatched and had its slot reset when it left.
        if (rec.rb == nullptr) continue;
        rec.rb->physicsSlot_ = -1;
        moved.Unwatch(rec.rb->transform());
    }
    for (ColliderRecord& rec : colliders) {
        if (rec.collider == nullptr) continue;
        rec.collider->physicsSlot_ = -1;
        moved.Unwatch(rec.collider->transform());
    }
}

void PhysicsRegistry::ReserveLists() {
    // Each slot is in a list at most once per pass.
    const std::size_t colliderCount = colliders.capacity(), bodyCount = bodies.capacity();
    // Sized by the records' capacity, not their count, so repeated calls do nothing until a record
    // vector grows.
    for (auto* list : {&freeColliders_, &dirtyColliders, &deadColliders, &markedColliders_})
        list->reserve(colliderCount);
    for (auto* list : {&freeBodies_, &dirtyBodies, &deadBodies, &markedBodies_}) list->reserve(bodyCount);
}

// The slot freed last is reused first. Otherwise a record is appended, which may move all the
// others: references into the vector taken before this call are void, slot numbers are not.
template <class Record>
int PhysicsRegistry::TakeSlot(std::vector<Record>& records, std::vector<int>& freeSlots) {
    if (!freeSlots.empty()) {
        const int slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    records.emplace_back();
    ReserveLists();
    return static_cast<int>(records.size()) - 1;
}

void PhysicsRegistry::AddCollider(Collider& collider) {
    if (collider.physicsSlot_ >= 0) return;
    const int slot = TakeSlot(colliders, freeColliders_);
    ColliderRecord& rec = colliders[slot];
    ++registered_;
    rec.collider = &collider;
    rec.transform = &collider.transform();
    // The serial is stored on the component and survives RemoveCollider, so ignored pairs still
    // match after the collider is added again.
    rec.serial = EnsureSerial(collider.physicsSerial_);
    collider.physicsSlot_ = slot;
    // Notes each collider type once, so that TakeMarked can recognise colliders by comparing type
    // pointers instead of casting.
    if (std::find(registeredColliderTypes_.begin(), registeredColliderTypes_.end(), &collider.type()) ==
        registeredColliderTypes_.end())
        registeredColliderTypes_.push_back(&collider.type());
    moved.Watch(collider.transform());
    MarkColliderDirty(slot);
}

// The record keeps its Bullet shape and object until FreeCollider resets it, so they can still be
// reached through deadColliders. The slot may also still stand in the dirty or marked lists, whose
// readers must expect a null collider.
void PhysicsRegistry::RemoveCollider(Collider& collider) {
    const int slot = collider.physicsSlot_;
    if (slot < 0) return;
    collider.physicsSlot_ = -1;
    --registered_;
    ++removals_;
    moved.Unwatch(collider.transform());
    ColliderRecord& rec = colliders[slot];
    rec.collider = nullptr;
    ++rec.generation;  // contacts still naming the old generation are void
    deadColliders.push_back(slot);
    structureChanged = true;
}

void PhysicsRegistry::AddBody(Rigidbody& body) {
    if (body.physicsSlot_ >= 0) return;
    const int slot = TakeSlot(bodies, freeBodies_);
    BodyRecord& rec = bodies[slot];
    ++registered_;
    rec.rb = &body;
    rec.transform = &body.transform();
    rec.serial = EnsureSerial(body.physicsSerial_);
    // Noted only for a plain Rigidbody; from then on IsRigidbody compares a pointer.
    if (rigidbodyType_ == nullptr && typeid(body) == typeid(Rigidbody)) rigidbodyType_ = &body.type();
    body.physicsSlot_ = slot;
    moved.Watch(body.transform());
    MarkBodyDirty(slot);
    // Colliders below may now belong to this body rather than one further up.
    MarkCollidersBelowDirty(body.gameObject());
}

// As with colliders, the slot is only queued. The record's children, compound and Bullet body stay
// readable until FreeBody.
void PhysicsRegistry::RemoveBody(Rigidbody& body) {
    const int slot = body.physicsSlot_;
    if (slot < 0) return;
    body.physicsSlot_ = -1;
    --registered_;
    moved.Unwatch(body.transform());
    BodyRecord& rec = bodies[slot];
    rec.rb = nullptr;
    ++rec.generation;
    deadBodies.push_back(slot);
    structureChanged = true;
}

void PhysicsRegistry::ForgetObject(GameObject& object) {
    // Objects usually go after their components left: nothing to look for then.
    if (registered_ == 0 && ignored_.empty()) return;
    for (const auto& component : object.components()) {
        if (auto* collider = ComponentCast<Collider>(component.get())) {
            RemoveCollider(*collider);
            const uint64_t serial = collider->physicsSerial_;
            // Done even if the collider had already left, since ignored pairs outlast
            // registration. For serial 5 this drops {3, 5} and {5, 9} but keeps {3, 9}; the rest
            // stay sorted for the binary searches.
            if (serial != 0)
                std::erase_if(ignored_,
                              [serial](const auto& p) { return p.first == serial || p.second == serial; });
        } else if (auto* body = ComponentCast<Rigidbody>(component.get())) {
            RemoveBody(*body);
        }
    }
}

void PhysicsRegistry::BodyChanged(Rigidbody& body) {
    if (body.physicsSlot_ < 0) return;
    // `changed` says settings were set, `marked` only that the slot is listed. TakeMarked clears
    // just the latter and leaves `changed` for whoever looks at the record.
    bodies[body.physicsSlot_].changed = true;
    MarkBody(body.physicsSlot_);
}

void PhysicsRegistry::ColliderChanged(Collider& collider) {
    if (collider.physicsSlot_ < 0) return;
    colliders[collider.physicsSlot_].changed = true;
    MarkCollider(collider.physicsSlot_);
}

void PhysicsRegistry::MarkBody(int slot) {
    // The flag's old value decides: only the first mark since the last TakeMarked lists the slot.
    if (std::exchange(bodies[slot].marked, true)) return;
    markedBodies_.push_back(slot);
}

void PhysicsRegistry::MarkCollider(int slot) {
    if (std::exchange(colliders[slot].marked, true)) return;
    markedColliders_.push_back(slot);
}

void PhysicsRegistry::TakeMarked(std::vector<int>& bodySlots, std::vector<int>& colliderSlots) {
    // A listed transform's object carries the registered body or colliders:
    // their types are the few noted when they came.
    moved.Drain([this](Transform& t) {
        for (const auto& component : t.gameObject().components()) {
            const Component& c = *component;
            const ComponentType* type = &c.type();
            if (type == rigidbodyType_) {
                // A component that is present but not registered has slot -1 and is passed over.
                if (const int slot = static_cast<const Rigidbody&>(c).physicsSlot_; slot >= 0) MarkBody(slot);
            } else if (std::find(registeredColliderTypes_.begin(), registeredColliderTypes_.end(), type) !=
                       registeredColliderTypes_.end()) {
                if (const int slot = static_cast<const Collider&>(c).physicsSlot_; slot >= 0)
                    MarkCollider(slot);
            }
        }
    });
    // In slot order, as a pass over every record would meet them.
    std::sort(markedBodies_.begin(), markedBodies_.end());
    std::sort(markedColliders_.begin(), markedColliders_.end());
    // Cleared as the lists are handed over, so that a later change can list the slot again.
    for (int slot : markedBodies_) bodies[slot].marked = false;
    for (int slot : markedColliders_) colliders[slot].marked = false;
    // The caller's old vectors become the next lists: their contents are dropped below, but their
    // storage is reused.
    bodySlots.swap(markedBodies_);
    colliderSlots.swap(markedColliders_);
    markedBodies_.clear();
    markedColliders_.clear();
}

void PhysicsRegistry::MarkColliderDirty(int slot) {
    ColliderRecord& rec = colliders[slot];
    // Keeps a slot from being listed twice. Whoever empties dirtyColliders must also clear the
    // flag, or the slot is not listed again.
    if (!rec.dirty) {
        rec.dirty = true;
        dirtyColliders.push_back(slot);
    }
    structureChanged = true;
}

void PhysicsRegistry::MarkBodyDirty(int slot) {
    BodyRecord& rec = bodies[slot];
    if (!rec.dirty) {
        rec.dirty = true;
        dirtyBodies.push_back(slot);
    }
    structureChanged = true;
}

void PhysicsRegistry::FreeCollider(int slot) {
    ColliderRecord& rec = colliders[slot];
    const uint32_t generation = rec.generation;
    // Destroys the shape and the Bullet object, so the object must be out of the Bullet world by
    // now.
    rec = ColliderRecord{};
    // Carried over so that old contacts stay void. If slot 4 had generation 2, removal made it 3;
    // an end naming {4, 2} fails Alive even after a new collider takes the slot.
    rec.generation = generation;
    freeColliders_.push_back(slot);
}

void PhysicsRegistry::FreeBody(int slot) {
    BodyRecord& rec = bodies[slot];
    auto children = std::move(rec.children);  // keeps its capacity for the next body
    children.clear();
    const uint32_t generation = rec.generation;
    // Destroys the compound and the rigid body, which must have left the Bullet world first.
    rec = BodyRecord{};
    rec.generation = generation;
    rec.children = std::move(children);
    freeBodies_.push_back(slot);
}

void PhysicsRegistry::MarkCollidersBelowDirty(const GameObject& root) {
    // The object's own tree rather than every collider of the scene, marked
    // in slot order as a pass over the records would.
    belowScratch_.clear();
    CollectCollidersBelow(root);
    std::sort(belowScratch_.begin(), belowScratch_.end());
    for (int slot : belowScratch_) MarkColliderDirty(slot);
}

// Does not stop at objects with a body of their own. Marking their colliders as well leaves
// ownership unaffected, since ResolveOwner finds the nearer body.
void PhysicsRegistry::CollectCollidersBelow(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (const Collider* c = AsCollider(*component); c != nullptr && c->physicsSlot_ >= 0)
            belowScratch_.push_back(c->physicsSlot_);
    }
    // Colliders of an object that is inactive in the scene are not registered,
    // unless it is being switched off right now; a freshly enabled bullet's
    // models and effects are still asleep when its body comes.
    for (const GameObject* child : object.children())
        if (child->activeInHierarchy() || child->switchingOff()) CollectCollidersBelow(*child);
}

// Remembers per component type whether it is a collider, in a list sorted by type pointer. Only
// the first component of a type costs a dynamic_cast; types that are not colliders are remembered
// too.
const Collider* PhysicsRegistry::AsCollider(const Component& component) {
    const ComponentType* type = &component.type();
    auto at = std::lower_bound(colliderTypes_.begin(), colliderTypes_.end(), type,
                               [](const auto& entry, const ComponentType* t) {
                                   // std::less orders unrelated pointers consistently, which a
                                   // bare < does not guarantee.
                                   return std::less<const ComponentType*>()(entry.first, t);
                               });
    if (at == colliderTypes_.end() || at->first != type)
        at = colliderTypes_.insert(at, {type, dynamic_cast<const Collider*>(&component) != nullptr});
    return at->second ? static_cast<const Collider*>(&component) : nullptr;
}

bool PhysicsRegistry::IsRigidbody(const Component& component) const {
    if (rigidbodyType_ != nullptr) return &component.type() == rigidbodyType_;
    return typeid(component) == typeid(Rigidbody);
}

// Walks up from the collider's own object, and the nearest registered body wins. An unregistered
// one is passed over: with slot -1 on the parent and 3 on the grandparent, the answer is 3.
// Without any, -1 means static.
int PhysicsRegistry::ResolveOwner(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
        for (const auto& component : o->components()) {
            const Component& c = *component;
            if (!IsRigidbody(c)) continue;
            const int slot = static_cast<const Rigidbody&>(c).physicsSlot_;
            if (slot >= 0) return slot;
        }
    }
    return -1;
}

// Works for colliders not registered yet, as it gives them serials. Inserting at the lower bound
// keeps the list sorted, and repeating a call changes nothing.
void PhysicsRegistry::SetIgnore(Collider& a, Collider& b, bool ignore) {
    const uint64_t sa = EnsureSerial(a.physicsSerial_);
    const uint64_t sb = EnsureSerial(b.physicsSerial_);
    if (sa == sb) return;
    const std::pair<uint64_t, uint64_t> key = OrderedPair(sa, sb);
    auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key);
    const bool present = it != ignored_.end() && *it == key;
    if (ignore && !present) ignored_.insert(it, key);
    if (!ignore && present) ignored_.erase(it);
}

bool PhysicsRegistry::IsIgnored(const Collider& a, const Collider& b) const {
    // A collider with serial 0 was never given one, so no pair can name it.
    if (a.physicsSerial_ == 0 || b.physicsSerial_ == 0) return false;
    return IgnoredSerials(a.physicsSerial_, b.physicsSerial_);
}

bool PhysicsRegistry::IgnoredSerials(uint64_t a, uint64_t b) const {
    if (ignored_.empty()) return false;
    return std::binary_search(ignored_.begin(), ignored_.end(), OrderedPair(a, b));
}

ContactEnd PhysicsRegistry::EndOf(int slot) const {
    const ColliderRecord& rec = colliders[slot];
    return {slot, rec.generation, rec.serial};
}

bool PhysicsRegistry::Alive(const ContactEnd& end) const {
    if (end.slot < 0 || static_cast<size_t>(end.slot) >= colliders.size()) return false;
    const ColliderRecord& rec = colliders[end.slot];
    // The generation rejects ends from an earlier user of the slot; the null check rejects an end
    // taken after its collider was removed, whose generation still matches.
    return rec.collider != nullptr && rec.generation == end.generation;
}

}  // namespace rt::detail
