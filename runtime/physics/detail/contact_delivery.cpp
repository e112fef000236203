#include "runtime/physics/detail/contact_delivery.hpp"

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
            return registry_.Alive(c.lo) && registry_.Alive(c.hi) &&
                   !registry_.IgnoredSerials(c.lo.serial, c.hi.serial);
        },
        events_);
}

void ContactDelivery::Dispatch() {
    for (size_t e = 0; e < events_.size(); ++e) {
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
    if (!registry_.Alive(self) || !registry_.Alive(other)) return;
    const auto& colliders = registry_.colliders;
    const auto& bodies = registry_.bodies;
    Collider& selfCollider = *colliders[self.slot].collider;
    Collider& otherCollider = *colliders[other.slot].collider;

    // The collider's object, and the object of its Rigidbody when that is another one.
    GameObject* receivers[2] = {&selfCollider.gameObject(), nullptr};
    const int selfBody = colliders[self.slot].body;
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
        collision.normal = loReceives ? c.normal : -c.normal;
        collision.relativeVelocity = loReceives ? c.relativeVelocity : -c.relativeVelocity;
    }
    // Only a removal can end either collider's life here.
    uint64_t removals = registry_.removals();
    static constexpr uint8_t kHooks[2][3] = {
        {Component::kCollisionEnterHook, Component::kCollisionStayHook, Component::kCollisionExitHook},
        {Component::kTriggerEnterHook, Component::kTriggerStayHook, Component::kTriggerExitHook}};
    const uint8_t hook = kHooks[c.trigger ? 1 : 0][static_cast<int>(event.phase)];

    for (GameObject* receiver : receivers) {
        if (receiver == nullptr) continue;
        const auto& components = receiver->components();
        // Handlers may add components or switch colliders off: re-check after each.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            if (component->LeavesContactAlone(hook) || !component->isActiveAndEnabled()) continue;
            if (c.trigger) {
                switch (event.phase) {
                    case ContactPhase::Enter:
                        component->OnTriggerEnter(otherCollider);
                        break;
                    case ContactPhase::Stay:
                        component->OnTriggerStay(otherCollider);
                        break;
                    case ContactPhase::Exit:
                        component->OnTriggerExit(otherCollider);
                        break;
                }
            } else {
                switch (event.phase) {
                    case ContactPhase::Enter:
                        component->OnCollisionEnter(collision);
                        break;
                    case ContactPhase::Stay:
                        component->OnCollisionStay(collision);
                        break;
                    case ContactPhase::Exit:
                        component->OnCollisionExit(collision);
                        break;
                }
            }
            if (registry_.removals() != removals) {
                if (!registry_.Alive(self) || !registry_.Alive(other)) return;
                removals = registry_.removals();
            }
        }
    }
}

}  // namespace rt::detail
