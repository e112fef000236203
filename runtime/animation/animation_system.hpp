#pragma once
// Advances the active and enabled Animators in the frame loop's animation
// step (after the tweens, before the after-frame calls), in the order they
// became active. The desktop front end reads `animators()` after a frame to
// pose its procedural models from each layer's state and normalized time.
//
// Animators with nothing pending sleep, the way resting bodies drop out of a
// physics step: after its step, an animator whose coming steps only add time
// leaves the step until the first one that may not, and is woken then, or
// earlier by a parameter change, a new controller or a frame time other than
// the one it slept at. Waking, leaving the system, or a read of its time adds
// the steps it slept through, so it stands where stepping every frame would
// have brought it. Sleep starts only once the frame time holds steady.
#include <cstddef>
#include <cstdint>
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
    // Called by a sleeping Animator: something changed, so it steps again
    // from its next turn on / its time is read.
    void Wake(Animator& animator);
    void CatchUp(Animator& animator);

    // The live animators, awake or asleep (outside the animation step no
    // entry is null).
    const std::vector<Animator*>& animators() const { return animators_; }

  private:
    struct Turn {
        uint64_t order;      // when the animator became active: the order of the step
        Animator* animator;  // null once it left or fell asleep during the step
    };
    struct Sleeper {
        uint64_t wakeStep;  // the first step that may not only add time
        Animator* animator;
    };

    void Sleep(size_t turn, uint64_t quiet);
    void Rouse(Animator& animator);
    void Settle(Animator& animator);
    void Unschedule(Animator& animator);
    void Compact();

    std::vector<Animator*> animators_;
    std::vector<Turn> awake_;        // by order
    std::vector<Sleeper> sleeping_;  // latest wake first
    uint64_t nextOrder_ = 0;
    uint64_t step_ = 0;           // animation steps begun
    uint64_t turn_ = UINT64_MAX;  // order being stepped; all turns are taken outside the step
    size_t cursor_ = 0;           // index in awake_ being stepped
    float lastDt_ = -1;           // of the last step: the one every sleeper skips
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace rt
