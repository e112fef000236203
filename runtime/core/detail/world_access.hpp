#pragma once
// What runtime systems read of a World beyond what game code sees.
#include <cstdint>

#include "runtime/core/world.hpp"

namespace rt::detail {

struct WorldAccess {
    // Moves on whenever an object changes parent or sibling order, gains or
    // loses a component, or comes or goes: answers drawn from the shape of
    // the tree hold while it holds.
    static uint64_t HierarchyEdits(const World& world) { return world.hierarchyEdits_; }
};

}  // namespace rt::detail
