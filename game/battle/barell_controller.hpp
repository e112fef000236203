#pragma once
// An explosive barrel of the arena: a battle platform pushed into it during
// an exchange of fire loses one health point, credited to whoever last hit it.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class ParticleEffect;
struct Collision;
}  // namespace rt

class BattlePlatform;

class BarellController : public rt::Component {
  public:
    static constexpr int32_t kDamage = 1;
    static constexpr float kGoneAfter = 1.0f;  // real time

    bool used = false;
    rt::Ref<rt::ParticleEffect> explosionVFX;
    rt::Ref<rt::GameObject> model;
    rt::Ref<rt::GameObject> colliderObject;

    void OnCollisionEnter(const rt::Collision& collision) override;

    static void Declare(rt::Declaration<BarellController>& d);

  private:
    void Damage(BattlePlatform& platform);
    rt::Routine Explode();
};
