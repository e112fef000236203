/*
 * Start puts the platform at limit.x and schedules Move after Delay; Move then builds one endless
 * tween that crosses and returns, lapDuration per leg, linked to this component.
 */
#include "game/runner/platform_patrol.hpp"

#include <algorithm>

#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"

void PlatformPatrol::Start() {
    glm::vec3 p = transform().position();
    p.x = limit.x;  // the start itself is not kept on the track
    transform().SetPosition(p);
    Invoke("Move", Delay);
}

void PlatformPatrol::Move() {
    // Only the tween's ends are clamped, not the start: limit (-20, 5) starts at -20, crosses to
    // 5, then returns to -13.5.
    const float there = std::clamp(limit.y, -kTrackEdge, kTrackEdge);
    const float back = std::clamp(limit.x, -kTrackEdge, kTrackEdge);
    rt::tween::Sequence(world())
        .Append(rt::tween::MoveX(transform(), there, lapDuration).SetEase(rt::Ease::Linear))
        .Append(rt::tween::MoveX(transform(), back, lapDuration).SetEase(rt::Ease::Linear))
        .SetLoops(-1)
        .SetLink(*this);
}

void PlatformPatrol::Declare(rt::Declaration<PlatformPatrol>& d) {
    d.Field("limit", &PlatformPatrol::limit)
        .Field("lapDuration", &PlatformPatrol::lapDuration)
        .Field("Delay", &PlatformPatrol::Delay);
    d.Operation("Move", &PlatformPatrol::Move);
}
