/*
 * Takes one shot from arming to switch-off. SetBullet picks the look and aims, then either deals
 * the damage at once or sets the body moving, in which case OnCollisionEnter ends the flight. Both
 * ways meet in BulletImpact, which stops the body, disables the collider and schedules
 * DeactivateBullet. A disabled collider doubles as the mark that this shot has already hit.
 */
#include "game/soldiers/bullet.hpp"

#include "game/battle/battle_platform.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/schema/declaration.hpp"

namespace {
constexpr const char* kDeactivateBullet = "DeactivateBullet";
constexpr float kLongestFlight = 2.5f;
constexpr float kImpactShown = 1.0f;
}  // namespace

void Bullet::SetBullet(int32_t _damage, float _bulletSpeed, rt::Ref<rt::Transform> _target, int index,
                       rt::Ref<BattlePlatform> _shooter, bool instantHit) {
    Shooter = std::move(_shooter);
    ++timesFired;
    // An index outside the lists shows no model and no impact rather than reading past them.
    const bool lookKnown = index >= 0;
    // A negative index would wrap to a huge value here, but lookKnown is tested before this is
    // used.
    const auto at = static_cast<size_t>(index);
    rt::Ref<rt::GameObject> model =
        lookKnown && at < bulletModels.size() ? bulletModels[at] : rt::Ref<rt::GameObject>();
    rt::Ref<rt::ParticleEffect> impact =
        lookKnown && at < impactVFXs.size() ? impactVFXs[at] : rt::Ref<rt::ParticleEffect>();
    // A bullet the pool recycled mid-flight still shows the look of its last shot.
    if (bulletModel && bulletModel.get() != model.get()) bulletModel->SetActive(false);
    if (impactVFX && impactVFX.get() != impact.get()) impactVFX->gameObject().SetActive(false);
    bulletModel = std::move(model);
    impactVFX = std::move(impact);
    // DeactivateBullet switched this object off after an earlier shot, so it has to be on again
    // before BulletImpact plays it.
    if (impactVFX) impactVFX->gameObject().SetActive(true);
    Target = std::move(_target);
    // Aiming comes before the launch below, which takes its direction from forward().
    if (Target) transform().LookAt(Target->position());
    // BulletImpact left the collider off; without this OnCollisionEnter would ignore every contact
    // of a reused bullet.
    if (bulletCollider) bulletCollider->SetEnabled(true);
    Damage = _damage;
    Speed = _bulletSpeed;

    if (instantHit) {
        if (bulletModel) bulletModel->SetActive(false);
        if (Target) {
            if (auto* soldier = Target->gameObject().GetComponentInParent<Soldier>())
                soldier->TakeDamage(Damage, Shooter);
        }
        // An instant hit does not raise soldierHits, which counts collisions only.
        BulletImpact(true);
        return;
    }
    if (bulletModel) bulletModel->SetActive(true);
    if (rb) rb->SetVelocity(transform().forward() * Speed);
    // Ends a flight that strikes nothing; at a speed of 20, 2.5 seconds cover about 50 units.
    Invoke(kDeactivateBullet, kLongestFlight);
}

void Bullet::OnCollisionEnter(const rt::Collision& collision) {
    // One hit per shot: contacts reported after the impact in the same step are not hits.
    if (bulletCollider && !bulletCollider->enabled()) return;
    bool targetHit = false;
    // The soldier's own collider object carries the tag; the body it belongs to may be its platform's.
    if (collision.collider != nullptr) {
        rt::GameObject& hit = collision.collider->gameObject();
        if (hit.CompareTag("Soldier")) {
            targetHit = true;
            ++soldierHits;
            if (auto* soldier = hit.GetComponent<Soldier>()) soldier->TakeDamage(Damage, Shooter);
        }
    }
    BulletImpact(targetHit);
}

void Bullet::BulletImpact(bool targetHit) {
    if (rb) rb->SetVelocity({0.0f, 0.0f, 0.0f});
    // A hit on a soldier snaps the bullet to the aimed-at point, while other hits leave it where
    // it struck. This needs Target, so it comes before the reset.
    if (Target && targetHit) transform().SetPosition(Target->position());
    Target.reset();
    // Both delays go by the same name, so the flight's is cancelled before the impact's is set;
    // the other way round would cancel the new one too.
    CancelInvoke(kDeactivateBullet);
    if (bulletCollider) bulletCollider->SetEnabled(false);
    Invoke(kDeactivateBullet, kImpactShown);
    if (impactVFX) impactVFX->Play();
}

void Bullet::DeactivateBullet() {
    if (bulletModel) bulletModel->SetActive(false);
    if (impactVFX) impactVFX->gameObject().SetActive(false);
    Target.reset();
    if (rb) rb->SetVelocity({0.0f, 0.0f, 0.0f});
    gameObject().SetActive(false);
}

void Bullet::Declare(rt::Declaration<Bullet>& d) {
    d.Field("Target", &Bullet::Target)
        .Field("rb", &Bullet::rb)
        .Field("bulletCollider", &Bullet::bulletCollider)
        .Field("Damage", &Bullet::Damage)
        .Field("Speed", &Bullet::Speed)
        .Field("bulletModel", &Bullet::bulletModel)
        .Field("bulletModels", &Bullet::bulletModels)
        .Field("impactVFX", &Bullet::impactVFX)
        .Field("impactVFXs", &Bullet::impactVFXs)
        .Field("Shooter", &Bullet::Shooter);
    // The string equals kDeactivateBullet, the name given to Invoke and CancelInvoke; change them
    // together.
    d.Operation("DeactivateBullet", &Bullet::DeactivateBullet);
}
