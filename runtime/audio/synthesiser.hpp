#pragma once
// Turns descriptions into samples, once, at start-up.
#include <functional>
#include <string_view>

#include "runtime/audio/sound_buffer.hpp"
#include "runtime/audio/sound_description.hpp"

namespace rt {

// The sound at `pitchRatio` times its written frequencies (noise is left as is).
SoundBuffer Synthesise(const SoundDescription& sound, int sampleRate, float pitchRatio = 1.0f);

// The loop, each step of each track playing its instrument; notes still
// sounding at the loop's end carry on at its start, so it repeats seamlessly.
// `instrument` answers a sound's description by name (null: that track is silent).
SoundBuffer Sequence(const MusicDescription& music, int sampleRate,
                     const std::function<const SoundDescription*(std::string_view)>& instrument);

}  // namespace rt
