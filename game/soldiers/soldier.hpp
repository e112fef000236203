#pragma once
// A platform's soldier: which model variant it shows, its side's materials,
// its battle figures, its fire, the damage it takes and its death. The
// platform that owns it chooses its kind and its targets.
#include <cstdint>
#include <string>
#include <vector>

#include "game/soldiers/soldier_type.hpp"
#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/routine_scheduler.hpp"
#include "runtime/render/material.hpp"

namespace rt {
class Animator;
class Renderer;
class ParticleEffect;
class Collider;
}  // namespace rt

class Platform;
class BattlePlatform;
class SoldierUI;
class SoldierSetting;

class Soldier : public rt::Component {
  public:
    int32_t Value = 1;
    SoldierType soldierType = SoldierType::NormalSoldier;
    rt::Ref<Soldier> m_Target;
    float FireRate = 1.0f;  // shots per second
    float BulletSpeed = 20.0f;
    int32_t Damage = 1;
    int32_t MaxHealth = 1;
    int32_t Health = 1;
    rt::Ref<SoldierUI> soldierUI;
    rt::Ref<rt::Collider> soldierCollider;
    rt::Ref<BattlePlatform> endingPlatform;             // empty on the runner track
    rt::Ref<Platform> platform;                         // found among the parents; empty in the arena
    std::vector<rt::Ref<SoldierSetting>> soldierModel;  // one per kind, in kind order
    // Parts of the variant currently shown.
    rt::Ref<rt::Transform> HitPoint;
    rt::Ref<rt::Transform> bulletPosition;
    rt::Ref<rt::GameObject> soldierObject;
    rt::Ref<rt::Animator> soldierAnimator;
    rt::Ref<rt::Transform> UIPosition;
    rt::Ref<rt::Renderer> soldierRenderer;
    std::vector<rt::Ref<rt::Renderer>> accRenderersList;
    std::vector<rt::Material> accMaterialsList;  // saved, one per accessory renderer
    std::vector<rt::Color> accColorsList;        // saved, one per accessory renderer
    // Material assets, by name.
    std::string allyMaterial;
    std::string enemyMaterial;
    std::string deadMaterial;
    std::string InvincibleMaterial;
    rt::Color playerHealthColor;
    rt::Color enemyHealthColor;
    // -1 between a demotion's start and its model swap, else 1.
    float transformationDirection = 1.0f;
    rt::Color originalSoldierColor;
    bool canFlash = true;
    rt::Ref<rt::ParticleEffect> muzzleFlash;
    bool isTransforming = false;

    // Model side.
    void Unlock(int32_t levelValue, SoldierType soldierType);
    void TransformSoldier(int32_t levelValue, SoldierType soldierType);
    void Unlock(bool Promote);  // swaps the shown model to `soldierType`
    void SwitchSide(bool isEnemy);
    void SetInvincibleMaterials();
    void SetOriginalMaterials();
    void PrepareForBattle(BattlePlatform* endingPlatform);
    void PrepareForBattle(const rt::Ref<BattlePlatform>& endingPlatform) {
        PrepareForBattle(endingPlatform.get());
    }

    // Combat.
    void Attack(rt::Ref<Soldier> _target);
    void EndAttackAnimation();
    void TakeDamage(int32_t _damage, rt::Ref<BattlePlatform> _attacker);
    void Flash(rt::Color FlashColor);
    void DeathAnimation();
    void SurrenderAnimation();

    // Whether a firing loop (arena or runner) is running.
    bool isAttacking() const;

    static void Declare(rt::Declaration<Soldier>& d);

  protected:
    void Awake() override;

  private:
    void UnlockSpringBone();
    void SwitchOffSpringBones(SoldierType type);
    void SaveAccessories();
    void StartTransforming(SoldierType springBonesOf);
    bool TransformationLayerActive() const;
    void StopFiring();
    rt::Routine Attacking();
    rt::Routine FakeAttacking();
    void FireShot(const rt::Ref<BattlePlatform>& shooter, bool instantHit);
    void FaceTarget();
    void SoldierDeath();
    void HideAccessories();
    rt::Routine FlashAnimation(rt::Color FlashColor);

    rt::RoutineId firingLoop_ = 0;
    bool dead_ = false;
};
