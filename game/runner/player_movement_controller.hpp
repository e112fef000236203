#pragma once
// Moves the player's squad along the track while a finger is held and steers
// it sideways within the track's half-width. Speed and half-width are changed
// by others through the event bus only.
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class CameraRig;
}  // namespace rt

class PlayerMovementController : public rt::Component {
  public:
    float playerSpeed = 0.0f;          // current forward speed; the scene value is the starting speed
    float playerOriginalSpeed = 0.0f;  // the starting speed, kept from before the first frame
    float playerRotatingSpeed = 0.0f;  // hexagon spin while steering, degrees per second
    float bounds = 0.0f;               // local x stays in [-bounds, bounds]
    rt::Ref<rt::CameraRig> playerCamera;
    rt::Ref<rt::Transform> hexTransform;
    float clampDelta = 0.0f;  // largest finger travel counted for one move, pixels
    float inputSpeed = 0.0f;  // sideways shift per pixel, times the physics step
    bool canMove = false;
    bool canMoveForward = false;
    bool IsDead = false;
    bool onceStart = false;
    glm::vec3 startMousePosition{0.0f};

    // Bus handlers.
    void ActivateMovement();
    float ReturnBounds();
    void SetBounds(float value);
    float ReturnSpeed();
    void SetSpeed(float value);

    void StopMoving();
    // Bound to animation events.
    void ObstacleCollision();
    void MergeStart();

    static void Declare(rt::Declaration<PlayerMovementController>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void ReadTouch();
};
