#pragma once
// Holds the player's two platforms, the runner one of the track and the battle
// one of the arena, and answers for them on the event bus. Shows a "+" pop-up
// for every platform the player absorbs and switches the fever screen effect.
// The hand-over to the battle and the end of the game live in
// player_platforms_controller_battle.cpp.
#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class CameraRig;
}  // namespace rt

class Platform;
class BattlePlatform;
class JoystickMovement;
class PlayerMovementController;
class EnemyDetector;

class PlayerPlatformsController : public rt::Component {
  public:
    // The pop-up's path, relative to the controller.
    static constexpr float kPopUpHeight = 3.5f;
    static constexpr float kPopUpSideways = 3.5f;
    static constexpr float kPopUpRise = 7.0f;
    static constexpr float kPopUpStep = 0.3f;

    rt::Ref<rt::CameraRig> BattleCamera;
    rt::Ref<rt::GameObject> FeverVolume;
    rt::Ref<Platform> PlayerPlatform;
    rt::Ref<BattlePlatform> PlayerBattlePlatform;
    rt::Ref<::PlayerMovementController> PlayerMovementController;
    rt::Ref<JoystickMovement> JoystickMovementController;
    rt::Ref<::EnemyDetector> EnemyDetector;
    rt::Ref<rt::GameObject> CollectVfx;  // the pop-up template; its first child carries the text

    // Bus handlers.
    rt::Ref<Platform> returnActivePlatform();
    rt::Ref<BattlePlatform> returnBattlePlatform();
    void FeverCameraMode(int32_t duration);
    void OnPlayerCollect(int32_t amount);

    // Battle hand-over and end of the game (player_platforms_controller_battle.cpp).
    void OnTriggerEnter(rt::Collider& other) override;  // the finish line
    void DisablePlayer(bool win);

    static void Declare(rt::Declaration<PlayerPlatformsController>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    rt::Routine FeverEffectFor(int32_t duration);
    rt::Routine BoardBattlePlatform();
};
