#pragma once
// How each haptic pulse of the game feels through a browser's vibration call,
// the only haptics a web page has: short buzzes for the impacts, a double one
// for success and failure. A soft impact is lighter than any buzz, and its
// leaderboard steps must not fall back to a plain vibration, so it vibrates
// nothing; the plain vibration itself is a long buzz.
#include <vector>

#include "runtime/platform/haptics.hpp"

namespace hm_web {

// On and off times in milliseconds, starting with on; empty: no vibration.
std::vector<int> VibrationPatternFor(rt::HapticKind kind);

}  // namespace hm_web
