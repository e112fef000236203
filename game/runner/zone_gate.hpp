#pragma once
// A gate on the track that widens the ground, and with it the steering
// half-width, when it opens.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class Renderer;
}  // namespace rt

class ZoneGate : public rt::Component {
  public:
    static constexpr float kFadeTime = 0.15f;
    static constexpr float kWidenTime = 0.25f;
    static constexpr float kBoundsMargin = 1.5f;  // kept clear of the widened ground's edge

    rt::Ref<rt::Animator> anim;
    rt::Ref<rt::GameObject> newPlatform;  // carried, not read
    rt::Ref<rt::GameObject> canvas;       // the sign, hidden when the gate opens
    rt::Ref<rt::Renderer> gateRendrer;
    rt::Ref<rt::GameObject> ground;
    float groundXscale = 1.0f;

    void ActivateGate();

    static void Declare(rt::Declaration<ZoneGate>& d);
};
