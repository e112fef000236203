/*
 * Applies settings chained on a handle to the record behind it. The setters look the record up by
 * id at each call and do nothing if it is gone. They expect a non-null system, which
 * TweenHandleBase checks before calling them; HandleIsActive, HandleKill and HandleDuration check
 * for null themselves. The sequence methods pass steps, gaps and callbacks on to the system that
 * holds the timeline.
 */
#include "runtime/tween/tween_handle.hpp"

#include <algorithm>

#include "runtime/core/component.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/tween/tween_system.hpp"

namespace rt {
namespace detail {

void HandleSetEase(TweenSystem* s, TweenId id, Ease ease) {
    if (TweenRecord* r = s->Find(id)) r->ease = ease;
}

void HandleSetDelay(TweenSystem* s, TweenId id, float seconds) {
    if (TweenRecord* r = s->Find(id)) r->delay = std::max(0.0f, seconds);
}

void HandleSetLoops(TweenSystem* s, TweenId id, int loops) {
    // Any negative count becomes -1, which means forever; 0 becomes 1 and 3 stays 3.
    if (TweenRecord* r = s->Find(id)) r->loops = loops < 0 ? -1 : std::max(1, loops);
}

void HandleSetId(TweenSystem* s, TweenId id, int value) {
    if (TweenRecord* r = s->Find(id)) {
        r->id = value;
        r->hasId = true;
    }
}

void HandleSetTarget(TweenSystem* s, TweenId id, const void* target) {
    if (TweenRecord* r = s->Find(id)) r->target = target;
}

void HandleSetLink(TweenSystem* s, TweenId id, GameObject& object) {
    if (TweenRecord* r = s->Find(id)) {
        r->object = object.ref();
        r->linkedObject = true;
    }
}

void HandleSetLink(TweenSystem* s, TweenId id, Component& component) {
    if (TweenRecord* r = s->Find(id)) {
        r->component = component.ref();
        r->linkedComponent = true;
    }
}

void HandleOnUpdate(TweenSystem* s, TweenId id, TweenCallback fn) {
    if (TweenRecord* r = s->Find(id)) {
        r->onUpdate = std::move(fn);
        // Kept in step with onUpdate: an empty callback clears both. A second call replaces the
        // first callback, unlike HandleOnComplete.
        r->updates = static_cast<bool>(r->onUpdate);
    }
}

void HandleOnComplete(TweenSystem* s, TweenId id, TweenCallback fn) {
    TweenRecord* r = s->Find(id);
    // An empty callback is ignored and does not clear those already set.
    if (r == nullptr || !fn) return;
    if (!r->onComplete) {
        r->onComplete = std::move(fn);
    } else {
        // Wraps the old and new callbacks in one, so adding a, b and c nests as ((a, b), c) and
        // runs in that order. Both are moved in, as TweenCallback cannot be copied. The pair
        // exceeds kInlineBytes, so from the second callback on this allocates on the heap.
        r->onComplete = [first = std::move(r->onComplete), second = std::move(fn)]() mutable {
            first();
            second();
        };
    }
}

bool HandleIsActive(const TweenSystem* s, TweenId id) {
    if (s == nullptr) return false;
    const TweenRecord* r = s->Find(id);
    // A record that is found but in another state also counts as inactive.
    return r != nullptr && r->state == TweenState::Alive;
}

void HandleKill(TweenSystem* s, TweenId id) {
    if (s != nullptr) s->KillRecord(id);
}

float HandleDuration(TweenSystem* s, TweenId id) { return s == nullptr ? 0.0f : s->FullDuration(id); }

}  // namespace detail

SequenceHandle& SequenceHandle::AddStep(TweenSystem* stepSystem, TweenId step, detail::Placement placement,
                                        float at) {
    // A step of another system is not adopted, since its id has meaning only there; an empty step
    // handle fails the same test.
    if (system_ != nullptr && stepSystem == system_) system_->Adopt(id_, step, placement, at);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (system_ != nullptr) system_->AddInterval(id_, seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(TweenCallback fn) {
    if (system_ != nullptr) system_->AddCallback(id_, detail::Placement::Append, 0, std::move(fn));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float time, TweenCallback fn) {
    if (system_ != nullptr) system_->AddCallback(id_, detail::Placement::Insert, time, std::move(fn));
    return *this;
}

}  // namespace rt
