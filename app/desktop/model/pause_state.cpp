/*
 * Folds three independent pause reasons into one flag; each setter stores its reason, then Refresh
 * recomputes.
 */
#include "app/desktop/model/pause_state.hpp"

namespace hm_desktop {

std::optional<bool> PauseState::SetFocused(bool focused) {
    focused_ = focused;
    return Refresh();
}

std::optional<bool> PauseState::SetMinimized(bool minimized) {
    minimized_ = minimized;
    return Refresh();
}

std::optional<bool> PauseState::SetPlayerPaused(bool paused) {
    player_ = paused;
    return Refresh();
}

std::optional<bool> PauseState::Refresh() {
    const bool paused = !focused_ || minimized_ || player_;
    // Minimising after losing focus ends here, so the pause is reported once.
    if (paused == paused_) return std::nullopt;
    paused_ = paused;
    return paused;
}

}  // namespace hm_desktop
