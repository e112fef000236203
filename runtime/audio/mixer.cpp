/*
 * Mixes one-shot voices and looping music into interleaved stereo blocks. The public play and stop
 * calls only push commands into a lock-free queue; Mix, called by the output device, drains the
 * queue through Apply and is then the one place where voices and tracks advance. That split lets
 * the two sides run on different threads without locks. Commands, voices and tracks hold plain
 * pointers to sound buffers, so a buffer must outlive its playback.
 */
#include "runtime/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Above the knee, loud sums bend smoothly toward full scale instead of being
// cut flat (a battle's overlapping shots would crackle).
constexpr float kKnee = 0.8f;

// The curve leaves the knee with slope 1, so there is no audible corner, and it does not exceed 1.
// An input of 1.0 comes out at about 0.95.
float SoftClip(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kKnee) return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
    return std::copysign(bent, x);
}

}  // namespace

// Both minimums matter later: the sample rate is a divisor, and StartVoice needs at least one slot
// to take over.
Mixer::Mixer(MixerConfig config) : config_(config) {
    config_.sampleRate = std::max(config_.sampleRate, 1);
    config_.voices = std::max(config_.voices, 1);
    voices_.resize(static_cast<std::size_t>(config_.voices));
}

bool Mixer::Send(const Command& command) {
    if (commands_.Push(command)) return true;
    ++dropped_;
    return false;
}

VoiceHandle Mixer::Play(const SoundBuffer& sound, VoiceParams params) {
    // Interpolation reads pairs of neighbouring samples, so a shorter buffer cannot be played.
    if (sound.samples.size() < 2 || sound.sampleRate <= 0) return 0;
    const VoiceHandle handle = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;  // 0 stays "none" after wrapping
    // A full queue uses up the handle, but the caller gets 0 and holds nothing to stop.
    if (!Send({Command::Kind::Play, handle, &sound, params, 0})) return 0;
    return handle;
}

void Mixer::Stop(VoiceHandle voice) {
    if (voice != 0) Send({Command::Kind::Stop, voice, nullptr, {}, 0});
}

void Mixer::StopAll() { Send({Command::Kind::StopAll, 0, nullptr, {}, 0}); }

void Mixer::PlayMusic(const SoundBuffer& loop, float fadeSeconds) {
    if (loop.samples.size() < 2 || loop.sampleRate <= 0) return;
    Send({Command::Kind::Music, 0, &loop, {}, fadeSeconds});
}

void Mixer::StopMusic(float fadeSeconds) { Send({Command::Kind::StopMusic, 0, nullptr, {}, fadeSeconds}); }

// Sets a linear fade that MixMusic advances once per output frame. At 48000 Hz, a fade of 0.5 s
// from 0 to 1 adds 1/24000 a frame. Fades shorter than one frame jump straight to the target,
// which also avoids dividing by zero.
void Mixer::Ramp(MusicTrack& track, float target, float fadeSeconds) const {
    track.target = target;
    const float samples = fadeSeconds * static_cast<float>(config_.sampleRate);
    if (samples < 1.0f) {
        track.gain = target;
        track.gainStep = 0;
    } else {
        track.gainStep = (target - track.gain) / samples;
    }
}

void Mixer::StartVoice(const Command& command) {
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (v.sound == nullptr) {
            slot = &v;
            break;
        }
        if (slot == nullptr || v.started < slot->started) slot = &v;  // the oldest, should none be free
    }
    const VoiceParams& p = command.params;
    slot->sound = command.sound;
    slot->handle = command.voice;
    slot->started = ++starts_;
    slot->position = 0;
    // Source samples to advance per output frame: a 22050 Hz sound at pitch 1 on a 44100 Hz output
    // moves by 0.5. The floor on pitch keeps the step positive, so each voice reaches its end and
    // frees its slot.
    slot->step =
        std::max(p.pitch, 0.01f) * static_cast<double>(command.sound->sampleRate) / config_.sampleRate;
    const float pan = std::clamp(p.pan, -1.0f, 1.0f);
    const float gain = std::max(p.gain, 0.0f);
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre leaves
    // both at full gain.
    slot->left = gain * std::min(1.0f, 1.0f - pan);
    slot->right = gain * std::min(1.0f, 1.0f + pan);
}

