#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "runtime/core/event_entry.hpp"

namespace rt {

enum class HapticKind { HeavyImpact, MediumImpact, SoftImpact, Success, Failure, Vibrate };

const char* HapticKindName(HapticKind kind);

// Haptic pulses. Every pulse sent is recorded (headless runs and tests read
// them); the desktop front end plugs a backend in (game-controller rumble).
// With vibration switched off in the settings no pulse is sent at all.
class Haptics {
  public:
    void Pulse(HapticKind kind);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // The plain-vibration fallback.
    void Vibrate() { Pulse(HapticKind::Vibrate); }

    // The latest pulses (at most kMaxRecorded), oldest first.
    const std::vector<HapticKind>& Recorded() const { return recorded_; }
    static constexpr size_t kMaxRecorded = 20000;
    void ClearRecorded() { recorded_.clear(); }

    // Called for every pulse after it is recorded; an empty function removes it.
    void SetBackend(std::function<void(HapticKind)> backend) { backend_ = std::move(backend); }

    // Raised for every pulse asked for, first of all: a moment worth a pulse is
    // worth a sound too, whatever the vibration setting does with the pulse.
    Action<HapticKind> pulsed;

  private:
    std::vector<HapticKind> recorded_;
    std::function<void(HapticKind)> backend_;
    bool enabled_ = true;
};

}  // namespace rt
