#pragma once
// Turns a game controller into the touches a phone player would make: the
// left stick drags the on-screen joystick when it shows (and steers the
// runner, finger held, when it does not); the tap button presses the topmost
// button on screen, or the screen centre when there is none.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace hm_desktop {

// The stick's reading with its dead zone taken out and rescaled, so just
// past the dead zone reads small and full tilt reads 1 (never longer).
glm::vec2 ApplyDeadZone(glm::vec2 raw, float deadZone);

struct ControllerState {
    glm::vec2 stick{0.0f};  // right and up positive, dead zone applied
    bool tapHeld = false;
};

struct ScreenTargets {
    glm::vec2 screenSize{0.0f};
    // The on-screen joystick, when one shows: its centre and its radius, screen pixels.
    std::optional<glm::vec2> joystickCenter;
    float joystickRadius = 0;
    std::optional<glm::vec2> button;  // centre of the topmost button that can be pressed
};

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int64_t pointer = 0;
    glm::vec2 position{0.0f};
};

class ControllerPointer {
  public:
    // Pointer ids of its own, far from those of mice and fingers.
    static constexpr int64_t kStickPointer = INT64_MIN + 1;
    static constexpr int64_t kTapPointer = INT64_MIN + 2;
    // How fast the held finger drags sideways at full tilt, pixels per second.
    static constexpr float kDragSpeed = 900.0f;

    std::vector<PointerEvent> Update(const ControllerState& state, const ScreenTargets& targets, float dt);
    // Lifts whatever it holds (the controller went away, the window lost focus).
    std::vector<PointerEvent> Release();

  private:
    struct Held {
        bool down = false;
        glm::vec2 position{0.0f};
    };
    void Lift(Held& held, int64_t id, std::vector<PointerEvent>& out);
    Held stick_, tap_;
    bool joystickMode_ = false;
};

}  // namespace hm_desktop
