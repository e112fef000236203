#pragma once
// The single holder of the on-screen joystick: reads its axes for the
// player's steering and takes it off the screen when the player loses.
#include <glm/vec2.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Image;
class Joystick;
}  // namespace rt

class JoystickManager : public rt::Component {
  public:
    // The first holder created; it stays registered for as long as it exists.
    static inline rt::Ref<JoystickManager> Instance;

    rt::Ref<rt::Image> joystickBackgroundImage;  // carried, not read
    rt::Ref<rt::Image> joystickImage;            // carried, not read
    glm::vec2 input{0.0f};                       // carried, not read
    rt::Ref<rt::Joystick> joystickControl;

    float HorizontalInput() const;
    float VerticalInput() const;
    void DisableJoystick();

    static void Declare(rt::Declaration<JoystickManager>& d);

  protected:
    void Awake() override;
};
