/*
 * Carries a soldier from its look to its death. Unlock and TransformSoldier choose a model variant
 * and copy its parts into the fields the other methods use. PrepareForBattle derives the battle
 * figures from Value, and Attack starts one of two firing routines, which launch pooled bullets
 * through FireShot. Hits arrive in TakeDamage, which ends in SoldierDeath once Health is 0. A set
 * endingPlatform means the arena: it decides which routine runs and whether a hit costs health, so
 * PrepareForBattle has to come before Attack there.
 */
#include "game/soldiers/soldier.hpp"

#include <algorithm>
#include <string>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/platform.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier_setting.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/animation/spring_bone.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"

namespace {

const std::string kSoldierBullets = "Soldier Bullets";
constexpr const char* kUnlockSpringBone = "UnlockSpringBone";
constexpr float kSpringBoneDelay = 1.25f;
// Layer numbers match kind indexes: Unlock gives weight 1 to the layer whose number equals
// SoldierTypeIndex.
constexpr int kHaloLayer = 5;
constexpr int kReaperLayer = 6;

rt::Color SavedColor(const rt::Material& material) { return material.displayColor(); }

// When SetColor reports failure, the color goes into the material's own color field instead.
void WriteColor(rt::Material& material, const rt::Color& color) {
    if (!material.SetColor(rt::kMainColorProperty, color)) material.color = color;
}

}  // namespace

// Model side ------------------------------------------------------------------

void Soldier::Awake() {
    if (auto* owner = GetComponentInParent<Platform>()) platform = owner->RefAs<Platform>();
    SaveAccessories();
    if (soldierRenderer) originalSoldierColor = SavedColor(soldierRenderer->material());
}

// Rebuilds both lists from what the renderers wear at this moment, so it must not run while a
// temporary material is on them. SetOriginalMaterials restores from the materials, FlashAnimation
// from the colors.
void Soldier::SaveAccessories() {
    accMaterialsList.clear();
    accColorsList.clear();
    accMaterialsList.reserve(accRenderersList.size());
    accColorsList.reserve(accRenderersList.size());
    for (const auto& renderer : accRenderersList) {
        // An accessory that is gone keeps its slot, so the lists stay index for index.
        rt::Material saved = renderer ? renderer->material() : rt::Material{};
        accColorsList.push_back(SavedColor(saved));
        accMaterialsList.push_back(std::move(saved));
    }
}

void Soldier::Unlock(int32_t levelValue, SoldierType type) {
    Value = levelValue;
    soldierType = type;
    Unlock(false);
    // Only a soldier already prepared for the player's arena platform gets this. UnlockSpringBone
    // reads soldierType when the delay ends, so it enables the bones of whichever kind is current
    // by then.
    if (endingPlatform && endingPlatform->isPlayer) Invoke(kUnlockSpringBone, kSpringBoneDelay);
}

// Expects soldierType to hold the new kind already. A promotion calls it at once; a demotion
// reaches it later, through the clip event that EventTracker relays, which is why the direction
// returns to 1 here.
void Soldier::Unlock(bool Promote) {
    transformationDirection = 1.0f;
    if (soldierObject) soldierObject->SetActive(false);

    const auto index = static_cast<size_t>(SoldierTypeIndex(soldierType));
    SoldierSetting* variant = index < soldierModel.size() ? soldierModel[index].get() : nullptr;
    // Without a variant for this kind the old parts stay in place, and the object hidden above is
    // simply shown again.
    if (variant != nullptr) {
        soldierObject = variant->soldierObject;
        soldierAnimator = variant->soldierAnimator;
        soldierRenderer = variant->soldierRenderer;
        HitPoint = variant->HitPoint;
        UIPosition = variant->UIPosition;
        bulletPosition = variant->bulletPosition;
        muzzleFlash = variant->muzzleFlash;
    }
    if (soldierObject) soldierObject->SetActive(true);
    gameObject().SetActive(true);

    if (soldierAnimator) {
        // Exactly one layer at most ends up with weight 1: for kind index 2, layer 2 gets 1 and
        // the others get 0.
        for (int layer = 0; layer < soldierAnimator->layerCount(); ++layer)
            soldierAnimator->SetLayerWeight(layer, layer == SoldierTypeIndex(soldierType) ? 1.0f : 0.0f);
    }
    if (Promote) {
        // Has to follow the weight loop, because the test reads the weights just set and so
        // answers for the new kind.
        if (TransformationLayerActive()) StartTransforming(soldierType);
        if (soldierAnimator) soldierAnimator->SetBool("Promoted", true);
    }
    if (platform) platform->SetPlatformColor(Value);
}

