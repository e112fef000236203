/*
 * Turns a haptic kind into a fixed pattern: {30, 60, 30} buzzes 30 ms, rests 60 and buzzes 30
 * again.
 */
#include "app/web/vibration_pattern.hpp"

namespace hm_web {

std::vector<int> VibrationPatternFor(rt::HapticKind kind) {
    switch (kind) {
        case rt::HapticKind::HeavyImpact: return {40};
        case rt::HapticKind::MediumImpact: return {25};
        case rt::HapticKind::SoftImpact: return {};
        case rt::HapticKind::Success: return {30, 60, 30};
        case rt::HapticKind::Failure: return {60, 50, 60};
        case rt::HapticKind::Vibrate: return {200};
    }
    // Reached only by a value outside the cases above.
    return {};
}

}  // namespace hm_web
