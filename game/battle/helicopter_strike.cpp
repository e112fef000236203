/*
 * Runs the strike in two separate stages. The Space key raises ActivateSpecial, whose handler
 * Unlock plays the helicopter's animation once; Attack, called from outside, starts a routine that
 * walks targetPlatforms and fires pooled bullets. Unlock does not start the firing, and Attack
 * does not look at Used.
 */
#include "game/battle/helicopter_strike.hpp"

#include <string>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"

namespace {
const std::string kSpecialAttackBullets = "SpecialAttackBullets";
}  // namespace

void HelicopterSpecialAttack::OnEnable() {
    // Paired with OnDisable: an entry left registered would keep pointing at an inactive
    // component.
    EventManager::ActivateSpecial.Register<&HelicopterSpecialAttack::Unlock>(this);
}

void HelicopterSpecialAttack::OnDisable() {
    EventManager::ActivateSpecial.Unregister<&HelicopterSpecialAttack::Unlock>(this);
}

void HelicopterSpecialAttack::Update() {
    // The key goes through the event rather than calling Unlock directly, so other listeners of
    // ActivateSpecial react too.
    if (world().input().GetKeyDown(rt::Key::Space)) EventManager::ActivateSpecial.Raise();
}

void HelicopterSpecialAttack::Unlock() {
    if (Used) return;
    if (helicopterAnimator) helicopterAnimator->SetTrigger("Activate");
    Used = true;
}

void HelicopterSpecialAttack::Attack() { StartRoutine(Firing()); }

rt::Routine HelicopterSpecialAttack::Firing() {
    // The list is read afresh at every index: the scene may change it between shots.
    for (size_t i = 0; i < targetPlatforms.size(); ++i) {
        BattlePlatform* platform = targetPlatforms[i].get();
        // Skipped before the wait below, so a fallen platform costs no firing time.
        if (platform == nullptr || !platform->isAlive) continue;
        Soldier* soldier = platform->Soldiers.empty() ? nullptr : platform->Soldiers.front().get();
        Pooler* pooler = Pooler::Instance();
        // Without a pool, a soldier or a hit point no bullet leaves, but the wait still passes
        // before the next platform.
        if (pooler != nullptr && soldier != nullptr && soldier->HitPoint) {
            std::optional<Pooler::ObjectList> shot = pooler->UpdateFromPool(
                kSpecialAttackBullets, 1, {0.0f, 0.0f, 0.0f}, std::nullopt, std::nullopt, glm::quat(0, 0, 0, 0));
            Bullet* bullet = shot && !shot->empty() && shot->front() ? shot->front()->GetComponent<Bullet>() : nullptr;
            if (bullet != nullptr) {
                // Position comes before LookAt, because the aim is worked out from where the
                // bullet stands.
                if (bulletPosition) bullet->transform().SetPosition(bulletPosition->position());
                bullet->transform().LookAt(soldier->HitPoint->position());
                // A special-attack bullet shows the first look and is credited to nobody.
                bullet->SetBullet(Damage, BulletSpeed, soldier->HitPoint, 0, nullptr, false);
            }
        }
        // Shots per second become seconds between shots: a FireRate of 4 waits 0.25 s.
        co_await rt::Wait{1.0f / FireRate};
    }
}

void HelicopterSpecialAttack::Declare(rt::Declaration<HelicopterSpecialAttack>& d) {
    DeclareBase(d);
    d.Field("helicopterAnimator", &HelicopterSpecialAttack::helicopterAnimator)
        .Field("bulletPosition", &HelicopterSpecialAttack::bulletPosition)
        .Field("targetPlatforms", &HelicopterSpecialAttack::targetPlatforms);
    d.Operation("Unlock", &HelicopterSpecialAttack::Unlock).Operation("Attack", &HelicopterSpecialAttack::Attack);
}
