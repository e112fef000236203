/*
 * Turns several kinds of trigger into calls of one Play method, which limits repeats and hands the
 * sound to AudioSystem. OnEnable resolves the sound and haptic names and then subscribes through
 * Listen; OnDisable unsubscribes. Event-bus entries arrive through Heard, haptics through Pulsed
 * and animator states through OnStateEnter. Play either switches the music or starts an effect
 * whose pitch depends on the current streak.
 */
#include "runtime/audio/audio_cue.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/audio/audio_system.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

int HapticKindOf(const std::string& name) {
    // The search relies on Vibrate having the highest value; a kind added after it would not be
    // found.
    for (int k = 0; k <= static_cast<int>(HapticKind::Vibrate); ++k)
        if (name == HapticKindName(static_cast<HapticKind>(k))) return k;
    return -1;
}

void AudioCue::Declare(Declaration<AudioCue>& d) {
    d.Field("sound", &AudioCue::sound)
        .Field("entry", &AudioCue::entry)
        .Field("haptic", &AudioCue::haptic)
        .Field("animationState", &AudioCue::animationState)
        .Field("onEnable", &AudioCue::onEnable)
        .Field("onDisable", &AudioCue::onDisable)
        .Field("gain", &AudioCue::gain)
        .Field("pitch", &AudioCue::pitch)
        .Field("pan", &AudioCue::pan)
        .Field("streakPitch", &AudioCue::streakPitch)
        .Field("streakSeconds", &AudioCue::streakSeconds)
        .Field("streakMax", &AudioCue::streakMax)
        .Field("music", &AudioCue::music)
        .Field("fade", &AudioCue::fade);
    d.Operation("Play", &AudioCue::Play);
}

void AudioCue::Listen(bool on) {
    // A repeated call changes nothing, so no callback is registered twice or removed twice.
    if (listening_ == on) return;
    listening_ = on;
    // The entry listened to is kept: `entry` may be changed while the cue listens.
    const NamedEntries& entries = world().types().entries();
    if (on && !entry.empty()) {
        if (entries.Listen(entry, *this, true)) {
            heardEntry_ = entry;
        } else {
            log().Warning("AudioCue \"" + gameObject().Path() + "\": no event-bus entry is named \"" + entry +
                          "\"");
        }
    } else if (!on && !heardEntry_.empty()) {
        entries.Listen(heardEntry_, *this, false);
        heardEntry_.clear();
    }
    Action<HapticKind>& pulsed = world().platform().haptics().pulsed;
    if (on && hapticKind_ >= 0) {
        pulsed.Register<&AudioCue::Pulsed>(this);
        // Remembered apart from hapticKind_, so the removal matches what was registered even if
        // the kind has changed since.
        hearsPulses_ = true;
    } else if (!on && hearsPulses_) {
        pulsed.Unregister<&AudioCue::Pulsed>(this);
        hearsPulses_ = false;
    }
}

void AudioCue::OnEnable() {
    if (!resolved_) {
        // Named once, before the first play: a pooled object switches on and off many times.
        resolved_ = true;
        soundId_ = world().System<AudioSystem>().Intern(sound);
    }
    // Resolved at each activation and before Listen, which reads hapticKind_ to decide whether to
    // register for pulses.
    hapticKind_ = haptic.empty() ? -1 : HapticKindOf(haptic);
    // An unknown name is reported once per cue, however often the object is switched on.
    if (hapticKind_ < 0 && !haptic.empty() && !warned_) {
        warned_ = true;
        log().Warning("AudioCue \"" + gameObject().Path() + "\": no haptic pulse is named \"" + haptic +
                      "\"");
    }
    Listen(true);
    if (onEnable) Play();
}

void AudioCue::OnDisable() {
    Listen(false);
    if (onDisable) Play();
}

void AudioCue::OnStateEnter(Animator&, const std::string& state, int) {
    if (!animationState.empty() && state == animationState) Play();
}

void AudioCue::Pulsed(HapticKind kind) {
    if (static_cast<int>(kind) == hapticKind_) Play();
}

void AudioCue::Play() {
    // Once a frame: several triggers of one moment (an animator's layers all
    // entering their own "Die") are one sound.
    if (sound.empty() || time().frameCount == lastFrame_) return;
    // Set before the music branch, so music cues are limited to one start a frame as well.
    lastFrame_ = time().frameCount;
    AudioSystem& audio = world().System<AudioSystem>();
    // Resolved when first enabled; again only if the name changed since.
    if (!resolved_ || audio.NameOf(soundId_) != sound) {
        soundId_ = audio.Intern(sound);
        resolved_ = true;
    }
    // Music takes only the fade: gain, pitch, pan and the streak do not apply to it.
    if (music) {
        audio.PlayMusic(soundId_, fade);
        return;
    }
    const float now = time().realtime;
    // The window runs from the previous play, not from the first of the streak. With streakSeconds
    // 0.8, plays at 0, 0.5 and 1.0 s give steps 0, 1 and 2. With streakPitch 1 the third is raised
    // by 2 semitones, a factor of about 1.12.
    streak_ = streakSeconds > 0 && now - lastPlay_ <= streakSeconds ? std::min(streak_ + 1, streakMax) : 0;
    lastPlay_ = now;
    const float semitones = streakPitch * static_cast<float>(streak_);
    audio.Play(soundId_, {gain, pitch * std::exp2(semitones / 12.0f), pan});
}

}  // namespace rt
