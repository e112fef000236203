#include "runtime/platform/haptics.hpp"

namespace rt {

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::HeavyImpact: return "HeavyImpact";
        case HapticKind::MediumImpact: return "MediumImpact";
        case HapticKind::SoftImpact: return "SoftImpact";
        case HapticKind::Success: return "Success";
        case HapticKind::Failure: return "Failure";
        case HapticKind::Vibrate: return "Vibrate";
    }
    return "Unknown";
}

void Haptics::Pulse(HapticKind kind) {
    pulsed.Raise(kind);
    if (!enabled_) return;  // vibration is off in the settings
    // Room for the whole record at the first pulse.
    if (recorded_.capacity() < kMaxRecorded) recorded_.reserve(kMaxRecorded);
    // A long run keeps its latest pulses only: the oldest half goes at the cap.
    if (recorded_.size() >= kMaxRecorded)
        recorded_.erase(recorded_.begin(), recorded_.begin() + kMaxRecorded / 2);
    recorded_.push_back(kind);
    if (backend_) backend_(kind);
}

}  // namespace rt
