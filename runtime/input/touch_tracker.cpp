/*
 * Turns pointer events, which may arrive several times between frames, into at most one touch per
 * pointer record and frame. The event methods only update records; NextFrame assigns finger ids,
 * picks phases, drops finished records and releases waiting presses.
 */
#include "runtime/input/touch_tracker.hpp"

#include <algorithm>

namespace rt {

TouchTracker::Pointer* TouchTracker::Live(int64_t pointerId) {
    for (Pointer& p : pointers_)
        if (p.id == pointerId && !p.up && !p.cancelled) return &p;
    return nullptr;
}

int TouchTracker::FreeFingerId() const {
    // Picks the lowest free id: with 0 and 2 in use it gives 1. A finger that ends in this frame
    // is still in pointers_, so its id is not reused until the next.
    for (int id = 0;; ++id) {
        bool taken = std::any_of(pointers_.begin(), pointers_.end(),
                                 [&](const Pointer& p) { return p.began && p.fingerId == id; });
        if (!taken) return id;
    }
}

void TouchTracker::PointerDown(int64_t pointerId, glm::vec2 position) {
    if (Pointer* live = Live(pointerId)) {
        // A second down without an up (lost event): it is the same press.
        live->position = position;
        return;
    }
    Pointer p;
    p.id = pointerId;
    p.position = position;
    // An earlier press with this id may be released but not yet reported as ended, so the new one
    // has to queue behind it.
    p.waiting =
        std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& o) { return o.id == pointerId; });
    pointers_.push_back(p);
}

void TouchTracker::PointerMove(int64_t pointerId, glm::vec2 position) {
    if (Pointer* p = Live(pointerId)) p->position = position;
}

void TouchTracker::PointerUp(int64_t pointerId, glm::vec2 position) {
    if (Pointer* p = Live(pointerId)) {
        p->position = position;
        p->up = true;
    }
}

void TouchTracker::PointerCancel(int64_t pointerId) {
    if (Pointer* p = Live(pointerId)) p->cancelled = true;
}

void TouchTracker::CancelAll() {
    // A released pointer keeps its normal end.
    for (Pointer& p : pointers_)
        if (!p.up) p.cancelled = true;
}

std::vector<Touch> TouchTracker::NextFrame() {
    std::vector<Touch> touches;
    std::vector<Pointer> kept;
    kept.reserve(pointers_.size());
    for (Pointer& p : pointers_) {
        if (p.waiting) {
            kept.push_back(p);
            continue;
        }
        if (!p.began && p.cancelled) continue;  // nobody saw it: nothing to end
        if (!p.began) p.fingerId = FreeFingerId();
        Touch t;
        t.fingerId = p.fingerId;
        t.position = p.position;
        t.deltaPosition = p.position - p.reported;
        bool done = false;
        // Began comes before the checks for release, so a press and release between two frames
        // gives Began now and Ended in the next frame.
        if (!p.began) {
            p.began = true;
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.0f);
        } else if (p.cancelled) {
            t.phase = TouchPhase::Canceled;
            done = true;
        } else if (p.up) {
            t.phase = TouchPhase::Ended;
            done = true;
        } else {
            t.phase = p.position != p.reported ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        p.reported = p.position;
        touches.push_back(t);
        if (!done) kept.push_back(p);
    }
    pointers_.swap(kept);
    // A press waiting on an earlier one of the same pointer begins once that one has ended.
    for (Pointer& p : pointers_) {
        if (!p.waiting) continue;
        // Flags change during the loop, so of two queued presses the first is released and then
        // holds back the second, keeping their order.
        p.waiting = std::any_of(pointers_.begin(), pointers_.end(),
                                [&](const Pointer& o) { return &o != &p && o.id == p.id && !o.waiting; });
    }
    return touches;
}

}  // namespace rt
