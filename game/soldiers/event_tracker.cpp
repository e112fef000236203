/*
 * Lets a clip event through only while it fits the soldier's transformationDirection, so an event
 * left over from a change that has since been reversed is dropped. Both handlers reach the soldier
 * through FindSoldier, which looks it up once and keeps it.
 */
#include "game/soldiers/event_tracker.hpp"

#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_setting.hpp"
#include "runtime/animation/spring_bone.hpp"
#include "runtime/schema/declaration.hpp"

void EventTracker::Start() { FindSoldier(); }

Soldier* EventTracker::FindSoldier() {
    // Clip events can arrive before this component's first frame.
    if (!soldier) {
        if (auto* found = GetComponentInParent<Soldier>()) soldier = found->RefAs<Soldier>();
    }
    return soldier.get();
}

void EventTracker::TransformSoldier(int /*direction*/) {
    Soldier* owner = FindSoldier();
    // Unlock sets the direction back to 1, so a repeated event from the same demotion does
    // nothing.
    if (owner != nullptr && owner->transformationDirection == -1.0f) owner->Unlock(false);
}

void EventTracker::OnTransformationComplete(int direction) {
    Soldier* owner = FindSoldier();
    if (owner == nullptr || owner->transformationDirection != static_cast<float>(direction)) return;
    // FaceTarget does not turn the soldier while this is set.
    owner->isTransforming = false;
    const auto index = static_cast<size_t>(SoldierTypeIndex(owner->soldierType));
    if (index < owner->soldierModel.size() && owner->soldierModel[index] &&
        owner->soldierModel[index]->springBones)
        owner->soldierModel[index]->springBones->SetEnabled(true);
}

void EventTracker::Declare(rt::Declaration<EventTracker>& d) {
    d.Field("soldier", &EventTracker::soldier);
    d.Operation("TransformSoldier", &EventTracker::TransformSoldier)
        .Operation("OnTransformationComplete", &EventTracker::OnTransformationComplete);
}
