#include "runtime/animation/animation_system.hpp"

#include <algorithm>

#include "runtime/animation/animator.hpp"

namespace rt {

namespace {

// How many steps ahead a sleep is counted (about a minute at 60 frames per
// second): an animator with nothing ahead at all wakes that often for a step.
constexpr uint64_t kMostQuietSteps = 4096;

}  // namespace

AnimationSystem::AnimationSystem(World& /*world*/) {
    animators_.reserve(64);
    awake_.reserve(64);
    sleeping_.reserve(64);
}

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
    animators_.push_back(&animator);
    // Room for all of them in either list: a step moves them between the two without allocating.
    awake_.reserve(animators_.capacity());
    sleeping_.reserve(animators_.capacity());
    animator.order_ = ++nextOrder_;
    animator.asleep_ = false;
    awake_.push_back({animator.order_, &animator});  // the latest order: it joins a step under way
}

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (stepping_) {
        *it = nullptr;  // the step is walking the lists
        holes_ = true;
    } else {
        animators_.erase(it);
    }
    if (animator.asleep_) {
        Unschedule(animator);
        Settle(animator);  // it stops where it stands now
        animator.asleep_ = false;
        return;
    }
    auto turn = std::lower_bound(awake_.begin(), awake_.end(), animator.order_,
                                 [](const Turn& t, uint64_t order) { return t.order < order; });
    if (turn == awake_.end() || turn->animator != &animator) return;
    if (stepping_) {
        turn->animator = nullptr;
    } else {
        awake_.erase(turn);
    }
}

void AnimationSystem::Wake(Animator& animator) {
    if (!animator.asleep_) return;
    Unschedule(animator);
    Rouse(animator);
}

void AnimationSystem::CatchUp(Animator& animator) {
    if (animator.asleep_) Settle(animator);
}

void AnimationSystem::Settle(Animator& animator) {
    // Within a step, the animators before the one being stepped have had their turn.
    const uint64_t done = animator.order_ < turn_ ? step_ : step_ - 1;
    if (done <= animator.settledStep_) return;
    animator.AddSteps(done - animator.settledStep_, lastDt_);
    animator.settledStep_ = done;
}

void AnimationSystem::Rouse(Animator& animator) {
    Settle(animator);
    animator.asleep_ = false;
    auto at = std::lower_bound(awake_.begin(), awake_.end(), animator.order_,
                               [](const Turn& t, uint64_t order) { return t.order < order; });
    // Back before the one being stepped: its turn in this step is over (and its time added).
    if (stepping_ && animator.order_ < turn_) ++cursor_;
    awake_.insert(at, {animator.order_, &animator});
}

void AnimationSystem::Sleep(size_t turn, uint64_t quiet) {
    Animator& animator = *awake_[turn].animator;
    awake_[turn].animator = nullptr;
    holes_ = true;
    animator.asleep_ = true;
    animator.settledStep_ = step_;
    const uint64_t wakeStep = step_ + quiet + 1;
    auto at = std::upper_bound(sleeping_.begin(), sleeping_.end(), wakeStep,
                               [](uint64_t step, const Sleeper& s) { return step > s.wakeStep; });
    sleeping_.insert(at, {wakeStep, &animator});
}

void AnimationSystem::Unschedule(Animator& animator) {
    auto it = std::find_if(sleeping_.begin(), sleeping_.end(),
                           [&](const Sleeper& s) { return s.animator == &animator; });
    if (it != sleeping_.end()) sleeping_.erase(it);
}

void AnimationSystem::AnimationStep(float dt) {
    ++step_;
    stepping_ = true;
    turn_ = 0;  // no turn taken yet
    // Every sleeper skips steps of the one frame time: another one wakes them all.
    const bool steady = dt == lastDt_;
    while (!sleeping_.empty() && (!steady || sleeping_.back().wakeStep <= step_)) {
        Animator& animator = *sleeping_.back().animator;
        sleeping_.pop_back();
        Rouse(animator);
    }
    lastDt_ = dt;
    // Animators that become active or wake during the step (an event showing
    // another model, setting its parameter) join it in their place; removed
    // ones leave a hole until the end.
    for (cursor_ = 0; cursor_ < awake_.size(); ++cursor_) {
        Animator* animator = awake_[cursor_].animator;
        if (animator == nullptr) continue;
        turn_ = awake_[cursor_].order;
        animator->Advance(dt);
        // A clock whose frames vary would wake every sleeper at once.
        if (!steady || awake_[cursor_].animator != animator) continue;
        if (const uint64_t quiet = animator->QuietSteps(dt, kMostQuietSteps); quiet > 0)
            Sleep(cursor_, quiet);
    }
    turn_ = UINT64_MAX;
    stepping_ = false;
    Compact();
}

void AnimationSystem::Compact() {
    if (!holes_) return;
    holes_ = false;
    std::erase(animators_, nullptr);
    std::erase_if(awake_, [](const Turn& t) { return t.animator == nullptr; });
}

}  // namespace rt
