#pragma once
// A pooled bullet: armed by its shooter with SetBullet, then it hits at once
// or flies until it collides or runs out of flight time, shows its impact and
// switches its own object off.
#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Rigidbody;
class Collider;
class ParticleEffect;
struct Collision;
}  // namespace rt

class BattlePlatform;

class Bullet : public rt::Component {
  public:
    rt::Ref<rt::Transform> Target;  // the aimed-at point
    rt::Ref<rt::Rigidbody> rb;
    rt::Ref<rt::Collider> bulletCollider;
    int32_t Damage = 0;
    float Speed = 0.0f;
    rt::Ref<rt::GameObject> bulletModel;
    std::vector<rt::Ref<rt::GameObject>> bulletModels;  // one per look index
    rt::Ref<rt::ParticleEffect> impactVFX;
    std::vector<rt::Ref<rt::ParticleEffect>> impactVFXs;  // one per look index
    rt::Ref<BattlePlatform> Shooter;  // credited with the hit; empty for show and special fire
    // How often this bullet was fired and how often a flight of it struck a
    // soldier: the figures by which a run's aim is judged.
    int32_t timesFired = 0;
    int32_t soldierHits = 0;

    // The look index is the shooter's kind, 0 for the special attack.
    void SetBullet(int32_t _damage, float _bulletSpeed, rt::Ref<rt::Transform> _target, int index,
                   rt::Ref<BattlePlatform> _shooter, bool instantHit);

    void OnCollisionEnter(const rt::Collision& collision) override;

    static void Declare(rt::Declaration<Bullet>& d);

  private:
    void BulletImpact(bool targetHit);
    void DeactivateBullet();
};
