/*
 * Plays tweens and sequences from a pool of records that ids reach by slot and generation.
 * TweenStep takes each running top-level record to its elapsed time; a leaf turns that time into a
 * value and writes it, while a sequence passes its steps times measured from their own starts.
 * Stopping only changes a record's state: Compact frees it later, after any step in progress, so
 * references held across user callbacks stay valid. Code that has just run a callback must read
 * the state again before going on. A sequence takes new steps only until it is laid out.
 */
#include "runtime/tween/tween_system.hpp"
#include "runtime/platform/log.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/core/world.hpp"

namespace rt {

using detail::kNoRecord;
using detail::Placement;
using detail::SequenceItem;
using detail::TweenKind;
using detail::TweenState;

namespace {

// Slack for comparing accumulated frame times with step times.
constexpr double kTimeSlack = 1e-6;
// A sequence catching up on more passes than this in one update skips the oldest.
constexpr long kMaxPassesPerUpdate = 64;

// Exact at both ends: t = 0 gives a, t = 1 gives b.
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a * (1.0f - t) + b * t; }

// Height share of `jumps` parabolic hops at progress e (0 at every landing).
float Hop(float e, int jumps) {
    // An ease may leave the range 0 to 1, and there the hop adds no height. With 2 jumps, e = 0.25
    // gives u = 0.5 and the full height 1, e = 0.5 gives u = 1 and a landing at 0, and e = 0.625
    // gives f = 0.25 and 0.75.
    if (e <= 0.0f || e >= 1.0f) return 0.0f;
    float u = e * static_cast<float>(std::max(1, jumps));
    float f = u - std::floor(u);
    return 4.0f * f * (1.0f - f);
}

// Gives a negative count only for a top-level record that plays forever, so callers test passes >
// 0 before they multiply by it. Zero loops count as one pass.
int PassCount(const detail::TweenRecord& r) {
    if (r.loops == 0) return 1;
    if (r.loops < 0 && r.parent != kNoRecord) return 1;  // a step cannot loop forever
    return r.loops;
}

// Writes the value at eased share `e` of the way. Inlined into its one
// caller, the update every running tween goes through.
[[gnu::always_inline]] inline void Apply(detail::TweenRecord& r, float e) {
    // Null for kinds that animate no transform; the Float and Value cases below never touch it.
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Move: t->SetPosition(Mix(r.from, r.to, e)); break;
        case TweenKind::MoveLocal: t->SetLocalPosition(Mix(r.from, r.to, e)); break;
        // The other two axes are read back on each update, so something else can move them
        // meanwhile. The animated axis keeps its ends in from.x and to.x, whichever axis it is.
        case TweenKind::MoveAxis: {
            glm::vec3 p = t->position();
            p[r.axis] = Mix(r.from.x, r.to.x, e);
            t->SetPosition(p);
            break;
        }
        case TweenKind::MoveLocalAxis: {
            glm::vec3 p = t->localPosition();
            p[r.axis] = Mix(r.from.x, r.to.x, e);
            t->SetLocalPosition(p);
            break;
        }
        // The hop is added on top of the straight line between the ends, so a jump between
        // different heights still lands exactly on `to`.
        case TweenKind::Jump: {
            glm::vec3 p = Mix(r.from, r.to, e);
            p.y += r.power * Hop(e, r.jumps);
            t->SetPosition(p);
            break;
        }
        case TweenKind::Scale: t->SetLocalScale(Mix(r.from, r.to, e)); break;
        case TweenKind::ScaleAxis: {
            glm::vec3 s = t->localScale();
            s[r.axis] = Mix(r.from.x, r.to.x, e);
            t->SetLocalScale(s);
            break;
        }
        case TweenKind::RotateLocal:
            // glm::slerp takes the shorter arc between the two orientations.
            t->SetLocalRotation(e >= 1.0f ? r.rotationTo : glm::slerp(r.rotationFrom, r.rotationTo, e));
            break;
        case TweenKind::Float:
            if (r.set) r.set(Mix(r.from.x, r.to.x, e));
            break;
        case TweenKind::Value:
            if (r.onValue) r.onValue(Mix(r.from.x, r.to.x, e));
            break;
        case TweenKind::Sequence: break;
    }
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) { active_.reserve(256); }

TweenSystem::~TweenSystem() = default;

// Pool -----------------------------------------------------------------------

