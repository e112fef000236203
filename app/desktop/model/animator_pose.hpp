// Poses a model from its animator's state: the animation controllers carry
// states and times but no curves, so each known state gets a small procedural
// motion (recoil, tilt, scale pulse, spin, hop). The pose is drawn only; it
// never moves the object the game sees.
#pragma once
#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

namespace hm_desktop {

struct PoseLayer {
    std::string_view state;
    float normalizedTime = 0;  // share of the current pass, 0..1
    float stateTime = 0;       // seconds since the state was entered
    float weight = 1;
};

struct PoseInput {
    std::string_view controller;  // the animation controller's asset name
    std::vector<PoseLayer> layers;
};

// The local transform drawn after the object's own; identity for unknown
// controllers and states.
glm::mat4 PoseMatrix(const PoseInput& input);

}  // namespace hm_desktop
