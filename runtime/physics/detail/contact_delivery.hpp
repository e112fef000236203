#pragma once
// Contacts of a step turned into the components' calls: begin, stay and end
// events from the tracker, delivered to every enabled component of the
// collider's object and of its body's object, in the colliders' order. A
// handler may do anything, even remove either collider: what was removed
// hears nothing more.
#include <vector>

#include "runtime/physics/detail/contact_tracker.hpp"
#include "runtime/physics/detail/physics_registry.hpp"

namespace rt::detail {

class ContactDelivery {
  public:
    explicit ContactDelivery(const PhysicsRegistry& registry);

    ContactTracker& tracker() { return tracker_; }
    void BeginStep() { tracker_.BeginStep(); }
    // After the simulation: this step's contacts against the last step's.
    void EndStep();
    // Runs game code.
    void Dispatch();

  private:
    // What a battle touches at once, so that its frames never grow the lists.
    static constexpr std::size_t kInitialContacts = 256;

    void DeliverSide(const ContactEvent& event, bool loReceives);

    const PhysicsRegistry& registry_;
    ContactTracker tracker_;
    std::vector<ContactEvent> events_;
};

}  // namespace rt::detail
