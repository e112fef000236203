#pragma once
// The mixer: a fixed set of voices playing synthesised sounds with their own
// gain, pitch and pan, and a music loop that cross-fades to the next one.
//
//   Mixer mixer({.sampleRate = 48000, .voices = 32});
//   VoiceHandle h = mixer.Play(bank.Find("coin")->buffer, {.gain = 0.8f, .pan = -0.3f});
//   mixer.PlayMusic(runLoop, 1.5f);             // cross-fades from whatever played
//   mixer.SetMusicVolume(0.5f);
//   mixer.Mix(out, frames);                      // the audio thread: interleaved stereo
//
// Threads: Play, Stop, StopAll, PlayMusic and StopMusic are called from one
// thread (the game's); they reach the audio thread through a fixed command
// ring, so Mix never waits on the game and never allocates. The volumes and
// the mute are plain atomics and may be set from any thread. Sounds are
// borrowed: a buffer must outlive every voice that plays it (the sound bank
// lives as long as the output that mixes it).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/audio/command_queue.hpp"
#include "runtime/audio/sound_buffer.hpp"

namespace rt {

struct MixerConfig {
    int sampleRate = 48000;
    int voices = 32;
};

struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;  // playback speed: 2 is an octave up
    float pan = 0.0f;    // -1 left, 0 centre (both sides at full gain), 1 right
};

// Names one started sound; 0 names none.
using VoiceHandle = uint32_t;

class Mixer {
  public:
    explicit Mixer(MixerConfig config = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread --------------------------------------------------------
    // Starts a voice; when all are busy the oldest one gives way. Returns 0
    // (and plays nothing) for an empty sound or a full command ring.
    VoiceHandle Play(const SoundBuffer& sound, VoiceParams params = {});
    void Stop(VoiceHandle voice);
    void StopAll();
    // Loops `loop` as the music, fading it in while the music before it fades
    // out over `fadeSeconds` (0: at once). The same loop again keeps playing.
    void PlayMusic(const SoundBuffer& loop, float fadeSeconds);
    void StopMusic(float fadeSeconds);

    // Any thread ---------------------------------------------------------
    void SetMasterVolume(float volume) { master_.store(Clamp01(volume), std::memory_order_relaxed); }
    void SetMusicVolume(float volume) { music_.store(Clamp01(volume), std::memory_order_relaxed); }
    void SetEffectsVolume(float volume) { effects_.store(Clamp01(volume), std::memory_order_relaxed); }
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    float masterVolume() const { return master_.load(std::memory_order_relaxed); }
    float musicVolume() const { return music_.load(std::memory_order_relaxed); }
    float effectsVolume() const { return effects_.load(std::memory_order_relaxed); }
    bool muted() const { return muted_.load(std::memory_order_relaxed); }

    int sampleRate() const { return config_.sampleRate; }
    int voiceCount() const { return config_.voices; }
    // Voices sounding after the last Mix (for tests and meters).
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    // Commands the full ring turned away so far.
    uint64_t droppedCommands() const { return dropped_; }

    // Audio thread -------------------------------------------------------
    // Writes `frames` interleaved stereo frames (left, right) within [-1, 1]:
    // the sum passes unchanged up to 0.8 and bends smoothly toward 1 above.
    void Mix(float* stereo, std::size_t frames);

  private:
    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    struct Command {
        enum class Kind : uint8_t { Play, Stop, StopAll, Music, StopMusic } kind = Kind::Play;
        VoiceHandle voice = 0;
        const SoundBuffer* sound = nullptr;
        VoiceParams params;
        float fadeSeconds = 0;
    };
    struct Voice {
        const SoundBuffer* sound = nullptr;  // null: free
        VoiceHandle handle = 0;
        uint64_t started = 0;  // start order, for stealing the oldest
        double position = 0;
        double step = 1;
        float left = 1, right = 1;
    };
    struct MusicTrack {
        const SoundBuffer* sound = nullptr;
        double position = 0;
        float gain = 0, target = 0, gainStep = 0;  // a linear ramp toward target
    };

    bool Send(const Command& command);
    void Apply(const Command& command);
    void StartVoice(const Command& command);
    void MixVoice(Voice& voice, float* stereo, std::size_t frames, float gain);
    void MixMusic(MusicTrack& track, float* stereo, std::size_t frames, float gain);
    void Ramp(MusicTrack& track, float target, float fadeSeconds) const;

    MixerConfig config_;
    // Game thread.
    VoiceHandle nextHandle_ = 1;
    uint64_t dropped_ = 0;
    CommandQueue<Command, 256> commands_;
    // Audio thread: sized once, here, never again.
    std::vector<Voice> voices_;
    uint64_t starts_ = 0;
    MusicTrack musicNow_, musicLeaving_;  // the loop fading in or playing, the one fading out
    std::atomic<int> activeVoices_{0};

    std::atomic<float> master_{1.0f}, music_{1.0f}, effects_{1.0f};
    std::atomic<bool> muted_{false};
};

}  // namespace rt
