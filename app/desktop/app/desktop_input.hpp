#pragma once
// Gathers the player's input between two game frames: the mouse and
// touch-screen fingers as touches, keys, and a game controller or the arrow
// keys as a virtual finger.
#include <SDL.h>

#include <glm/vec2.hpp>
#include <utility>
#include <vector>

#include "app/desktop/model/player_input.hpp"

namespace hm_desktop {

class DesktopInput {
  public:
    // The mouse's own pointer id, apart from fingers and the virtual ones.
    static constexpr int64_t kMousePointer = INT64_MIN;

    // `windowSize` in window coordinates and `pixels` the drawable size, to
    // turn event positions into screen pixels with the origin bottom-left.
    void HandleEvent(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 pixels);
    // Every finger ends as cancelled and the virtual finger lifts (focus lost).
    void CancelAll();

    // The input of the next game frame. `controller` is the game controller's
    // state; the arrow keys and Enter stand in for it when it is at rest.
    rt::FrameInput NextFrame(const ControllerState& controller, const ScreenTargets& targets, float dt) {
        return player_.NextFrame(controller, targets, dt);
    }
    // F11 was pressed since the last call.
    bool fullscreenRequested() { return std::exchange(fullscreen_, false); }
    // Escape was pressed since the last call.
    bool escapePressed() { return std::exchange(escape_, false); }
    // P (pause or resume) and M (mute or unmute) were pressed since the last call.
    bool pausePressed() { return std::exchange(pause_, false); }
    bool mutePressed() { return std::exchange(mute_, false); }
    std::vector<rt::Key>& pendingKeys() { return player_.pendingKeys(); }

  private:
    PlayerInput player_;
    bool mouseDown_ = false;
    bool fullscreen_ = false;
    bool escape_ = false;
    bool pause_ = false;
    bool mute_ = false;
};

}  // namespace hm_desktop
