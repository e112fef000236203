#pragma once
// A hexagonal runner platform: its level value, the soldier kind it shows, the
// hexagon colour of that kind and its floating label. The player's own
// platform also settles encounters with the others, takes obstacle hits and
// goes invincible during fever.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/routine_scheduler.hpp"

namespace rt {
class Animator;
class Renderer;
}  // namespace rt

class Soldier;
class PlatformUI;
class ChoiceHex;
class PlayerPlatformsController;
class PlayerMovementController;

class Platform : public rt::Component {
  public:
    // Rules of an encounter and of an obstacle hit.
    static constexpr int32_t kDefeatCost = 5;
    static constexpr int32_t kObstacleCost = 10;
    static constexpr int32_t kMaxLevelValue = 9999;
    static constexpr int32_t kInvincibleAnnouncement = 99999;
    static constexpr int32_t kFinishedLevelValue = -1;

    std::vector<rt::Ref<Soldier>> staticSoldiers;  // entry 0 shows the kind of the level value
    std::vector<rt::Ref<Soldier>> Soldiers;        // entry 0 anchors the label; all of them fight
    int32_t levelValue = 1;
    rt::Ref<PlatformUI> platformUI;
    rt::Ref<rt::Animator> platformAnimator;
    std::vector<int> tranformations;  // the shared transformation levels, fetched before the first frame
    std::vector<rt::Ref<rt::Renderer>> HexModels;
    rt::Ref<rt::GameObject> HexModel;
    rt::Ref<ChoiceHex> choiceHex;  // set by the group the platform belongs to
    bool isPlayer = false;
    rt::Ref<rt::Component> outline;                          // the outline highlight; carried, not read
    rt::Ref<PlayerPlatformsController> platformsController;  // found among the parents (player only)
    rt::Ref<PlayerMovementController> playerMovement;        // found among the parents (player only)
    rt::Color flashColor = rt::Color::White();
    bool IsInvincible = false;
    std::string normalHexMat;  // material asset names
    std::string invincibleHexMat;
    rt::Ref<rt::GameObject> SpeedVFX;

    // Model and look.
    void SetPlatform(bool Init);
    void SetPlatformColor(int32_t levelValue);
    void CheckSide(int32_t levelValue);
    void ValidatePlatform();

    // Encounters (run on the player's platform).
    void Throw(Platform& winner, Platform& loser);
    void Merge(Platform& playerPlatform, Platform& targetPlatform);
    void StartAttacking(const std::vector<rt::Ref<Soldier>>& targetSoldiers);
    void StopAttacking();

    // Obstacles, fever and the movement animation (player's platform).
    void ObstacleHit();
    void ActivateFeverMode(int32_t duration);
    void StartMoving();
    void StopMoving();

    void OnTriggerEnter(rt::Collider& other) override;

    static void Declare(rt::Declaration<Platform>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    void Settle(const rt::Ref<Platform>& winner, const rt::Ref<Platform>& loser);
    void MergeEnd(const rt::Ref<Platform>& playerPlatform, const rt::Ref<rt::GameObject>& target);
    void ShowLabel(int32_t value, bool isEnemy);
    void SetTrigger(const char* trigger);
    rt::Routine InvincibilitySequence(int32_t duration);
    rt::Routine MoveAfterDelay();

    bool registeredAsPlayer_ = false;  // which bus row OnEnable took
    rt::RoutineId invincibility_ = 0;
    rt::RoutineId moveDelay_ = 0;
};
