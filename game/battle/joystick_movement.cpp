/*
 * Reads the stick once per frame into inputx and inputy, turns the player's platform from them,
 * and applies the same stored values as velocity in the physics step. Start fetches the platform
 * and the joystick holder that Update relies on.
 */
#include "game/battle/joystick_movement.hpp"

#include "game/battle/battle_platform.hpp"
#include "game/battle/joystick_manager.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/schema/declaration.hpp"

void JoystickMovement::Start() {
    PlayerBattlePlatform = EventManager::GetPlayerBattlePlatform.Ask();
    joystickManager = JoystickManager::Instance;
}

void JoystickMovement::Update() {
    if (!canMove) return;
    // Without a holder the two inputs keep the values they already have.
    if (joystickManager) {
        inputx = joystickManager->HorizontalInput();
        inputy = joystickManager->VerticalInput();
    }
    if (!PlayerBattlePlatform) return;
    // During a fight a purely vertical push moves the platform without turning it; any sideways
    // part still turns it.
    const bool turn = inputx != 0.0f || (inputy != 0.0f && !PlayerBattlePlatform->isFighting);
    if (!turn) return;
    // The stick's direction, with the platform's height as its y: flat on a
    // floor at height 0.
    rt::Transform& platform = PlayerBattlePlatform->transform();
    const glm::vec3 here = platform.position();
    platform.LookAt(here + glm::vec3(inputx, here.y, inputy));
}

void JoystickMovement::FixedUpdate() {
    if (!canMove || !rb) return;
    // The stick's y drives world z, and vertical speed is set to 0 on each step. With moveSpeed 5
    // and a stick at (0.6, 0.8) the velocity is (3, 0, 4).
    rb->SetVelocity({moveSpeed * inputx, 0.0f, moveSpeed * inputy});
}

void JoystickMovement::Declare(rt::Declaration<JoystickMovement>& d) {
    d.Field("moveSpeed", &JoystickMovement::moveSpeed)
        .Field("rb", &JoystickMovement::rb)
        .Field("joystickManager", &JoystickMovement::joystickManager)
        .Field("inputx", &JoystickMovement::inputx)
        .Field("inputy", &JoystickMovement::inputy)
        .Field("PlayerBattlePlatform", &JoystickMovement::PlayerBattlePlatform)
        .Field("canMove", &JoystickMovement::canMove);
}
