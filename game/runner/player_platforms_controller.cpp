/*
 * Between OnEnable and OnDisable the controller listens on the event bus: it hands out its
 * platforms on request and reacts to fever, collected platforms and the end of the game. A
 * collected platform spawns a short-lived pop-up driven by a tween sequence, while fever lights a
 * screen effect that a coroutine switches off again. Crossing the finish line cancels that
 * coroutine and ends the fever subscription, so the battle half of the class clears the effect
 * itself.
 */
#include "game/runner/player_platforms_controller.hpp"

#include <string>

#include "game/battle/battle_platform.hpp"
#include "game/battle/joystick_movement.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/enemy_detector.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/ui/text.hpp"

void PlayerPlatformsController::OnEnable() {
    EventManager::GetActivePlayerPlatform.Register<&PlayerPlatformsController::returnActivePlatform>(this);
    EventManager::GetPlayerBattlePlatform.Register<&PlayerPlatformsController::returnBattlePlatform>(this);
    EventManager::GameEnded.Register<&PlayerPlatformsController::DisablePlayer>(this);
    EventManager::FeverUsed.Register<&PlayerPlatformsController::FeverCameraMode>(this);
    EventManager::playerCollectedLevel.Register<&PlayerPlatformsController::OnPlayerCollect>(this);
}

// The list must mirror OnEnable, or the bus would keep handlers of a disabled controller. After a
// battle, OnTriggerEnter and DisablePlayer have already unregistered FeverUsed and GameEnded, so
// those two come through here a second time.
void PlayerPlatformsController::OnDisable() {
    EventManager::GetActivePlayerPlatform.Unregister<&PlayerPlatformsController::returnActivePlatform>(this);
    EventManager::GetPlayerBattlePlatform.Unregister<&PlayerPlatformsController::returnBattlePlatform>(this);
    EventManager::GameEnded.Unregister<&PlayerPlatformsController::DisablePlayer>(this);
    EventManager::FeverUsed.Unregister<&PlayerPlatformsController::FeverCameraMode>(this);
    EventManager::playerCollectedLevel.Unregister<&PlayerPlatformsController::OnPlayerCollect>(this);
}

rt::Ref<Platform> PlayerPlatformsController::returnActivePlatform() { return PlayerPlatform; }

rt::Ref<BattlePlatform> PlayerPlatformsController::returnBattlePlatform() { return PlayerBattlePlatform; }

void PlayerPlatformsController::OnPlayerCollect(int32_t amount) {
    if (!CollectVfx) return;
    const int side = random().Range(0, 2);
    const glm::vec3 here = transform().position();
    rt::GameObject& popUp =
        world().Instantiate(*CollectVfx, {here.x, kPopUpHeight, here.z}, glm::quat(1, 0, 0, 0), &transform());
    rt::Text* label = nullptr;
    // GetChild(0) needs a child to exist; a template without one, or without a text on it, still
    // pops up, only without the number.
    if (popUp.transform().childCount() > 0)
        label = popUp.transform().GetChild(0).gameObject().GetComponent<rt::Text>();
    if (label != nullptr) label->text = "+" + std::to_string(amount);

    // The sequence outlives this call, so its callback holds a reference it can test. The two
    // moves run one after the other, 0.3 s sideways and 0.3 s up, so the pop-up is hidden after
    // about 0.6 s.
    rt::Ref<rt::GameObject> popUpRef = popUp.ref();
    // The copy stays behind, inactive, until the scene goes.
    rt::tween::Sequence(world())
        .Append(rt::tween::MoveLocalX(popUp.transform(), side == 0 ? kPopUpSideways : -kPopUpSideways,
                                      kPopUpStep))
        .Append(rt::tween::MoveLocalY(popUp.transform(), kPopUpRise, kPopUpStep))
        .AppendCallback([popUpRef] {
            if (popUpRef) popUpRef->SetActive(false);
        });
}

void PlayerPlatformsController::FeverCameraMode(int32_t duration) {
    if (FeverVolume) FeverVolume->SetActive(true);
    // A second fever runs a second timer: the first to end switches the effect off.
    StartRoutine(FeverEffectFor(duration));
}

rt::Routine PlayerPlatformsController::FeverEffectFor(int32_t duration) {
    // Real time, so a changed time scale does not stretch or shorten the effect. FeverVolume is
    // tested again because it may be gone after the wait.
    co_await rt::WaitRealtime{static_cast<float>(duration)};
    if (FeverVolume) FeverVolume->SetActive(false);
}

void PlayerPlatformsController::Declare(rt::Declaration<PlayerPlatformsController>& d) {
    d.Field("BattleCamera", &PlayerPlatformsController::BattleCamera)
        .Field("FeverVolume", &PlayerPlatformsController::FeverVolume)
        .Field("PlayerPlatform", &PlayerPlatformsController::PlayerPlatform)
        .Field("PlayerBattlePlatform", &PlayerPlatformsController::PlayerBattlePlatform)
        .Field("PlayerMovementController", &PlayerPlatformsController::PlayerMovementController)
        .Field("JoystickMovementController", &PlayerPlatformsController::JoystickMovementController)
        .Field("EnemyDetector", &PlayerPlatformsController::EnemyDetector)
        .Field("CollectVfx", &PlayerPlatformsController::CollectVfx);
    // Declared operations can be called by name, for example from a PlayerTriggerCall, whose
    // argument supplies the number.
    d.Operation("FeverCameraMode", &PlayerPlatformsController::FeverCameraMode)
        .Operation("OnPlayerCollect", &PlayerPlatformsController::OnPlayerCollect);
}
