/*
 * Gathers pointer, key and controller input and hands it over one game frame at a time. Held keys
 * become a stick and a tap for the virtual finger, whose events go through the same touch tracker
 * as real fingers.
 */
#include "app/desktop/model/player_input.hpp"

namespace hm_desktop {

void PlayerInput::Hold(rt::Key key, bool down) {
    switch (key) {
        case rt::Key::Left:
        case rt::Key::A: left_ = down; break;
        case rt::Key::Right:
        case rt::Key::D: right_ = down; break;
        case rt::Key::Up:
        case rt::Key::W: up_ = down; break;
        case rt::Key::Down:
        case rt::Key::S: down_ = down; break;
        case rt::Key::Enter: enter_ = down; break;
        default: break;
    }
}

void PlayerInput::KeyDown(rt::Key key, bool repeat) {
    Hold(key, true);
    // Repeats still refresh the held state above but are not queued again.
    if (!repeat) keys_.push_back(key);
}

void PlayerInput::KeyUp(rt::Key key) { Hold(key, false); }

void PlayerInput::CancelAll() {
    virtualFinger_.Release();
    touches_.CancelAll();
    left_ = right_ = up_ = down_ = enter_ = false;
}

void PlayerInput::Apply(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Kind::Down: touches_.PointerDown(e.pointer, e.position); break;
            case PointerEvent::Kind::Move: touches_.PointerMove(e.pointer, e.position); break;
            case PointerEvent::Kind::Up: touches_.PointerUp(e.pointer, e.position); break;
        }
    }
}

rt::FrameInput PlayerInput::NextFrame(const ControllerState& controller, const ScreenTargets& targets,
                                      float dt) {
    ControllerState state = controller;
    if (state.stick == glm::vec2(0.0f)) {
        // Opposite keys cancel out: left and right together give 0.
        const glm::vec2 arrows{(right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f),
                               (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f)};
        state.stick = ApplyDeadZone(arrows, 0.0f);
    }
    state.tapHeld = state.tapHeld || enter_;
    // Must come before the tracker's NextFrame below, or the virtual finger's events would miss
    // this frame.
    Apply(virtualFinger_.Update(state, targets, dt));
    rt::FrameInput frame;
    frame.touches = touches_.NextFrame();
    frame.keysDown = std::move(keys_);
    // A moved-from vector has unspecified contents, so it is cleared before new keys are queued.
    keys_.clear();
    return frame;
}

}  // namespace hm_desktop
