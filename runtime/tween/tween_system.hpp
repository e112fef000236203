#pragma once
// Runs every tween of a World on scaled game time.
#include <cstddef>

#include "runtime/core/frame_system.hpp"

namespace rt {

class World;

class TweenSystem : public FrameSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}
    // Stops every running tween at once without completing it: no completion
    // callbacks run. Called before a scene is replaced.
    void StopAll();
    size_t runningCount() const { return running_; }

private:
    World& world_;
    size_t running_ = 0;
};

}  // namespace rt