// Moving to a higher kind index swaps the model now, while moving to a lower one waits for the old
// model's clip. From index 2 to 4 Unlock(true) runs at once; from 4 to 2 the direction becomes -1
// and the old model stays until the event.
void Soldier::TransformSoldier(int32_t levelValue, SoldierType newType) {
    Value = levelValue;
    // Value is already taken over at this point, so a change within the same kind, or on an
    // inactive object, still updates the number.
    if (newType == soldierType || !gameObject().activeInHierarchy()) return;
    if (platform && platform->platformAnimator) platform->platformAnimator->SetTrigger("Transform");

    // Kept for the comparison, since soldierType must be overwritten before Unlock reads it.
    const SoldierType oldType = soldierType;
    soldierType = newType;
    if (SoldierTypeIndex(oldType) < SoldierTypeIndex(newType)) {
        Unlock(true);
    } else {
        // The old model plays its demotion; its clip asks for the swap.
        transformationDirection = -1.0f;
        if (soldierAnimator) soldierAnimator->SetTrigger("Demote");
        // The layer weights are still those of the old kind here, but the spring bones switched
        // off belong to the new one, the same ones OnTransformationComplete switches on again.
        if (TransformationLayerActive()) StartTransforming(newType);
    }
    const auto index = static_cast<size_t>(SoldierTypeIndex(newType));
    // Matters for a demotion: the UI position changes straight away, while the other parts wait
    // for the swap.
    if (index < soldierModel.size() && soldierModel[index]) UIPosition = soldierModel[index]->UIPosition;
}

// Unlock writes weights of exactly 1 or 0, so the comparison needs no tolerance. The layer count
// is checked first because an animator may have fewer layers.
bool Soldier::TransformationLayerActive() const {
    if (!soldierAnimator) return false;
    const int layers = soldierAnimator->layerCount();
    return (kHaloLayer < layers && soldierAnimator->GetLayerWeight(kHaloLayer) == 1.0f) ||
           (kReaperLayer < layers && soldierAnimator->GetLayerWeight(kReaperLayer) == 1.0f);
}

void Soldier::StartTransforming(SoldierType springBonesOf) {
    isTransforming = true;
    // The glm constructor takes w first, so this is the identity rotation. The soldier stays
    // facing ahead because FaceTarget holds off while isTransforming is set.
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    SwitchOffSpringBones(springBonesOf);
}

void Soldier::SwitchOffSpringBones(SoldierType type) {
    const auto index = static_cast<size_t>(SoldierTypeIndex(type));
    if (index < soldierModel.size() && soldierModel[index] && soldierModel[index]->springBones)
        soldierModel[index]->springBones->SetEnabled(false);
}

void Soldier::UnlockSpringBone() {
    const auto index = static_cast<size_t>(SoldierTypeIndex(soldierType));
    if (index < soldierModel.size() && soldierModel[index] && soldierModel[index]->springBones)
        soldierModel[index]->springBones->SetEnabled(true);
}

void Soldier::SwitchSide(bool isEnemy) {
    // The saved materials go back on first because SaveAccessories below records whatever the
    // renderers wear. If the invincible material were still on, it would be saved as the original.
    for (size_t i = 0; i < accRenderersList.size() && i < accMaterialsList.size(); ++i)
        if (accRenderersList[i]) accRenderersList[i]->SetMaterial(accMaterialsList[i]);
    const std::string& side = isEnemy ? enemyMaterial : allyMaterial;
    for (const auto& variant : soldierModel)
        if (variant && variant->soldierRenderer) variant->soldierRenderer->SetMaterial(side);
    SaveAccessories();
    // The side's material may have another color, and FlashAnimation restores from this field.
    if (soldierRenderer) originalSoldierColor = SavedColor(soldierRenderer->material());
}

