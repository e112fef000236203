#pragma once
// Runs the final battle of a level: brings the player's battle platform into
// the arena, places four computer-controlled platforms, starts them, removes
// the defeated ones, decides the winner and plays the end. Also rebuilds the
// arena's navigation mesh every frame while its ground animates.
#include <cstdint>
#include <vector>

#include "game/flow/data.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class CameraRig;
class NavMeshSurface;
}  // namespace rt

class BattlePlatform;

class EndingManager : public rt::Component {
  public:
    static constexpr int32_t kEnemyCount = 4;
    static constexpr float kArrivalSeconds = 1.5f;
    static constexpr float kBattleStartDelay = 2.0f;    // real time
    static constexpr float kDeactivateDelay = 2.0f;     // scaled time
    static constexpr float kEndDelay = 1.0f;            // real time
    static constexpr float kClosingCameraDelay = 0.2f;  // real time
    static constexpr int32_t kClosingCameraPriority = 3;
    static constexpr int32_t kKillReward = 100;
    static constexpr float kCoinJumpPower = 10.0f;
    static constexpr float kCoinJumpSeconds = 0.5f;

    rt::Ref<rt::CameraRig> EndingCamera;
    rt::Ref<rt::Animator> anim;
    rt::Ref<BattlePlatform> platformTemplate;
    std::vector<rt::Ref<rt::Transform>> platformsPositions;  // each spawn point is used once
    rt::Ref<rt::Transform> playerPosition;
    std::vector<rt::Ref<BattlePlatform>> battlePlatforms;  // the enemies still in the battle, spawn order
    int32_t platformsCount = 0;
    rt::Ref<rt::GameObject> GroundLimit;
    std::vector<rt::Ref<rt::Transform>> escapePath;
    rt::Ref<rt::NavMeshSurface> navigationSurface;
    rt::Ref<rt::GameObject> trophy;
    rt::Ref<BattlePlatform> playerPlatform;  // asked before the first frame
    ::EndingData endingData;
    int32_t BattleIndex = 0;
    bool gameEnded = false;
    bool UpdateNavMesh = false;  // rebuild the navigation mesh every frame while set

    // Bus handlers.
    void LoadPlatforms();
    std::vector<rt::Ref<BattlePlatform>>* ReturnBattlePlatforms();
    void RemovePlatform(BattlePlatform* platform);
    void CheckGameEnded(bool win);
    void ChecknNavMesh(bool canUpdate);

    static void Declare(rt::Declaration<EndingManager>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void PlaceEnemy(int index);
    int32_t DrawEnemyLevel(int index, int32_t playerLevel);
    void CheckforWinner();
    rt::Routine BattleStart();
    rt::Routine DeactivatePlatform(rt::Ref<BattlePlatform> platform);
    rt::Routine EndAnimation(bool win);
    BattlePlatform* PlayerBattlePlatform();
    void AnnounceCount();
};
