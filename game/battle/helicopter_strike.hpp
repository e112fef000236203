#pragma once
// The helicopter's strike: Space releases it once (its animation plays), and
// Attack fires one bullet at each live platform of its list in turn.
#include <vector>

#include "game/battle/strike_base.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
}  // namespace rt

class BattlePlatform;

class HelicopterSpecialAttack : public SpecialAttack {
  public:
    rt::Ref<rt::Animator> helicopterAnimator;
    rt::Ref<rt::Transform> bulletPosition;
    std::vector<rt::Ref<BattlePlatform>> targetPlatforms;  // in firing order

    // The handler of ActivateSpecial.
    void Unlock() override;
    void Attack() override;

    static void Declare(rt::Declaration<HelicopterSpecialAttack>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    rt::Routine Firing();
};