// Leaves the saved lists alone, so SetOriginalMaterials can still undo it.
void Soldier::SetInvincibleMaterials() {
    for (const auto& renderer : accRenderersList)
        if (renderer) renderer->SetMaterial(InvincibleMaterial);
    for (const auto& variant : soldierModel)
        if (variant && variant->soldierRenderer) variant->soldierRenderer->SetMaterial(InvincibleMaterial);
}

void Soldier::SetOriginalMaterials() {
    for (size_t i = 0; i < accRenderersList.size() && i < accMaterialsList.size(); ++i)
        if (accRenderersList[i]) accRenderersList[i]->SetMaterial(accMaterialsList[i]);
    // Only the player's platform turns invincible, so the body goes back to the player's side.
    for (const auto& variant : soldierModel)
        if (variant && variant->soldierRenderer) variant->soldierRenderer->SetMaterial(allyMaterial);
}

// Resets health, death mark, collider and health display, so a soldier can be prepared again after
// an earlier battle.
void Soldier::PrepareForBattle(BattlePlatform* battlePlatform) {
    endingPlatform =
        battlePlatform != nullptr ? battlePlatform->RefAs<BattlePlatform>() : rt::Ref<BattlePlatform>();
    MaxHealth = Health = Value;
    // Integer division, with a floor of 1 so that weak soldiers still hurt. A Value of 20 gives
    // damage 2 and 5 shots per second; a Value of 7 gives damage 1 and 1.75 shots per second.
    Damage = Value < 8 ? 1 : Value / 8;
    FireRate = static_cast<float>(Value) * 0.25f;
    dead_ = false;
    if (soldierUI) {
        soldierUI->gameObject().SetActive(true);
        soldierUI->UpdateUI(Health, MaxHealth);
    }
    if (soldierCollider) soldierCollider->SetEnabled(true);
    if (soldierUI && UIPosition) soldierUI->transform().SetPosition(UIPosition->position());
    if (soldierUI) {
        const bool isPlayer = endingPlatform && endingPlatform->isPlayer;
        soldierUI->SetUI(isPlayer ? playerHealthColor : enemyHealthColor, Value, isPlayer);
    }
}

// Combat ----------------------------------------------------------------------

bool Soldier::isAttacking() const { return firingLoop_ != 0 && world().routines().IsRunning(firingLoop_); }

// An id of 0 stands for no loop, so calling this twice does no harm.
void Soldier::StopFiring() {
    if (firingLoop_ != 0) StopRoutine(firingLoop_);
    firingLoop_ = 0;
}

// The old loop is stopped before a new one starts, so there is at most one per soldier. An
// inactive soldier keeps the new target but starts no loop.
void Soldier::Attack(rt::Ref<Soldier> _target) {
    m_Target = std::move(_target);
    StopFiring();
    if (!gameObject().activeInHierarchy()) return;
    firingLoop_ = StartRoutine(endingPlatform ? Attacking() : FakeAttacking());
}

void Soldier::EndAttackAnimation() {
    if (soldierAnimator) soldierAnimator->SetBool("Fire", false);
}

void Soldier::FaceTarget() {
    if (isTransforming || !m_Target) return;
    glm::vec3 aim = m_Target->transform().position();
    // Levelling the aim to the soldier's own height makes it turn about the vertical axis only,
    // without tilting towards a higher or lower target.
    aim.y = transform().position().y;
    transform().LookAt(aim);
}

void Soldier::FireShot(const rt::Ref<BattlePlatform>& shooter, bool instantHit) {
    Pooler* pooler = Pooler::Instance();
    // A shot that can't be made is skipped silently; the firing loop tries again after its usual
    // wait.
    if (pooler == nullptr || !m_Target || !m_Target->HitPoint) return;
    std::optional<Pooler::ObjectList> shot = pooler->UpdateFromPool(
        kSoldierBullets, 1, {0.0f, 0.0f, 0.0f}, std::nullopt, std::nullopt, glm::quat(0, 0, 0, 0));
    if (!shot || shot->empty() || !shot->front()) return;
    auto* bullet = shot->front()->GetComponent<Bullet>();
    if (bullet == nullptr) return;
    // The bullet has to stand at the muzzle before SetBullet, which aims it from its current
    // position.
    if (bulletPosition) bullet->transform().SetPosition(bulletPosition->position());
    // SetBullet turns the bullet towards this very point before anything moves
    // it again: a turn here as well would be repeated to the bit.
    bullet->SetBullet(Damage, BulletSpeed, m_Target->HitPoint, SoldierTypeIndex(soldierType), shooter,
                      instantHit);
    if (muzzleFlash) muzzleFlash->Play();
}