void Mixer::Apply(const Command& command) {
    switch (command.kind) {
        case Command::Kind::Play: StartVoice(command); break;
        case Command::Kind::Stop:
            // A handle whose voice has ended or lost its slot matches nothing, so a late Stop
            // cannot cut off the sound that took its place.
            for (Voice& v : voices_)
                if (v.sound != nullptr && v.handle == command.voice) v.sound = nullptr;
            break;
        case Command::Kind::StopAll:
            for (Voice& v : voices_) v.sound = nullptr;
            break;
        case Command::Kind::Music:
            // Asking for the current loop keeps its position and only ramps the gain back up,
            // which also rescues a loop that StopMusic is fading out.
            if (musicNow_.sound == command.sound) {
                Ramp(musicNow_, 1.0f, command.fadeSeconds);
                break;
            }
            // A loop already on its way out gives way to the one now leaving.
            if (musicNow_.sound != nullptr) {
                musicLeaving_ = musicNow_;
                Ramp(musicLeaving_, 0.0f, command.fadeSeconds);
            }
            musicNow_ = {command.sound, 0, 0, 0, 0};
            Ramp(musicNow_, 1.0f, command.fadeSeconds);
            break;
        case Command::Kind::StopMusic: Ramp(musicNow_, 0.0f, command.fadeSeconds); break;
    }
}

void Mixer::MixVoice(Voice& voice, float* stereo, std::size_t frames, float gain) {
    const float* samples = voice.sound->samples.data();
    // The last sample serves only as the right-hand neighbour, so a voice ends on reaching it and
    // k + 1 stays in range.
    const std::size_t last = voice.sound->samples.size() - 1;
    const float left = voice.left * gain, right = voice.right * gain;
    double position = voice.position;
    const double step = voice.step;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(position);
        if (k >= last) {
            voice.sound = nullptr;  // played to its end
            return;
        }
        const float frac = static_cast<float>(position - static_cast<double>(k));
        const float x = samples[k] + (samples[k + 1] - samples[k]) * frac;
        // Added, not assigned: voices and music share the block that Mix has zeroed.
        stereo[2 * i] += x * left;
        stereo[2 * i + 1] += x * right;
        position += step;
    }
    voice.position = position;
}

void Mixer::MixMusic(MusicTrack& track, float* stereo, std::size_t frames, float gain) {
    const float* samples = track.sound->samples.data();
    const std::size_t size = track.sound->samples.size();
    const double step = static_cast<double>(track.sound->sampleRate) / config_.sampleRate;
    double position = track.position;
    for (std::size_t i = 0; i < frames; ++i) {
        if (track.gainStep != 0) {
            track.gain += track.gainStep;
            // True once a rising gain reaches its target or a falling one drops below it. The gain
            // then snaps to the target, so rounding leaves no residue.
            if ((track.gainStep > 0) == (track.gain >= track.target)) {
                track.gain = track.target;
                track.gainStep = 0;
            }
        }
        const auto k = static_cast<std::size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(k));
        const float next = samples[k + 1 < size ? k + 1 : 0];  // a loop runs on into its start
        const float x = (samples[k] + (next - samples[k]) * frac) * track.gain * gain;
        stereo[2 * i] += x;
        stereo[2 * i + 1] += x;
        position += step;
        // Subtracting the length keeps the fraction, so the loop stays in time: with 1000 samples,
        // position 1000.25 becomes 0.25.
        if (position >= static_cast<double>(size)) position -= static_cast<double>(size);
    }
    track.position = position;
    // A new track also starts at gain 0, but its ramp is still running, so only a finished fade
    // frees the track.
    if (track.gainStep == 0 && track.gain <= 0.0f) track.sound = nullptr;  // faded out
}

// Commands are applied before any mixing, so those already queued take effect from the first frame
// of this block.
void Mixer::Mix(float* stereo, std::size_t frames) {
    Command command;
    while (commands_.Pop(command)) Apply(command);

    std::fill(stereo, stereo + 2 * frames, 0.0f);
    // Muting only zeroes the gain; voices, loops and fades keep advancing unheard.
    const float master = muted() ? 0.0f : masterVolume();
    const float effects = master * effectsVolume();
    int active = 0;
    for (Voice& v : voices_) {
        if (v.sound == nullptr) continue;
        MixVoice(v, stereo, frames, effects);
        // Checked again because MixVoice clears the sound of a voice that ended within this block.
        if (v.sound != nullptr) ++active;
    }
    const float music = master * musicVolume();
    if (musicLeaving_.sound != nullptr) MixMusic(musicLeaving_, stereo, frames, music);
    if (musicNow_.sound != nullptr) MixMusic(musicNow_, stereo, frames, music);
    // Clipping comes after everything is summed, because it is the total that may pass full scale.
    for (std::size_t i = 0; i < 2 * frames; ++i) stereo[i] = SoftClip(stereo[i]);
    activeVoices_.store(active, std::memory_order_relaxed);
}

}  // namespace rt
