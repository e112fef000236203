/*
 * Turns two named operations into one event: UpdateNavMesh carries true from the start call and
 * false from the end call, so the calls belong in pairs.
 */
#include "game/battle/ground_animation_tracker.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/schema/declaration.hpp"

void GroundAnimationTracker::StartUpdateNavMesh() { EventManager::UpdateNavMesh.Raise(true); }

void GroundAnimationTracker::EndUpdateNavMesh() { EventManager::UpdateNavMesh.Raise(false); }

void GroundAnimationTracker::Declare(rt::Declaration<GroundAnimationTracker>& d) {
    d.Operation("StartUpdateNavMesh", &GroundAnimationTracker::StartUpdateNavMesh)
        .Operation("EndUpdateNavMesh", &GroundAnimationTracker::EndUpdateNavMesh);
}
