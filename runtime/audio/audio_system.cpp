/*
 * Connects sound names, the loaded bank and the mixer, and keeps a log of what was asked for.
 * Intern gives each name an id that indexes names_ and lastStart_; Play and PlayMusic take that
 * id, record it, then look the name up in the bank and pass the samples to the mixer. Settings
 * changes reach the mixer as volumes through ApplySettings.
 */
#include "runtime/audio/audio_system.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"

#include "runtime/core/world.hpp"

namespace rt {

AudioSystem::AudioSystem(World& world) : world_(world) {
    world_.platform().settings().changed.Register<&AudioSystem::ApplySettings>(this);
    // The event reports later changes only, so the current settings are applied once by hand.
    ApplySettings();
}

AudioSystem::~AudioSystem() {
    world_.platform().settings().changed.Unregister<&AudioSystem::ApplySettings>(this);
}

void AudioSystem::ApplySettings() {
    const Settings& settings = world_.platform().settings().current();
    mixer_.SetEffectsVolume(settings.sound ? 1.0f : 0.0f);
    mixer_.SetMusicVolume(settings.music ? 1.0f : 0.0f);
}

bool AudioSystem::StartOutput(AudioOutput& output, const std::filesystem::path& folder) {
    // The device is tried first, so without one no sounds are synthesised.
    if (!output.Start(mixer_)) {
        world_.log().Info("sound is off: " + output.unavailableReason());
        return false;
    }
    std::vector<Problem> problems;
    UseBank(std::make_shared<const SoundBank>(SoundBank::Load(folder, SoundBank::Samples::Make, problems)));
    for (const Problem& p : problems) world_.log().Warning(p.Text());
    return true;
}

uint32_t AudioSystem::Intern(std::string_view name) {
    if (const auto found = ids_.find(name); found != ids_.end()) return found->second;
    const auto id = static_cast<uint32_t>(names_.size());
    names_.emplace_back(name);
    // Grows in step with names_, since one id indexes both; -1 matches no frame, so the first play
    // is let through.
    lastStart_.push_back(-1);
    ids_.emplace(std::string(name), id);
    return id;
}

void AudioSystem::Record(uint32_t sound) {
    // As the haptics record: reserved whole at once, the oldest half dropped at the cap.
    if (played_.capacity() < kMaxRecorded) played_.reserve(kMaxRecorded);
    // At 20000 entries the oldest 10000 go at once, so the shifting cost comes rarely instead of
    // on each sound.
    if (played_.size() >= kMaxRecorded) played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
    played_.push_back({sound, world_.time().frameCount});
    if (observer_) observer_(names_[sound], world_.time().frameCount);
}

VoiceHandle AudioSystem::Play(uint32_t sound, VoiceParams params) {
    Record(sound);
    if (bank_ == nullptr || mixer_.muted() || mixer_.effectsVolume() <= 0.0f) return 0;
    const int64_t frame = world_.time().frameCount;
    // The check comes after Record, so a copy held back here still appears in the log and reaches
    // the observer.
    if (lastStart_[sound] == frame) return 0;
    lastStart_[sound] = frame;
    const SoundBuffer* samples = bank_->Find(names_[sound]);
    // A name the bank lacks is recorded but gives handle 0, with no warning.
    return samples != nullptr ? mixer_.Play(*samples, params) : 0;
}

void AudioSystem::PlayMusic(uint32_t sound, float fadeSeconds) {
    Record(sound);
    if (bank_ == nullptr) return;
    // Music keeps running while muted, so turning it back on picks the loop up.
    if (const SoundBuffer* samples = bank_->Find(names_[sound])) mixer_.PlayMusic(*samples, fadeSeconds);
}

}  // namespace rt
