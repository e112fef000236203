#pragma once
// The desktop's sound: an SDL audio device pulling 48 kHz stereo float blocks
// from the mixer on SDL's audio thread.
#include <SDL.h>

#include <string>

#include "runtime/audio/audio_output.hpp"

namespace hm_desktop {

class SdlAudioOutput : public rt::AudioOutput {
  public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override { Stop(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Start(rt::Mixer& mixer) override;
    void Stop() override;
    const std::string& unavailableReason() const override { return reason_; }

  private:
    static void Pull(void* mixer, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::string reason_;
};

}  // namespace hm_desktop