TweenId TweenSystem::Create(TweenKind kind) {
    // Freed slots are used first. A new chunk is a separate allocation, so growing the pool moves
    // no existing record and a Record& held by a caller stays good when a callback creates tweens.
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = recordCount_++;
        if ((index >> kChunkBits) >= chunks_.size()) {
            chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
            // A record is free at most once: room for the whole pool, grown with it.
            free_.reserve(chunks_.size() * kChunkSize);
            active_.reserve(chunks_.size() * kChunkSize);
        }
    }
    Record& r = At(index);
    // The reset below would put the generation back to 1 and let ids from the slot's earlier uses
    // match again, so it is carried over.
    const uint32_t generation = r.generation;
    auto items = std::move(r.items);  // keeps its capacity
    items.clear();
    r = Record{};
    r.generation = generation;
    r.items = std::move(items);
    r.kind = kind;
    r.state = TweenState::Alive;
    r.fresh = true;
    if (kind == TweenKind::Sequence) r.ease = Ease::Linear;
    active_.push_back(index);
    return {index, generation};
}

// Finds records that are killed or completed but not yet released too, so callers that need a
// running one must also check for Alive. The index test comes first because a default id holds
// UINT32_MAX, which has no chunk behind it.
detail::TweenRecord* TweenSystem::Find(TweenId id) {
    if (id.index >= recordCount_) return nullptr;
    Record& r = At(id.index);
    if (r.generation != id.generation || r.state == TweenState::Free) return nullptr;
    return &r;
}

const detail::TweenRecord* TweenSystem::Find(TweenId id) const {
    if (id.index >= recordCount_) return nullptr;
    const Record& r = At(id.index);
    if (r.generation != id.generation || r.state == TweenState::Free) return nullptr;
    return &r;
}

void TweenSystem::Release(uint32_t index) {
    Record& r = At(index);
    // A slot must enter the free list once only, or two later tweens would share it.
    if (r.state == TweenState::Free) return;
    // A sequence owns its steps: they are freed here with it, nested ones by recursion, and not
    // when they finish or are killed.
    for (SequenceItem& item : r.items) {
        if (item.child != kNoRecord) Release(item.child);
    }
    r.items.clear();
    // Clearing the callables now lets go of whatever they captured, instead of holding it until
    // the slot is used again.
    r.get = nullptr;
    r.set = nullptr;
    r.onValue = nullptr;
    r.onUpdate = nullptr;
    r.updates = false;
    r.onComplete = nullptr;
    r.object.reset();
    r.component.reset();
    r.transform = nullptr;
    r.target = nullptr;
    r.parent = kNoRecord;
    r.state = TweenState::Free;
    // Outdates the ids given out for this use of the slot. Zero is skipped on wrap-around because
    // a default TweenId carries generation 0.
    if (++r.generation == 0) r.generation = 1;
    free_.push_back(index);
}

// Closes the gaps in the active list while keeping its order, which is the order of updating. It
// must not run inside TweenStep's loop, which walks the list by position and holds references to
// records that this would free.
void TweenSystem::Compact() {
    compactDue_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        Record& r = At(index);
        if (r.state == TweenState::Free) continue;  // released with its sequence
        if (r.parent != kNoRecord) continue;        // a step: its sequence drives it
        if (r.state != TweenState::Alive) {
            Release(index);
            continue;
        }
        active_[kept++] = index;
    }
    active_.resize(kept);
}

// Frame step -----------------------------------------------------------------

void TweenSystem::TweenStep(float dt) {
    // While this is set, the kill functions only mark records and leave the compaction to the end
    // of this step.
    stepping_ = true;
    // Tweens created by callbacks during this step join it (with a first advance of 0).
    for (size_t i = 0; i < active_.size(); ++i) {
        // The loop goes by index and reads the size afresh because callbacks may append to the
        // list.
        const uint32_t index = active_[i];
        Record& r = At(index);
        if (r.state != TweenState::Alive || r.parent != kNoRecord) continue;
        // The first advance of 0 shows a new tween at its start rather than a frame into it. Once
        // `fresh` is cleared, Adopt refuses the record as a step.
        const float step = r.fresh ? 0.0f : dt;
        r.fresh = false;
        AdvanceTop(index, r, step);
        if (r.state != TweenState::Alive) compactDue_ = true;
    }
    stepping_ = false;
    if (compactDue_) Compact();
}