// Fires, waits 1 / FireRate seconds of real time and checks the target again, so at 5 shots per
// second it looks every 0.2 seconds. It ends when the target is gone or its platform is no longer
// alive, then turns the soldier back to face ahead.
rt::Routine Soldier::Attacking() {
    if (soldierAnimator) soldierAnimator->SetBool("Fire", true);
    while (true) {
        if (!m_Target) break;
        // A target that has lost its platform counts as out of the fight.
        if (!m_Target->endingPlatform || !m_Target->endingPlatform->isAlive) {
            m_Target.reset();
            EndAttackAnimation();
            break;
        }
        FaceTarget();
        FireShot(endingPlatform, false);
        co_await rt::WaitRealtime{1.0f / FireRate};
    }
    co_await rt::WaitRealtime{0.05f};
    // The tween can finish after the soldier is gone, so the callback holds a reference and tests
    // it. Setting the identity at the end removes rounding left by the tween.
    rt::tween::RotateLocal(transform(), {0.0f, 0.0f, 0.0f}, 0.15f).OnComplete([self = RefAs<Soldier>()] {
        if (self) self->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    });
    // The loop is over, so StopFiring has nothing left to stop.
    firingLoop_ = 0;
}

// The loop for a soldier without an endingPlatform. Its shots hit instantly and credit nobody, and
// a target that has no endingPlatform either only flashes. It runs until m_Target empties or
// StopFiring ends it.
rt::Routine Soldier::FakeAttacking() {
    co_await rt::WaitRealtime{0.05f};
    if (soldierAnimator) soldierAnimator->SetBool("Fire", true);
    while (m_Target) {
        FaceTarget();
        FireShot(nullptr, true);
        co_await rt::WaitRealtime{1.0f / FireRate};
    }
    co_await rt::WaitRealtime{0.15f};
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    firingLoop_ = 0;
}

void Soldier::TakeDamage(int32_t _damage, rt::Ref<BattlePlatform> _attacker) {
    if (endingPlatform) {
        BattlePlatform& own = *endingPlatform;
        // Out of the battle (dead, or the game over for the player's side): bullets still
        // flying must not kill it again or end the game a second time.
        if (dead_ || !own.isAlive) return;
        // A hit without a shooter keeps the earlier attacker, who is then credited if that hit
        // kills.
        if (_attacker) own.lastAttacker = _attacker;
        if (canFlash) {
            canFlash = false;
            Flash(own.flashColor);
        }
        // The subtraction is done in 64 bits so it can't overflow, then clamped to 0..MaxHealth.
        // With Health 5 and damage 8, left is -3 and Health becomes 0; negative damage can't lift
        // it above MaxHealth.
        const int64_t left = static_cast<int64_t>(Health) - static_cast<int64_t>(_damage);
        Health = static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::max<int32_t>(MaxHealth, 0)));
        if (soldierUI) soldierUI->UpdateUI(Health, MaxHealth);
        if (Health == 0) {
            // Raised before SoldierDeath, so handlers of PlayerKill run while the platform still
            // counts as alive.
            if (own.lastAttacker && own.lastAttacker->isPlayer) EventManager::PlayerKill.Raise();
            SoldierDeath();
        }
    } else if (platform) {
        if (canFlash) Flash(platform->flashColor);
    }
}

void Soldier::SoldierDeath() {
    // Set before any event is raised, so a handler that causes more damage to this soldier is
    // turned away in TakeDamage.
    dead_ = true;
    // Handlers below may switch platforms off; the reference stays valid for this frame.
    rt::Ref<BattlePlatform> own = endingPlatform;
    // Raised for enemy platforms only, and before isAlive is cleared; a handler that reads the
    // flag still sees true.
    if (own && !own->isPlayer) EventManager::RemovePlatform.Raise(own.get());
    HideAccessories();
    if (own) own->isAlive = false;
    if (soldierUI) soldierUI->gameObject().SetActive(false);
    m_Target.reset();
    StopFiring();
    if (soldierCollider) soldierCollider->SetEnabled(false);
    EndAttackAnimation();
    DeathAnimation();
    // The end of the game is announced last, when the loop, collider and health display are
    // already off.
    if (own && own->isPlayer) {
        log().Info("You Lose");
        EventManager::GameEnded.Raise(false);
    }
}

