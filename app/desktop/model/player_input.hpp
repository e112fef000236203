#pragma once
// The player's input between two game frames, whatever window system it comes
// from: mouse buttons and fingers as touches, the game's keys, and the arrow
// keys (or a game controller) as a virtual finger on the screen.
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "app/desktop/model/controller_pointer.hpp"
#include "runtime/input/input.hpp"
#include "runtime/input/touch_tracker.hpp"

namespace hm_desktop {

class PlayerInput {
  public:
    // Positions in screen pixels, origin bottom-left.
    void PointerDown(int64_t pointer, glm::vec2 position) { touches_.PointerDown(pointer, position); }
    void PointerMove(int64_t pointer, glm::vec2 position) { touches_.PointerMove(pointer, position); }
    void PointerUp(int64_t pointer, glm::vec2 position) { touches_.PointerUp(pointer, position); }
    void PointerCancel(int64_t pointer) { touches_.PointerCancel(pointer); }

    // Arrows or WASD stand in for the on-screen stick, Enter for a tap; a
    // press that is not a repeat also reaches the game as a key.
    void KeyDown(rt::Key key, bool repeat);
    void KeyUp(rt::Key key);

    // Every finger ends as cancelled, held keys are let go and the virtual
    // finger lifts (the game lost the player's attention).
    void CancelAll();

    // The input of the next game frame. `controller` is a game controller's
    // state; the arrow keys and Enter stand in for it when it is at rest.
    rt::FrameInput NextFrame(const ControllerState& controller, const ScreenTargets& targets, float dt);
    std::vector<rt::Key>& pendingKeys() { return keys_; }

  private:
    void Hold(rt::Key key, bool down);
    void Apply(const std::vector<PointerEvent>& events);
    rt::TouchTracker touches_;
    ControllerPointer virtualFinger_;
    std::vector<rt::Key> keys_;
    bool left_ = false, right_ = false, up_ = false, down_ = false, enter_ = false;
};

}  // namespace hm_desktop
