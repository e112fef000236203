/*
 * Gives three component classes the fixed text names under which the caller's registry knows them;
 * a further class needs its own line.
 */
#include "runtime/animation/animation_types.hpp"

#include "runtime/animation/animator.hpp"
#include "runtime/animation/spring_bone.hpp"
#include "runtime/animation/state_motion.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.Register<SpringBone>("SpringBone");
    registry.Register<StateMotion>("StateMotion");
}

}  // namespace rt
