/*
 * Drives the squad along the track: forward at playerSpeed while canMoveForward is set, and
 * sideways by dragging while canMove is set. Touches, events and direct calls switch these two
 * flags, and Update acts on them each frame. It also answers requests for the bounds and speed and
 * accepts new ones, which is how obstacle hits and fever change the pace without knowing this
 * class.
 */
#include "game/runner/player_movement_controller.hpp"

#include <algorithm>

#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"

// Each registration here needs its counterpart in OnDisable.
void PlayerMovementController::OnEnable() {
    EventManager::startMovement.Register<&PlayerMovementController::ActivateMovement>(this);
    EventManager::startEnding.Register<&PlayerMovementController::StopMoving>(this);
    EventManager::GetBounds.Register<&PlayerMovementController::ReturnBounds>(this);
    EventManager::SetBounds.Register<&PlayerMovementController::SetBounds>(this);
    EventManager::GetMovementSpeed.Register<&PlayerMovementController::ReturnSpeed>(this);
    EventManager::SetMovementSpeed.Register<&PlayerMovementController::SetSpeed>(this);
}

void PlayerMovementController::OnDisable() {
    EventManager::startMovement.Unregister<&PlayerMovementController::ActivateMovement>(this);
    EventManager::startEnding.Unregister<&PlayerMovementController::StopMoving>(this);
    EventManager::GetBounds.Unregister<&PlayerMovementController::ReturnBounds>(this);
    EventManager::SetBounds.Unregister<&PlayerMovementController::SetBounds>(this);
    EventManager::GetMovementSpeed.Unregister<&PlayerMovementController::ReturnSpeed>(this);
    EventManager::SetMovementSpeed.Unregister<&PlayerMovementController::SetSpeed>(this);
}

// Keeps the configured speed as the base that ReturnSpeed reports, overwriting whatever the field
// held before.
void PlayerMovementController::Start() { playerOriginalSpeed = playerSpeed; }

void PlayerMovementController::Update() {
    // Read first, so a touch that begins or ends takes effect on forward movement in the same
    // frame.
    ReadTouch();
    if (canMoveForward) transform().Translate(transform().forward() * (playerSpeed * time().deltaTime));
}

// Only the first touch counts; further fingers are ignored.
void PlayerMovementController::ReadTouch() {
    rt::Input& input = world().input();
    if (input.touchCount() == 0) return;
    const rt::Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case rt::TouchPhase::Began:
            onceStart = true;
            startMousePosition = {touch.position.x, touch.position.y, 0.0f};
            // A dead player's touch is still noted in onceStart and as the drag origin, but starts
            // no movement.
            if (!IsDead) {
                canMove = true;
                canMoveForward = true;
            }
            break;
        case rt::TouchPhase::Moved: {
            if (!canMove) break;
            float d = startMousePosition.x - touch.position.x;
            // The origin moves along with the finger, so d is the step since the last handled
            // move. Whatever the clamp below cuts off is lost, not carried over.
            startMousePosition = {touch.position.x, touch.position.y, 0.0f};
            d = std::clamp(d, -clampDelta, clampDelta);
            // The physics step, not the frame time: the same drag shifts the
            // squad by the same amount at any frame rate.
            glm::vec3 local = transform().localPosition();
            // A drag to the right makes d negative, and subtracting it moves the squad right. From
            // 100 to 130 with clampDelta 10, d is -30, cut to -10; with inputSpeed 1 and a step of
            // 0.02, x grows by 0.2.
            local.x -= d * inputSpeed * time().fixedDeltaTime;
            // The track is symmetric around local x 0. std::clamp needs bounds to be zero or more.
            local.x = std::clamp(local.x, -bounds, bounds);
            transform().SetLocalPosition(local);
            if (d != 0.0f && hexTransform) {
                // Only the direction of the drag counts: the hexagon turns at a fixed rate however
                // far the finger moved.
                const float sign = d > 0.0f ? 1.0f : -1.0f;
                hexTransform->Rotate({0.0f, playerRotatingSpeed * time().deltaTime * sign, 0.0f});
            }
            break;
        }
        // Lifting the finger stops the forward run as well, not just the steering.
        case rt::TouchPhase::Ended: StopMoving(); break;
        case rt::TouchPhase::Stationary:
        case rt::TouchPhase::Canceled: break;
    }
}

void PlayerMovementController::ActivateMovement() {
    if (IsDead) return;
    canMove = true;
    canMoveForward = true;
}

float PlayerMovementController::ReturnBounds() { return bounds; }
void PlayerMovementController::SetBounds(float value) { bounds = value; }
// Reports the base speed, not the current one. Callers scale this answer and later set it back, so
// a temporary change never becomes the new base.
float PlayerMovementController::ReturnSpeed() { return playerOriginalSpeed; }
void PlayerMovementController::SetSpeed(float value) { playerSpeed = value; }

// Reached from a lifted finger and from startEnding. Raising PlayerStoped lets the player's
// platform drop its movement animation.
void PlayerMovementController::StopMoving() {
    canMove = false;
    canMoveForward = false;
    EventManager::PlayerStoped.Raise();
}

// Throws the squad back 6 units along z, from 40 to 34 for example, and holds the forward run
// until the jump ends.
void PlayerMovementController::ObstacleCollision() {
    canMoveForward = false;
    const glm::vec3 p = transform().position();
    // The controller may be gone when the tween completes, so the callback checks a ref instead of
    // using this.
    rt::Ref<PlayerMovementController> self = RefAs<PlayerMovementController>();
    rt::tween::Jump(transform(), {p.x, 0.5f, p.z - 6.0f}, 2.0f, 1, 0.75f).OnComplete([self] {
        if (self) self->canMoveForward = true;
    });
}

// Clears the same flags as StopMoving but raises no PlayerStoped, so the platform's movement
// animation is not told to stop.
void PlayerMovementController::MergeStart() {
    canMove = false;
    canMoveForward = false;
}

void PlayerMovementController::Declare(rt::Declaration<PlayerMovementController>& d) {
    d.Field("playerSpeed", &PlayerMovementController::playerSpeed)
        .Field("playerOriginalSpeed", &PlayerMovementController::playerOriginalSpeed)
        .Field("playerRotatingSpeed", &PlayerMovementController::playerRotatingSpeed)
        .Field("bounds", &PlayerMovementController::bounds)
        .Field("playerCamera", &PlayerMovementController::playerCamera)
        .Field("hexTransform", &PlayerMovementController::hexTransform)
        .Field("clampDelta", &PlayerMovementController::clampDelta)
        .Field("inputSpeed", &PlayerMovementController::inputSpeed)
        .Field("canMove", &PlayerMovementController::canMove)
        .Field("canMoveForward", &PlayerMovementController::canMoveForward)
        .Field("IsDead", &PlayerMovementController::IsDead)
        .Field("onceStart", &PlayerMovementController::onceStart)
        .Field("startMousePosition", &PlayerMovementController::startMousePosition);
    // These can be called by name, apart from the event registrations made in OnEnable.
    d.Operation("ActivateMovement", &PlayerMovementController::ActivateMovement)
        .Operation("StopMoving", &PlayerMovementController::StopMoving)
        .Operation("ObstacleCollision", &PlayerMovementController::ObstacleCollision)
        .Operation("MergeStart", &PlayerMovementController::MergeStart);
}
