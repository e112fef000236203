/*
 * Turns a step's contacts into hook calls on game components. EndStep has the tracker fill events_
 * once the step's contacts are in; Dispatch then walks that queue, offers each event to the lo
 * side and then the hi side, and empties it. Handlers run in the middle of the walk and can change
 * the registry, so both ends are checked again before each event, before each side and after a
 * removal.
 */
#include "runtime/physics/detail/contact_delivery.hpp"

#include "runtime/core/detail/component_hooks.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace rt::detail {

ContactDelivery::ContactDelivery(const PhysicsRegistry& registry) : registry_(registry) {
    tracker_.Reserve(kInitialContacts);
    events_.reserve(2 * kInitialContacts);  // each contact of both steps ends, stays or begins
}

void ContactDelivery::EndStep() {
    tracker_.EndStep(
        [this](const Contact& c) {
            // The tracker asks this for ended pairs only; Enter and Stay are queued unfiltered and
            // meet the same tests in Dispatch.
            return registry_.Alive(c.lo) && registry_.Alive(c.hi) &&
                   !registry_.IgnoredSerials(c.lo.serial, c.hi.serial);
        },
        events_);
}

void ContactDelivery::Dispatch() {
    for (size_t e = 0; e < events_.size(); ++e) {
        // A copy, reached by index, so the event in hand doesn't depend on events_ keeping its
        // storage while handlers run.
        const ContactEvent event = events_[e];
        if (!registry_.Alive(event.contact.lo) || !registry_.Alive(event.contact.hi)) continue;
        if (registry_.IgnoredSerials(event.contact.lo.serial, event.contact.hi.serial)) continue;
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
    events_.clear();
}

void ContactDelivery::DeliverSide(const ContactEvent& event, bool loReceives) {
    const Contact& c = event.contact;
    const ContactEnd& self = loReceives ? c.lo : c.hi;
    const ContactEnd& other = loReceives ? c.hi : c.lo;
    // The lo side's handlers may have removed an end before the hi side's turn, and the slots
    // index the records below.
    if (!registry_.Alive(self) || !registry_.Alive(other)) return;
    const auto& colliders = registry_.colliders;
    const auto& bodies = registry_.bodies;
    Collider& selfCollider = *colliders[self.slot].collider;
    Collider& otherCollider = *colliders[other.slot].collider;

    // The collider's object, and the object of its Rigidbody when that is another one.
    GameObject* receivers[2] = {&selfCollider.gameObject(), nullptr};
    const int selfBody = colliders[self.slot].body;
    // A body on the collider's own object is left out, or its components would hear the event
    // twice.
    if (selfBody >= 0 && bodies[selfBody].rb != nullptr && &bodies[selfBody].rb->gameObject() != receivers[0])
        receivers[1] = &bodies[selfBody].rb->gameObject();

    Collision collision;
    if (!c.trigger) {
        collision.collider = &otherCollider;
        const int otherBody = colliders[other.slot].body;
        collision.gameObject = otherBody >= 0 && bodies[otherBody].rb != nullptr
                                   ? &bodies[otherBody].rb->gameObject()
                                   : &otherCollider.gameObject();
        collision.point = c.point;
        // The stored normal points at lo, so flipping it for hi makes it point at whichever side
        // receives: with lo resting on hi, lo gets (0, 1, 0) and hi gets (0, -1, 0).
        collision.normal = loReceives ? c.normal : -c.normal;
        collision.relativeVelocity = loReceives ? c.relativeVelocity : -c.relativeVelocity;
    }
    // Only a removal can end either collider's life here.
    uint64_t removals = registry_.removals();
    static constexpr uint8_t kHooks[2][3] = {
        {ComponentHooks::kCollisionEnter, ComponentHooks::kCollisionStay, ComponentHooks::kCollisionExit},
        {ComponentHooks::kTriggerEnter, ComponentHooks::kTriggerStay, ComponentHooks::kTriggerExit}};
    // The columns follow ContactPhase's order: a trigger pair's Exit picks kHooks[1][2],
    // kTriggerExit.
    const uint8_t hook = kHooks[c.trigger ? 1 : 0][static_cast<int>(event.phase)];

    for (GameObject* receiver : receivers) {
        if (receiver == nullptr) continue;
        // Handlers may add components or switch colliders off: re-read the list after each.
        for (size_t i = 0; i < receiver->components().size(); ++i) {
            Component* component = receiver->components()[i].get();
            // Tested right before the call, so a component that an earlier handler disabled is
            // skipped.
            if (ComponentHooks::LeavesContactAlone(*component, hook) || !component->isActiveAndEnabled())
                continue;
            if (c.trigger) {
                switch (event.phase) {
                    case ContactPhase::Enter: ComponentHooks::TriggerEnter(*component, otherCollider); break;
                    case ContactPhase::Stay: ComponentHooks::TriggerStay(*component, otherCollider); break;
                    case ContactPhase::Exit: ComponentHooks::TriggerExit(*component, otherCollider); break;
                }
            } else {
                switch (event.phase) {
                    case ContactPhase::Enter: ComponentHooks::CollisionEnter(*component, collision); break;
                    case ContactPhase::Stay: ComponentHooks::CollisionStay(*component, collision); break;
                    case ContactPhase::Exit: ComponentHooks::CollisionExit(*component, collision); break;
                }
            }
            // Liveness is looked up again only when the count has moved; if both ends survived,
            // the new count becomes the baseline and delivery goes on.
            if (registry_.removals() != removals) {
                if (!registry_.Alive(self) || !registry_.Alive(other)) return;
                removals = registry_.removals();
            }
        }
    }
}

}  // namespace rt::detail
