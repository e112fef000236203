#pragma once
// The page's sound: a Web Audio context at the mixer's rate whose script
// node pulls stereo blocks from the mixer. The page is one thread, so the
// pulls come between frames. Browsers keep a new context silent until the
// player first touches or presses a key; the page resumes it then.
#include <string>
#include <vector>

#include "runtime/audio/audio_output.hpp"

namespace hm_web {

class WebAudioOutput : public rt::AudioOutput {
  public:
    WebAudioOutput() = default;
    ~WebAudioOutput() override { Stop(); }
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    bool Start(rt::Mixer& mixer) override;
    void Stop() override;
    const std::string& unavailableReason() const override { return reason_; }

  private:
    std::vector<float> block_;  // interleaved, what one pull hands the page
    bool started_ = false;
    std::string reason_;
};

}  // namespace hm_web
