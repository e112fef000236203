/*
 * Keeps two virtual fingers, stick_ and tap_, and reports their changes as pointer events. Update
 * compares the controller's state with what is held, so a Down is sent only for a lifted finger
 * and an Up only for a held one. When the joystick appears or disappears, held fingers lift before
 * the new mode presses anything.
 */
#include "app/desktop/model/controller_pointer.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

namespace hm_desktop {

glm::vec2 ApplyDeadZone(glm::vec2 raw, float deadZone) {
    const float length = glm::length(raw);
    // The negated test also catches a NaN length. With a dead zone of 0.2, a tilt of 0.6 becomes
    // (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
    if (!(length > deadZone) || deadZone >= 1.0f) return glm::vec2(0.0f);
    const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return raw * (scaled / length);
}

void ControllerPointer::Lift(Held& held, int64_t id, std::vector<PointerEvent>& out) {
    if (!held.down) return;
    out.push_back({PointerEvent::Kind::Up, id, held.position});
    held.down = false;
}

std::vector<PointerEvent> ControllerPointer::Release() {
    std::vector<PointerEvent> out;
    Lift(stick_, kStickPointer, out);
    Lift(tap_, kTapPointer, out);
    return out;
}

std::vector<PointerEvent> ControllerPointer::Update(const ControllerState& state,
                                                    const ScreenTargets& targets, float dt) {
    std::vector<PointerEvent> out;
    const bool joystickMode = targets.joystickCenter.has_value();
    if (joystickMode != joystickMode_) {
        // What the fingers meant no longer holds: lift them and start afresh.
        out = Release();
        joystickMode_ = joystickMode;
    }
    const bool tilted = state.stick != glm::vec2(0.0f);
    const glm::vec2 centre = targets.screenSize * 0.5f;

    if (joystickMode) {
        if (tilted) {
            const glm::vec2 at = *targets.joystickCenter + state.stick * targets.joystickRadius;
            out.push_back(
                {stick_.down ? PointerEvent::Kind::Move : PointerEvent::Kind::Down, kStickPointer, at});
            stick_ = {true, at};
        } else {
            Lift(stick_, kStickPointer, out);
        }
        if (state.tapHeld && !tap_.down) {
            // The target is fixed at the press, so the Up lands on the same spot even if the
            // button moves meanwhile.
            const glm::vec2 at = targets.button.value_or(centre);
            out.push_back({PointerEvent::Kind::Down, kTapPointer, at});
            tap_ = {true, at};
        } else if (!state.tapHeld) {
            Lift(tap_, kTapPointer, out);
        }
        return out;
    }

    // The runner reads one finger: held by the tap button or the stick, dragged by the stick.
    if (state.tapHeld || tilted) {
        if (!tap_.down) {
            const glm::vec2 at = state.tapHeld ? targets.button.value_or(centre) : centre;
            out.push_back({PointerEvent::Kind::Down, kTapPointer, at});
            tap_ = {true, at};
        } else if (state.stick.x != 0.0f) {
            // Drags add up from the held position: half tilt for 0.02 s moves it 0.5 * 900 * 0.02
            // = 9 pixels. The Update that presses sends no Move; dragging starts with the next
            // one.
            tap_.position.x += state.stick.x * kDragSpeed * dt;
            out.push_back({PointerEvent::Kind::Move, kTapPointer, tap_.position});
        }
    } else {
        Lift(tap_, kTapPointer, out);
    }
    return out;
}

}  // namespace hm_desktop
