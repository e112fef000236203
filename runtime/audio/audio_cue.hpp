#pragma once
// Plays a sound when something the game already signals happens, so sound is
// bound in content and the game's rules stay as they are. One cue, one sound;
// any of its triggers plays it:
//
//   { "type": "AudioCue", "sound": "absorb", "entry": "playerCollectedLevel",
//     "streakPitch": 1, "streakSeconds": 0.8 }
//
// - `entry`: an event-bus entry, by name, is raised;
// - `haptic`: a haptic pulse of that kind ("HeavyImpact", "Failure"...) is sent;
// - `animationState`: the object's Animator enters that state (the state lists
//   "AudioCue" among its hooks);
// - `onEnable` / `onDisable`: the object becomes active / inactive;
// - the operation "Play": a button's onClick or an animation event calls it.
//
// A cue sounds at most once a frame. A streak: each play within `streakSeconds` of the one before raises the
// pitch by `streakPitch` semitones more, up to `streakMax` steps. With `music`
// the sound is a loop and becomes the music, cross-fading over `fade` seconds.
#include <cstdint>
#include <string>

#include "runtime/animation/state_hook.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/schema/named_entries.hpp"

namespace rt {

class AudioCue : public StateHook, public EntryListener {
  public:
    std::string sound;
    std::string entry;
    std::string haptic;
    std::string animationState;
    bool onEnable = false;
    bool onDisable = false;
    float gain = 1;
    float pitch = 1;
    float pan = 0;
    float streakPitch = 0;
    float streakSeconds = 0;
    int streakMax = 8;
    bool music = false;
    float fade = 1;

    void Play();
    // Steps of the current streak (0: the last play began none).
    int streak() const { return streak_; }

    static void Declare(Declaration<AudioCue>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStateEnter(Animator& animator, const std::string& state, int layer) override;

  private:
    void Heard() override { Play(); }
    void Pulsed(HapticKind kind);
    void Listen(bool on);

    uint32_t soundId_ = 0;
    bool resolved_ = false;
    bool listening_ = false;
    std::string heardEntry_;
    bool hearsPulses_ = false;
    bool warned_ = false;
    int hapticKind_ = -1;  // the HapticKind heard, -1 for none
    int streak_ = 0;
    float lastPlay_ = -1e9f;
    int64_t lastFrame_ = -1;
};

// The HapticKind of a name, or -1.
int HapticKindOf(const std::string& name);

}  // namespace rt
