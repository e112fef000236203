#pragma once
// Fades the arena's fog out in one second, when the scene's animation says so.
#include "runtime/core/component.hpp"

class FogController : public rt::Component {
  public:
    static constexpr float kFadeSeconds = 1.0f;

    static void Declare(rt::Declaration<FogController>& d);

  private:
    void ChangeFogIntensity();
};
