#pragma once
// The World's sound service: the mixer, the bank it plays from, and the
// record of every sound started (name and frame), which headless runs and
// tests read. Without a bank (no audio device) sounds are recorded only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/audio_output.hpp"
#include "runtime/audio/mixer.hpp"
#include "runtime/audio/sound_bank.hpp"
#include "runtime/core/frame_system.hpp"

namespace rt {

class World;

// A sound as recorded: the index of its name (AudioSystem::NameOf) and the frame.
struct PlayedSound {
    uint32_t sound = 0;
    int64_t frame = 0;
};

class AudioSystem : public FrameSystem {
  public:
    // Follows the player's sound and music settings for as long as it lives.
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    // A paused game is silent, its music included; it picks up where it was.
    void OnApplicationPause(bool paused) override { mixer_.SetMuted(paused); }

    // The bank to play from (the front end loads it with its samples when it
    // has an output); null: record only.
    void UseBank(std::shared_ptr<const SoundBank> bank) { bank_ = std::move(bank); }
    const SoundBank* bank() const { return bank_.get(); }
    // Volumes and mute are set here; the output device pulls Mix from it.
    Mixer& mixer() { return mixer_; }
    // Plays the mixer through `output` with the sounds of `folder` (content's
    // audio/), synthesised now; without a device it logs why, in one
    // information line, and sounds are recorded only. True when it plays.
    bool StartOutput(AudioOutput& output, const std::filesystem::path& folder);

    // A short id for a sound's name, kept for the World's life: cues resolve
    // their name once, so playing and recording allocate nothing.
    uint32_t Intern(std::string_view name);
    const std::string& NameOf(uint32_t sound) const { return names_[sound]; }

    // Records the sound and, unless the mixer is muted or its effects are at
    // zero, starts it. The same sound starts at most once a frame: copies
    // started together only add up to one louder sound.
    VoiceHandle Play(uint32_t sound, VoiceParams params = {});
    // Records the loop and cross-fades the music to it over `fadeSeconds`.
    void PlayMusic(uint32_t sound, float fadeSeconds);

    // The latest sounds (at most kMaxRecorded), oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    static constexpr size_t kMaxRecorded = 20000;
    void ClearPlayed() { played_.clear(); }
    // Called for every sound recorded (the headless report); empty removes it.
    void OnPlayed(std::function<void(const std::string& name, int64_t frame)> observer) {
        observer_ = std::move(observer);
    }

  private:
    // Sound off silences the effects (nothing starts), music off the music (its loop runs on unheard).
    void ApplySettings();
    void Record(uint32_t sound);

    World& world_;
    Mixer mixer_;
    std::shared_ptr<const SoundBank> bank_;
    std::vector<std::string> names_;
    std::vector<int64_t> lastStart_;  // by sound: the frame it last started in
    std::map<std::string, uint32_t, std::less<>> ids_;
    std::vector<PlayedSound> played_;
    std::function<void(const std::string&, int64_t)> observer_;
};

}  // namespace rt
