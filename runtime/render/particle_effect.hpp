#pragma once
// A particle effect (muzzle flash, impact, explosion). The model keeps only
// whether it plays and for how long; the front end draws the named effect.
#include <cstdint>
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class ParticleEffect : public Component {
  public:
    std::string effect;     // the look the front end draws
    float duration = 1.0f;  // seconds of one cycle
    bool looping = false;   // a looping effect plays until stopped
    bool playOnAwake = false;

    // Starts from the beginning, also when already playing. With `withChildren`
    // the effects below this object start too, as a composed effect expects.
    // An effect whose object is inactive does not start.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }  // seconds into the current cycle
    // Counts every start, so a front end sees a restart of a playing effect.
    uint32_t playCount() const { return playCount_; }

    static void Declare(Declaration<ParticleEffect>& d) {
        d.Field("effect", &ParticleEffect::effect)
            .Field("duration", &ParticleEffect::duration)
            .Field("looping", &ParticleEffect::looping)
            .Field("playOnAwake", &ParticleEffect::playOnAwake);
        d.Operation("Play", &ParticleEffect::PlayAll).Operation("Stop", &ParticleEffect::StopAll);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void PlaySelf();
    bool playing_ = false;
    float elapsed_ = 0;
    uint32_t playCount_ = 0;
};

}  // namespace rt
