#pragma once
// Whether the game should be paused: while the window has no focus or is
// minimised, or while the player's own pause (the pause menu) holds. Reports
// each change once, so the application-pause hook runs once per pause and
// once per resume whatever mix of reasons starts and ends it.
#include <optional>

namespace hm_desktop {

class PauseState {
  public:
    // Each returns the new paused state when it changed.
    std::optional<bool> SetFocused(bool focused);
    std::optional<bool> SetMinimized(bool minimized);
    std::optional<bool> SetPlayerPaused(bool paused);
    bool paused() const { return paused_; }
    // Paused by the player with the window in view: the frame loop stays
    // frozen, but the interface still hears the player (the pause menu).
    bool interfaceOnly() const { return paused_ && focused_ && !minimized_; }

  private:
    std::optional<bool> Refresh();
    bool focused_ = true;
    bool minimized_ = false;
    bool player_ = false;
    bool paused_ = false;
};

}  // namespace hm_desktop
