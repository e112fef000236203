#pragma once
#include <cstdint>

namespace rt {

// The clocks every component reads. Game time is scaled by `timeScale`;
// real time is not. Inside a physics step `deltaTime` reads the step length.
struct Time {
    float time = 0;       // scaled seconds since start
    float realtime = 0;   // unscaled seconds since start
    float deltaTime = 0;  // scaled length of this frame (the step length inside physics steps)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;  // scaled time of the latest physics step
    float timeScale = 1;
    float maximumDeltaTime = 0.1f;  // longest frame the physics catches up on
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace rt
