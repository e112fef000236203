#pragma once
// A group of runner platforms of which the player can take only one: once the
// choice is made, the platforms left behind are out of play and show their trails.
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class TrailRenderer;
}  // namespace rt

class Platform;

class ChoiceHex : public rt::Component {
  public:
    std::vector<rt::Ref<Platform>> platforms;
    std::vector<rt::Ref<rt::TrailRenderer>> platformsTrails;  // one per platform, inactive until the choice
    rt::Ref<rt::Animator> anim;

    void Pick(Platform& _platform);

    static void Declare(rt::Declaration<ChoiceHex>& d);

  protected:
    void Start() override;
};