void Soldier::HideAccessories() {
    // The body's renderer may be in the accessory list too; it is left on so the death animation
    // can be seen.
    for (const auto& renderer : accRenderersList)
        if (renderer && renderer.get() != soldierRenderer.get()) renderer->SetEnabled(false);
}

void Soldier::DeathAnimation() {
    HideAccessories();
    if (soldierAnimator) soldierAnimator->SetTrigger("Die");
}

void Soldier::Flash(rt::Color FlashColor) { StartRoutine(FlashAnimation(FlashColor)); }

// Waits 0.2 seconds, shows the flash color for 0.15, then restores. The saved colors are read only
// at the end, so a SwitchSide during the flash leaves the new side's colors in place.
rt::Routine Soldier::FlashAnimation(rt::Color FlashColor) {
    co_await rt::WaitRealtime{0.2f};
    for (const auto& renderer : accRenderersList)
        if (renderer) WriteColor(renderer->material(), FlashColor);
    if (soldierRenderer) WriteColor(soldierRenderer->material(), FlashColor);
    co_await rt::WaitRealtime{0.15f};
    for (size_t i = 0; i < accRenderersList.size(); ++i)
        if (accRenderersList[i] && i < accColorsList.size())
            WriteColor(accRenderersList[i]->material(), accColorsList[i]);
    if (soldierRenderer) WriteColor(soldierRenderer->material(), originalSoldierColor);
}

void Soldier::SurrenderAnimation() {
    if (soldierRenderer) soldierRenderer->SetMaterial(allyMaterial);
}

void Soldier::Declare(rt::Declaration<Soldier>& d) {
    d.Field("Value", &Soldier::Value)
        .Field("soldierType", &Soldier::soldierType)
        .Field("m_Target", &Soldier::m_Target)
        .Field("FireRate", &Soldier::FireRate)
        .Field("BulletSpeed", &Soldier::BulletSpeed)
        .Field("Damage", &Soldier::Damage)
        .Field("MaxHealth", &Soldier::MaxHealth)
        .Field("Health", &Soldier::Health)
        .Field("soldierUI", &Soldier::soldierUI)
        .Field("soldierCollider", &Soldier::soldierCollider)
        .Field("endingPlatform", &Soldier::endingPlatform)
        .Field("platform", &Soldier::platform)
        .Field("soldierModel", &Soldier::soldierModel)
        .Field("HitPoint", &Soldier::HitPoint)
        .Field("bulletPosition", &Soldier::bulletPosition)
        .Field("soldierObject", &Soldier::soldierObject)
        .Field("soldierAnimator", &Soldier::soldierAnimator)
        .Field("UIPosition", &Soldier::UIPosition)
        .Field("soldierRenderer", &Soldier::soldierRenderer)
        .Field("accRenderersList", &Soldier::accRenderersList)
        .Field("accMaterialsList", &Soldier::accMaterialsList)
        .Field("accColorsList", &Soldier::accColorsList)
        .Field("allyMaterial", &Soldier::allyMaterial)
        .Field("enemyMaterial", &Soldier::enemyMaterial)
        .Field("deadMaterial", &Soldier::deadMaterial)
        .Field("InvincibleMaterial", &Soldier::InvincibleMaterial)
        .Field("playerHealthColor", &Soldier::playerHealthColor)
        .Field("enemyHealthColor", &Soldier::enemyHealthColor)
        .Field("transformationDirection", &Soldier::transformationDirection)
        .Field("originalSoldierColor", &Soldier::originalSoldierColor)
        .Field("canFlash", &Soldier::canFlash)
        .Field("muzzleFlash", &Soldier::muzzleFlash)
        .Field("isTransforming", &Soldier::isTransforming);
    // The string equals kUnlockSpringBone, the name Unlock passes to Invoke; change them together.
    d.Operation("UnlockSpringBone", &Soldier::UnlockSpringBone);
}
