#pragma once
// How each haptic pulse of the game feels on a game controller.
#include <cstdint>

#include "runtime/platform/haptics.hpp"

namespace hm_desktop {

struct Rumble {
    uint16_t lowFrequency = 0;   // the heavy motor, 0..65535
    uint16_t highFrequency = 0;  // the light one
    uint32_t milliseconds = 0;
};

// No rumble at all (zero milliseconds) for the kinds a controller must not give.
Rumble RumbleFor(rt::HapticKind kind);

}  // namespace hm_desktop
