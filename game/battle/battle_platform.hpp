#pragma once
// One contestant of the final battle: a hexagonal platform carrying one
// fighting soldier. Set up from its level value, it fires at whatever platform
// it touches, chooses its own targets when computer-controlled, and lets its
// soldiers die one after another when told.
//
// Set-up, fire and death: battle_platform.cpp; target choice and the
// after-frame driver: battle_platform_targeting.cpp; contacts and the
// exchange of fire: battle_platform_collision.cpp.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class Renderer;
class NavMeshAgent;
class Rigidbody;
struct Collision;
}  // namespace rt

class Soldier;
class JoystickMovement;

class BattlePlatform : public rt::Component {
  public:
    // Exchange of fire between two touching platforms.
    static constexpr float kExchangeSeconds = 0.4f;
    static constexpr float kPushForce = 1000.0f;
    static constexpr float kPulseScale = 1.3f;
    static constexpr float kPulseStep = 0.15f;
    // A fleeing platform this close to its escape point draws another one.
    static constexpr float kEscapeReachedDistance = 3.0f;
    static constexpr float kDeathSequenceSeconds = 0.35f;

    std::vector<rt::Ref<Soldier>> staticSoldiers;  // entry 0 is unlocked by SetPlatform
    std::vector<rt::Ref<Soldier>> Soldiers;        // entry 0 is the platform's fighting soldier
    rt::Ref<rt::GameObject> Flag;                  // shown at the end of the death sequence
    int32_t levelValue = 0;
    bool isPlayer = false;
    bool isAlive = true;
    bool isFighting = false;
    rt::Ref<rt::Animator> platformAnimator;  // carried, not read
    rt::Ref<BattlePlatform> target;          // carried, not read
    rt::Ref<BattlePlatform> lastAttacker;    // written by the soldier's TakeDamage
    rt::Ref<rt::GameObject> filledHex;
    rt::Ref<rt::GameObject> emptyHex;
    rt::Ref<rt::Renderer> filledHexRenderer;
    rt::Ref<rt::Renderer> emptyhexRenderer;      // carried, not read
    rt::Color playerColor = rt::Color::Clear();  // carried, not read
    rt::Color enemyColor = rt::Color::Clear();   // carried, not read
    rt::Color flashColor = rt::Color::Clear();
    std::vector<int> tranformations;  // the data's transformation levels, fetched by SetPlatform
    rt::Ref<rt::NavMeshAgent> agent;
    rt::Ref<rt::Rigidbody> rb;
    rt::Ref<JoystickMovement> playerJoystickMovement;  // the player's platform only
    std::vector<rt::Ref<rt::Transform>> escapePath;    // handed over by the arena
    rt::Ref<rt::Transform> Coin;
    rt::Ref<rt::GameObject> deathMark;
    std::vector<rt::Ref<BattlePlatform>> TargetPlatforms;  // candidates of the latest choice
    rt::Ref<BattlePlatform> TargetPlatform;
    rt::Ref<rt::Transform> EscapePoint;

    // Set-up from levelValue: soldier kind, side, hexagon look and colour.
    void SetPlatform();
    // Colours by the platform's own levelValue; the argument is not read.
    void SetPlatformColor(int32_t levelValue);
    void StartAttacking(const std::vector<rt::Ref<Soldier>>& targetSoldiers);
    void StopAttacking();
    void KillSoldiers();

    // Chooses TargetPlatform, or an escape point, and steers the agent there.
    void PickTarget();

    void OnCollisionStay(const rt::Collision& collision) override;

    static void Declare(rt::Declaration<BattlePlatform>& d);

  protected:
    // The driver of computer-controlled platforms, after every frame's updates.
    void LateUpdate() override;

  private:
    void CheckSide();
    void CheckPlatformFilled(bool forceUnlock);
    rt::Routine SoldiersDeath();
    void Throw(BattlePlatform& platform, BattlePlatform& otherPlatform);
    void BeginExchange(BattlePlatform* other, const glm::vec3& direction);
    void EndExchange(BattlePlatform* other);
    void SortCandidatesByDistance();
};