void TweenSystem::AdvanceTop(uint32_t index, Record& r, float dt) {
    r.elapsed += dt;
    const bool finished =
        r.kind == TweenKind::Sequence ? GotoSequence(index, r.elapsed) : GotoLeaf(r, r.elapsed);
    // A callback during the update may have stopped the record, and a stopped one must not
    // complete even if it had reached its end.
    if (r.state != TweenState::Alive || !finished) return;
    // Set before the callback runs, so a kill from inside onComplete finds the record no longer
    // alive and changes nothing.
    r.state = TweenState::Completed;
    if (r.onComplete) r.onComplete();
}

// Here t counts from the start of the step and includes the step's own delay. The result says
// whether its last pass has ended.
bool TweenSystem::Goto(uint32_t index, double t) {
    Record& r = At(index);
    return r.kind == TweenKind::Sequence ? GotoSequence(index, t) : GotoLeaf(r, t);
}

// An empty reference alone could mean that no link was ever set, so the flags tell that apart from
// a link whose object is gone. A transform needs its object in any case, since the raw pointer is
// valid only as long as that lives.
bool TweenSystem::TargetAlive(const Record& r) const {
    if ((r.transform != nullptr || r.linkedObject) && !r.object) return false;
    if (r.linkedComponent && !r.component) return false;
    return true;
}

bool TweenSystem::GotoLeaf(Record& r, double t) {
    if (!TargetAlive(r)) {
        r.state = TweenState::Killed;  // its object went away: stop, never complete
        return false;
    }
    // During the delay nothing is captured or written and onUpdate does not run, so the start
    // value is the one found when the delay ends.
    if (t + kTimeSlack < r.delay) return false;
    const double local = std::max(0.0, t - r.delay);
    const int passes = PassCount(r);
    bool finished = false;
    float progress = 1.0f;
    // Comes before the division below. A tween without length finishes at once at progress 1, even
    // if set to loop forever.
    if (r.duration <= 0.0f) {
        finished = true;
    } else if (passes > 0 && local + kTimeSlack >= static_cast<double>(r.duration) * passes) {
        finished = true;
    } else {
        // Worked out once and kept. With delay 1, duration 0.5 and t = 1.75, local is 0.75, played
        // is 1.5 and progress is 0.5 in the second pass; with two loops the tween finishes when
        // local reaches 1.0, at progress 1.
        if (r.inverseDuration == 0.0) r.inverseDuration = 1.0 / static_cast<double>(r.duration);
        // Passes played, with the current one's share (never negative, so
        // truncating is flooring).
        const double played = local * r.inverseDuration;
        progress = static_cast<float>(played - static_cast<double>(static_cast<int64_t>(played)));
    }
    // Read once for all the tween's own loops; only ResetPass clears the flag, when an enclosing
    // sequence begins another pass.
    if (!r.started) {
        r.started = true;
        if (!Capture(r)) return false;
    }
    // `progress` is in [0, 1] already: the curve without its clamp.
    Apply(r, EvaluateWithin(r.ease, progress));
    // Apply may have run a user's setter, which can kill this tween or the sequence around it.
    if (r.state != TweenState::Alive) return false;
    if (r.updates) {
        r.onUpdate();
        if (r.state != TweenState::Alive) return false;
    }
    return finished;
}

bool TweenSystem::Capture(Record& r) {
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::Jump: r.from = t->position(); break;
        case TweenKind::MoveLocal: r.from = t->localPosition(); break;
        case TweenKind::MoveAxis: r.from.x = t->position()[r.axis]; break;
        case TweenKind::MoveLocalAxis: r.from.x = t->localPosition()[r.axis]; break;
        case TweenKind::Scale: r.from = t->localScale(); break;
        case TweenKind::ScaleAxis: r.from.x = t->localScale()[r.axis]; break;
        case TweenKind::RotateLocal: r.rotationFrom = t->localRotation(); break;
        case TweenKind::Float: r.from.x = r.get ? r.get() : 0.0f; break;
        case TweenKind::Value:
        case TweenKind::Sequence: break;
    }
    // The getter of a Float tween is user code and may have stopped the tween; nothing may be
    // written then.
    return r.state == TweenState::Alive;
}

// Sequences ------------------------------------------------------------------

