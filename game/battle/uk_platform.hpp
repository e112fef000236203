#pragma once
// The helicopter model: rotors that turn once the Space key has been pressed,
// and the fuselage animation that the key switches on.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
}  // namespace rt

class UKPlatform : public rt::Component {
  public:
    rt::Ref<rt::Transform> MainRotor;  // turned about its own y axis
    float MainRotorSpeed = 0.0f;       // degrees per second
    rt::Ref<rt::Transform> RearRotor;  // turned about its own x axis
    float RearRotorSpeed = 0.0f;       // degrees per second
    bool FuselageAvialable = false;
    rt::Ref<rt::Animator> FuselageAnimator;

    static void Declare(rt::Declaration<UKPlatform>& d);

  protected:
    void Update() override;

  private:
    void ActiveFulsage();
    void UpdateFuselage();
};
