#pragma once
// The player's steering in the arena: the on-screen joystick turns the
// player's battle platform and sets its velocity.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Rigidbody;
}  // namespace rt

class JoystickManager;
class BattlePlatform;

class JoystickMovement : public rt::Component {
  public:
    float moveSpeed = 0.0f;
    rt::Ref<rt::Rigidbody> rb;
    rt::Ref<JoystickManager> joystickManager;  // taken before the first frame
    float inputx = 0.0f;
    float inputy = 0.0f;
    rt::Ref<BattlePlatform> PlayerBattlePlatform;  // asked before the first frame
    bool canMove = true;

    static void Declare(rt::Declaration<JoystickMovement>& d);

  protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};
