#include "app/desktop/model/rumble.hpp"

namespace hm_desktop {

Rumble RumbleFor(rt::HapticKind kind) {
    switch (kind) {
        case rt::HapticKind::HeavyImpact: return {0xFFFF, 0xB000, 140};
        case rt::HapticKind::MediumImpact: return {0xA000, 0x7000, 90};
        // A soft impact is a tap a phone can give and a controller cannot: none.
        case rt::HapticKind::SoftImpact: return {};
        case rt::HapticKind::Success: return {0x5000, 0xFFFF, 180};
        case rt::HapticKind::Failure: return {0xFFFF, 0x3000, 300};
        case rt::HapticKind::Vibrate: return {0xC000, 0xC000, 200};
    }
    return {};
}

}  // namespace hm_desktop
