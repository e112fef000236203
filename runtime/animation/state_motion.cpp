/*
 * Follows one animator state through two latches, playing_ and done_, and computes a drawn
 * position without touching the object's transform.
 */
#include "runtime/animation/state_motion.hpp"

#include <algorithm>
#include <glm/common.hpp>

#include "runtime/animation/animator.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

void StateMotion::Declare(Declaration<StateMotion>& d) {
    d.Field("animator", &StateMotion::animator)
        .Field("layer", &StateMotion::layer)
        .Field("state", &StateMotion::state)
        .Field("from", &StateMotion::from)
        .Field("to", &StateMotion::to);
}

glm::vec3 StateMotion::PositionAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are eased: t = 0.25 gives 0.0625 * 2.5, about 0.156 of the way.
    return glm::mix(from, to, t * t * (3.0f - 2.0f * t));
}

void StateMotion::OnEnable() {
    playing_ = false;
    done_ = false;
    shown_ = from;
}

void StateMotion::LateUpdate() {
    if (done_ || !animator) return;
    if (animator->IsInState(layer, state)) {
        playing_ = true;
        shown_ = PositionAt(animator->NormalizedTime(layer));
    } else if (playing_) {
        // Entering the state again replays nothing until OnEnable clears both flags.
        done_ = true;
        shown_ = to;
    }
}

}  // namespace rt
