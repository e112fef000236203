/*
 * Sets off an arena barrel once, when a fighting platform touches it. The contact handler picks
 * out the platform and hands it to Damage. That spends the barrel, hurts the platform's first
 * soldier and starts the routine that hides the barrel in two stages.
 */
#include "game/battle/barell_controller.hpp"

#include "game/battle/battle_platform.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/schema/declaration.hpp"

void BarellController::OnCollisionEnter(const rt::Collision& collision) {
    if (used) return;
    rt::GameObject* other = collision.gameObject;
    // The collider's object stands in when the collision carries no game object; with neither, the
    // contact is ignored.
    if (other == nullptr && collision.collider != nullptr) other = &collision.collider->gameObject();
    if (other == nullptr || other->CompareTag("Bullet") || !other->CompareTag("BattlePlatform")) return;
    BattlePlatform* platform = other->GetComponent<BattlePlatform>();
    // Only a platform being pushed out of an exchange sets it off.
    if (platform != nullptr && platform->isFighting) Damage(*platform);
}

void BarellController::Damage(BattlePlatform& platform) {
    // Set before anything else, so a later contact returns early; the barrel is spent even if the
    // platform has no soldier to hurt.
    used = true;
    if (!platform.Soldiers.empty() && platform.Soldiers.front())
        platform.Soldiers.front()->TakeDamage(kDamage, platform.lastAttacker);
    StartRoutine(Explode());
}

rt::Routine BarellController::Explode() {
    world().platform().haptics().Pulse(rt::HapticKind::HeavyImpact);
    if (explosionVFX) explosionVFX->Play();
    if (model) model->SetActive(false);
    if (colliderObject) colliderObject->SetActive(false);
    // The barrel's own object stays active through this wait, with its model and collider already
    // off.
    co_await rt::WaitRealtime{kGoneAfter};
    gameObject().SetActive(false);
}

void BarellController::Declare(rt::Declaration<BarellController>& d) {
    d.Field("used", &BarellController::used)
        .Field("explosionVFX", &BarellController::explosionVFX)
        .Field("model", &BarellController::model)
        .Field("colliderObject", &BarellController::colliderObject);
}