double TweenSystem::ChildSpan(uint32_t index) {
    // A nested sequence has no duration until it is laid out, so that happens first, from the
    // inside out. Delay 0.2, duration 0.5 and 3 loops span 0.2 + 1.5 = 1.7 seconds.
    Record& c = At(index);
    if (c.kind == TweenKind::Sequence && !c.laidOut) LayOut(index);
    return static_cast<double>(c.delay) + static_cast<double>(c.duration) * std::max(1, PassCount(c));
}

void TweenSystem::LayOut(uint32_t index) {
    Record& r = At(index);
    r.laidOut = true;
    // `end` is where the next Append goes and `lastStart` is where a Join goes. Append A (0.5 s),
    // Join B (0.8 s), Append C (0.2 s) gives starts 0, 0 and 0.8 and a duration of 1.0.
    double end = 0;
    double lastStart = 0;
    for (SequenceItem& item : r.items) {
        const double span = item.child != kNoRecord ? ChildSpan(item.child) : 0.0;
        switch (item.placement) {
            case Placement::Append:
                item.start = static_cast<float>(end);
                // Callbacks leave lastStart alone, so a Join after a callback still lines up with
                // the last real step.
                if (item.child != kNoRecord) lastStart = end;
                break;
            case Placement::Join: item.start = static_cast<float>(lastStart); break;
            case Placement::Insert:
                item.start = std::max(0.0f, item.at);
                if (item.child != kNoRecord) lastStart = item.start;
                break;
            case Placement::Interval:
                item.start = static_cast<float>(end);
                end += std::max(0.0f, item.at);
                // Skips the update of `end` below, which the interval has already moved.
                continue;
        }
        end = std::max(end, static_cast<double>(item.start) + span);
    }
    r.duration = static_cast<float>(end);
    // Stable insertion sort by start time (no allocation): steps at the same
    // time keep the order in which they were added.
    auto& items = r.items;
    // upper_bound stops behind equal starts, which keeps ties in order. Starts 0, 0.5, 0.2 become
    // 0, 0.2, 0.5: the last item is rotated in before 0.5. Items are moved, not copied, as their
    // callbacks are move-only.
    for (size_t i = 1; i < items.size(); ++i) {
        auto pos =
            std::upper_bound(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i), items[i].start,
                             [](float s, const SequenceItem& it) { return s < it.start; });
        std::rotate(pos, items.begin() + static_cast<std::ptrdiff_t>(i),
                    items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

bool TweenSystem::GotoSequence(uint32_t index, double t) {
    Record& r = At(index);
    if (!TargetAlive(r)) {
        r.state = TweenState::Killed;
        return false;
    }
    // Done before the delay is checked, so building ends at the first update even if the sequence
    // is still waiting.
    if (!r.laidOut) LayOut(index);
    if (t + kTimeSlack < r.delay) return false;
    const double local = std::max(0.0, t - r.delay);
    const int passes = PassCount(r);
    const double d = r.duration;
    bool finished = false;
    long targetPass = 0;
    double position = 0;
    if (d <= 0.0) {
        finished = true;  // empty or instant: one pass, at once
    } else if (passes > 0 && local + kTimeSlack >= d * passes) {
        // The end belongs to the last pass at its full length, not to position 0 of a pass after
        // it. With d = 1 and 3 loops, local = 3 gives pass 2 at position 1.
        finished = true;
        targetPass = passes - 1;
        position = d;
    } else {
        targetPass = static_cast<long>(std::floor(local / d));
        position = local - static_cast<double>(targetPass) * d;
    }
    // With no passes done and targetPass 100, passesDone jumps to 36 and the loop below plays 64
    // full passes.
    if (targetPass - r.passesDone > kMaxPassesPerUpdate)
        r.passesDone = static_cast<int>(targetPass - kMaxPassesPerUpdate);
    // Passes that a long frame jumped over are played to their end, so their callbacks fire and
    // their steps reach their final values. With d = 1 and local = 2.25, passes 0 and 1 run in
    // full, then pass 2 runs to 0.25.
    while (r.passesDone < targetPass) {
        RunPass(index, d);
        if (r.state != TweenState::Alive) return false;
        ++r.passesDone;
        ResetPass(index);  // the next pass reads its steps' start values afresh
    }
    RunPass(index, position);
    if (r.state != TweenState::Alive) return false;
    if (r.updates) {
        r.onUpdate();
        if (r.state != TweenState::Alive) return false;
    }
    return finished;
}

void TweenSystem::RunPass(uint32_t index, double position) {
    Record& r = At(index);
    const double d = r.duration;
    double at = position;  // a linear sequence keeps its times exact
    if (d <= 0) {
        at = 0;
    } else if (position >= d) {
        at = d;
    } else if (r.ease != Ease::Linear) {
        // The curve bends the sequence's clock, not the single steps: where it gives 0.25 at the
        // halfway point, a 2 second sequence stands at 0.5 seconds.
        at = d * static_cast<double>(Evaluate(r.ease, static_cast<float>(position / d)));
    }
    // Building is over once laid out, so `items` does not change under the callbacks.
    for (size_t i = 0; i < r.items.size(); ++i) {
        SequenceItem& item = r.items[i];
        if (item.done || at + kTimeSlack < item.start) continue;
        if (item.child == kNoRecord) {
            // Marked before the call, so the callback fires once per pass.
            item.done = true;
            if (item.callback) {
                item.callback();
                if (r.state != TweenState::Alive) return;
            }
            continue;
        }
        if (At(item.child).state != TweenState::Alive) {
            item.done = true;  // stopped on its own (Kill of its target, target destroyed)
            continue;
        }
        // The slack lets a step begin a hair before its start, hence the clamp to 0. At 1.3
        // seconds a step that starts at 0.8 is sent to 0.5.
        const bool finished = Goto(item.child, std::max(0.0, at - item.start));
        if (r.state != TweenState::Alive) return;
        Record& child = At(item.child);
        if (child.state != TweenState::Alive) {
            item.done = true;
            continue;
        }
        // A finished step stays Alive and is only marked done, so that ResetPass can make it play
        // again in the next pass.
        if (finished) {
            item.done = true;
            if (child.onComplete) {
                child.onComplete();
                if (r.state != TweenState::Alive) return;
            }
        }
    }
}

void TweenSystem::ResetPass(uint32_t index) {
    Record& r = At(index);
    for (SequenceItem& item : r.items) {
        item.done = false;
        if (item.child == kNoRecord) continue;
        Record& c = At(item.child);
        // Steps that were killed stay out of later passes; callbacks and living steps get their
        // turn again.
        if (c.state != TweenState::Alive) {
            item.done = true;
            continue;
        }
        c.started = false;
        c.passesDone = 0;
        if (c.kind == TweenKind::Sequence) ResetPass(item.child);
    }
}

bool TweenSystem::Adopt(TweenId sequence, TweenId child, Placement placement, float at) {
    Record* s = Find(sequence);
    Record* c = Find(child);
    if (s == nullptr || s->kind != TweenKind::Sequence || s->state != TweenState::Alive) return false;
    if (c == nullptr || c->state != TweenState::Alive) {
        world_.log().Warning("Tween sequence: the step to add has already ended");
        return false;
    }
    if (s->laidOut) {
        world_.log().Warning("Tween sequence: steps cannot be added once the sequence has started");
        return false;
    }
    // Only a tween that has not been advanced and has no parent may become a step, since the
    // sequence will decide its time from now on.
    if (c->parent != kNoRecord || !c->fresh) {
        world_.log().Warning(
            "Tween sequence: the step to add already runs on its own or in another sequence");
        return false;
    }
    // Climbs from the sequence through the ones that contain it. Meeting the child on the way
    // would close a loop, and the recursive walks over steps would never end.
    for (uint32_t a = sequence.index; a != kNoRecord; a = At(a).parent) {
        if (a == child.index) {
            world_.log().Warning("Tween sequence: a sequence cannot contain itself");
            return false;
        }
    }
    c->parent = sequence.index;
    compactDue_ = true;  // the step leaves the top-level list
    SequenceItem item;
    item.placement = placement;
    item.at = at;
    item.child = child.index;
    s->items.push_back(std::move(item));
    return true;
}

void TweenSystem::AddCallback(TweenId sequence, Placement placement, float at, TweenCallback fn) {
    Record* s = Find(sequence);
    if (s == nullptr || s->kind != TweenKind::Sequence || s->state != TweenState::Alive) return;
    if (s->laidOut) {
        world_.log().Warning("Tween sequence: callbacks cannot be added once the sequence has started");
        return;
    }
    SequenceItem item;
    item.placement = placement;
    item.at = at;
    item.callback = std::move(fn);
    s->items.push_back(std::move(item));
}

void TweenSystem::AddInterval(TweenId sequence, float seconds) {
    Record* s = Find(sequence);
    if (s == nullptr || s->kind != TweenKind::Sequence || s->state != TweenState::Alive) return;
    if (s->laidOut) {
        world_.log().Warning("Tween sequence: intervals cannot be added once the sequence has started");
        return;
    }
    SequenceItem item;
    item.placement = Placement::Interval;
    item.at = seconds;
    s->items.push_back(std::move(item));
}

// Asking for the duration of a sequence lays it out, so no more steps can be added afterwards. A
// step set to loop forever counts as one pass and does not give -1.
float TweenSystem::FullDuration(TweenId id) {
    Record* r = Find(id);
    if (r == nullptr) return 0;
    if (r->loops < 0 && r->parent == kNoRecord) return -1;
    return static_cast<float>(ChildSpan(id.index));
}

// Stopping -------------------------------------------------------------------

void TweenSystem::KillRecord(TweenId id) {
    Record* r = Find(id);
    if (r == nullptr || r->state != TweenState::Alive) return;
    r->state = TweenState::Killed;
    compactDue_ = true;
    // A killed step needs no compaction now: its sequence sees the state, passes over it, and
    // frees it when it is released itself.
    if (!stepping_ && r->parent == kNoRecord) Compact();
}

void TweenSystem::StopAll() {
    for (uint32_t index : active_) {
        Record& r = At(index);
        if (r.state == TweenState::Alive) r.state = TweenState::Killed;
    }
    compactDue_ = true;
    if (!stepping_) Compact();
}

bool TweenSystem::MatchesTarget(const Record& r, const void* target, std::optional<int> id) const {
    if (r.target != target || target == nullptr) return false;
    // An id of 0 is a valid choice, so hasId separates it from a tween that was given none.
    return !id || (r.hasId && r.id == *id);
}

size_t TweenSystem::KillMatchingSteps(uint32_t sequence, const void* target, std::optional<int> id) {
    size_t n = 0;
    for (SequenceItem& item : At(sequence).items) {
        if (item.child == kNoRecord) continue;
        Record& c = At(item.child);
        if (c.state != TweenState::Alive) continue;
        if (MatchesTarget(c, target, id)) {
            c.state = TweenState::Killed;
            ++n;
        } else if (c.kind == TweenKind::Sequence) {
            n += KillMatchingSteps(item.child, target, id);
        }
    }
    return n;
}

size_t TweenSystem::Kill(const void* target, std::optional<int> id) {
    if (target == nullptr) return 0;
    size_t n = 0;
    for (uint32_t index : active_) {
        Record& r = At(index);
        // Steps just adopted may still be listed here; they are reached through their sequence
        // instead, so none is counted twice.
        if (r.state != TweenState::Alive || r.parent != kNoRecord) continue;
        // A sequence that matches goes as a whole and counts as one. Otherwise its steps are
        // searched, and the rest of the sequence plays on without those killed.
        if (MatchesTarget(r, target, id)) {
            r.state = TweenState::Killed;
            ++n;
        } else if (r.kind == TweenKind::Sequence) {
            n += KillMatchingSteps(index, target, id);
        }
    }
    if (n == 0) return 0;
    compactDue_ = true;
    if (!stepping_) Compact();
    return n;
}

bool TweenSystem::AnyStepAnimates(uint32_t sequence, const void* target) const {
    for (const SequenceItem& item : At(sequence).items) {
        if (item.child == kNoRecord) continue;
        const Record& c = At(item.child);
        if (c.state != TweenState::Alive) continue;
        // A step that has finished is still Alive until its sequence ends, so its target counts as
        // being animated until then.
        if (c.target == target) return true;
        if (c.kind == TweenKind::Sequence && AnyStepAnimates(item.child, target)) return true;
    }
    return false;
}

bool TweenSystem::IsTweening(const void* target) const {
    if (target == nullptr) return false;
    for (uint32_t index : active_) {
        const Record& r = At(index);
        if (r.state != TweenState::Alive || r.parent != kNoRecord) continue;
        if (r.target == target) return true;
        if (r.kind == TweenKind::Sequence && AnyStepAnimates(index, target)) return true;
    }
    return false;
}

size_t TweenSystem::runningCount() const {
    size_t n = 0;
    for (uint32_t index : active_) {
        const Record& r = At(index);
        // Counts a sequence as one, whatever the number of its steps, and leaves out records that
        // wait to be released.
        if (r.state == TweenState::Alive && r.parent == kNoRecord) ++n;
    }
    return n;
}

}  // namespace rt
