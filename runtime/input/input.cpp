/*
 * Converts keys and touch phases to the names used in text and back, and looks up whether a key
 * was pressed in the current frame. Each reverse lookup compares against the names its forward
 * function returns, so a name written out reads back as the same value.
 */
#include "runtime/input/input.hpp"

#include <algorithm>
#include <array>

namespace rt {

namespace {
// Entries follow the order of the Key enum, since the value is the index: Key::Left is 5 and finds
// "Left". A shorter list would leave null pointers at the end, which KeyFromName would then
// compare.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Space", "A", "Z", "Escape", "F11", "Left", "Right", "Up", "Down", "W", "S", "D", "Enter"};
}

const char* KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "?";
}

bool KeyFromName(std::string_view name, Key& out) {
    for (size_t i = 0; i < kKeyNames.size(); ++i) {
        if (name == kKeyNames[i]) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "cancelled";
    }
    return "?";
}

bool TouchPhaseFromName(std::string_view name, TouchPhase& out) {
    constexpr TouchPhase kAll[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                   TouchPhase::Ended, TouchPhase::Canceled};
    for (TouchPhase p : kAll) {
        if (name == TouchPhaseName(p)) {
            out = p;
            return true;
        }
    }
    if (name == "canceled") {
        out = TouchPhase::Canceled;
        return true;
    }
    return false;
}

bool Input::GetKeyDown(Key key) const {
    return std::find(frame_.keysDown.begin(), frame_.keysDown.end(), key) != frame_.keysDown.end();
}

}  // namespace rt
