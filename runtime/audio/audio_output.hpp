#pragma once
// Where mixed sound goes: a front end's device (SDL on the desktop, the
// browser's audio on the web). The device pulls blocks from the mixer on its
// own thread; the game thread only sends the mixer commands.
#include <string>

namespace rt {

class Mixer;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts pulling from `mixer`, which must outlive Stop. False when there
    // is no device to play on: the game then runs silent, which is no fault.
    virtual bool Start(Mixer& mixer) = 0;
    // Stops pulling; after it returns the mixer is no longer touched.
    virtual void Stop() = 0;
    // Why Start found no device (for an information line).
    virtual const std::string& unavailableReason() const = 0;
};

}  // namespace rt
