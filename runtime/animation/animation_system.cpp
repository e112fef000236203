#include "runtime/animation/animation_system.hpp"

#include <algorithm>

#include "runtime/animation/animator.hpp"

namespace rt {

AnimationSystem::AnimationSystem(World& world) : world_(world) { animators_.reserve(64); }

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (stepping_) {
        *it = nullptr;  // the step is walking the list
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimationSystem::AnimationStep(float dt) {
    stepping_ = true;
    // Animators that become active during the step (an event showing another
    // model) join it; removed ones leave a hole until the end.
    for (size_t i = 0; i < animators_.size(); ++i) {
        if (Animator* a = animators_[i]; a != nullptr && !a->Coast(dt)) a->Advance(dt);
    }
    stepping_ = false;
    Compact();
}

void AnimationSystem::Compact() {
    if (!holes_) return;
    holes_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace rt
