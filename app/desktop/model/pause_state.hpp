#pragma once
// Whether the game should be paused: while the window has no focus or is
// minimised. Reports each change once, so the application-pause hook runs
// once per pause and once per resume.
#include <optional>

namespace hm_desktop {

class PauseState {
public:
    // Each returns the new paused state when it changed.
    std::optional<bool> SetFocused(bool focused);
    std::optional<bool> SetMinimized(bool minimized);
    bool paused() const { return paused_; }

private:
    std::optional<bool> Refresh();
    bool focused_ = true;
    bool minimized_ = false;
    bool paused_ = false;
};

}  // namespace hm_desktop
