#pragma once
// Advances every active and enabled Animator in the frame loop's animation
// step (after the tweens, before the after-frame calls), in the order they
// became active. The desktop front end reads `animators()` after a frame to
// pose its procedural models from each layer's state and normalized time.
#include <cstddef>
#include <vector>

#include "runtime/core/frame_system.hpp"

namespace rt {

class Animator;
class World;

class AnimationSystem : public FrameSystem {
  public:
    explicit AnimationSystem(World& world);
    void AnimationStep(float dt) override;

    // Called by Animator as it becomes active and enabled / stops being so.
    void Add(Animator& animator);
    void Remove(Animator& animator);

    // The live animators (outside the animation step no entry is null).
    const std::vector<Animator*>& animators() const { return animators_; }

  private:
    void Compact();

    World& world_;
    std::vector<Animator*> animators_;
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace rt
