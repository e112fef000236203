#pragma once
#include <vector>

namespace rt {

// A synthesised sound: mono samples in [-1, 1] at the mixer's sample rate.
struct SoundBuffer {
    std::vector<float> samples;
    int sampleRate = 48000;

    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

}  // namespace rt
