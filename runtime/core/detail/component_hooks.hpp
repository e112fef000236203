#pragma once
// The runtime's calls into a component's hooks, beyond the lifecycle the
// World runs: contact calls from the physics world, and an Update that rests.
#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/core/detail/world_access.hpp"

namespace rt::detail {

struct ComponentHooks {
    static constexpr uint8_t kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4, kCollisionEnter = 8,
                             kCollisionStay = 16, kCollisionExit = 32;
    // Whether the contact handler for kTriggerEnter... was found not overridden.
    static bool LeavesContactAlone(const Component& c, uint8_t hook) {
        return (c.unusedContacts_ & hook) != 0;
    }

    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
    static void CollisionStay(Component& c, const Collision& collision) { c.OnCollisionStay(collision); }
    static void CollisionExit(Component& c, const Collision& collision) { c.OnCollisionExit(collision); }

    // For an Update that has nothing to do for a while: the frame loop stops
    // calling it until it is needed again (call that before it is).
    static void SetUpdateNeeded(Component& c, bool needed) {
        WorldAccess::SetUpdateNeeded(c.world(), c, needed);
    }
};

}  // namespace rt::detail
