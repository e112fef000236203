/*
 * Fills in world, key and link from one component; get and set stay empty here.
 */
#include "runtime/tween/float_target.hpp"

namespace rt {

FloatTarget FloatTarget::FromComponent(Component& component) {
    FloatTarget t;
    t.world = &component.world();
    t.key = static_cast<const void*>(&component);
    t.link = component.ref();
    return t;
}

}  // namespace rt
