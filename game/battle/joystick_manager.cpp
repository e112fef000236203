/*
 * Passes on the axes of the assigned joystick, answers 0 while none is assigned, and switches the
 * control off on request. Awake decides which holder is registered as the shared one.
 */
#include "game/battle/joystick_manager.hpp"

#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"

void JoystickManager::Awake() {
    // A later holder removes only its own component and leaves its game object in place. The
    // registered holder passes this test, so running Awake again on it does no harm.
    if (Instance && Instance.get() != this) {
        world().Destroy(*this);
        return;
    }
    Instance = RefAs<JoystickManager>();
}

float JoystickManager::HorizontalInput() const {
    return joystickControl ? joystickControl->Horizontal() : 0.0f;
}

float JoystickManager::VerticalInput() const { return joystickControl ? joystickControl->Vertical() : 0.0f; }

void JoystickManager::DisableJoystick() {
    if (!joystickControl) return;
    joystickControl->SetEnabled(false);
    joystickControl->gameObject().SetActive(false);
}

void JoystickManager::Declare(rt::Declaration<JoystickManager>& d) {
    d.Field("joystickBackgroundImage", &JoystickManager::joystickBackgroundImage)
        .Field("joystickImage", &JoystickManager::joystickImage)
        .Field("input", &JoystickManager::input)
        .Field("joystickControl", &JoystickManager::joystickControl);
    d.Operation("DisableJoystick", &JoystickManager::DisableJoystick);
}
