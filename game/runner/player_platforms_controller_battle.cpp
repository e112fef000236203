// The finish line hands the squad over to its battle platform; the end of the
// game freezes the player's side.
#include "game/battle/battle_platform.hpp"
#include "game/battle/joystick_manager.hpp"
#include "game/battle/joystick_movement.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/enemy_detector.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/render/camera_rig.hpp"

namespace {

constexpr float kHandOverWait = 2.5f;  // real time
constexpr int kBattleCameraPriority = 2;

// Borrowed pointer to the front soldier; null for an empty list, so callers test it before use.
Soldier* FirstSoldier(const BattlePlatform& platform) {
    return platform.Soldiers.empty() ? nullptr : platform.Soldiers.front().get();
}

}  // namespace

// The hand-over has two stages: what happens here takes effect at once, and BoardBattlePlatform
// brings up the battle platform 2.5 s later.
void PlayerPlatformsController::OnTriggerEnter(rt::Collider& other) {
    if (!other.gameObject().CompareTag("Finish")) return;
    // Must come before StartRoutine below, or it would cancel the boarding too. It also ends a
    // pending fever timer, which is why FeverVolume is switched off by hand; a second finish
    // contact restarts the wait.
    StopAllRoutines();

    // The arena draws the enemies' levels from this value when startEnding goes out.
    if (PlayerBattlePlatform && PlayerPlatform) PlayerBattlePlatform->levelValue = PlayerPlatform->levelValue;
    if (FeverVolume) FeverVolume->SetActive(false);
    if (BattleCamera) BattleCamera->priority = kBattleCameraPriority;
    if (EnemyDetector) EnemyDetector->gameObject().SetActive(false);
    if (PlayerMovementController) {
        // Inactive before startEnding goes out, so its handlers no longer hear it.
        PlayerMovementController->StopAllRoutines();
        PlayerMovementController->SetEnabled(false);
        PlayerMovementController->StopMoving();
    }
    StartRoutine(BoardBattlePlatform());

    EventManager::startEnding.Raise();
    // From here on a fever no longer lights the effect; the platform queries and GameEnded stay
    // registered for the battle.
    EventManager::FeverUsed.Unregister<&PlayerPlatformsController::FeverCameraMode>(this);
}

rt::Routine PlayerPlatformsController::BoardBattlePlatform() {
    co_await rt::WaitRealtime{kHandOverWait};
    if (JoystickMovementController) JoystickMovementController->SetEnabled(true);
    rt::Collider* own = GetComponent<rt::Collider>();
    // The collider turns solid here, so contacts with the battle platform's own collider are
    // switched off to keep the two from pushing each other apart.
    if (own != nullptr) own->SetIsTrigger(false);
    if (own != nullptr && PlayerBattlePlatform) {
        if (rt::Collider* battle = PlayerBattlePlatform->GetComponent<rt::Collider>())
            rt::Physics::IgnoreCollision(*own, *battle);
    }
    if (PlayerPlatform) PlayerPlatform->gameObject().SetActive(false);
    if (!PlayerBattlePlatform) co_return;
    BattlePlatform& battle = *PlayerBattlePlatform;
    battle.gameObject().SetActive(true);
    battle.isPlayer = true;
    // SetPlatform runs on an active platform already marked as the player's. The front soldier is
    // looked up only afterwards, from the list as SetPlatform leaves it.
    battle.SetPlatform();
    if (Soldier* soldier = FirstSoldier(battle)) soldier->PrepareForBattle(&battle);
}

void PlayerPlatformsController::DisablePlayer(bool win) {
    // Unregistered first, so a later GameEnded does not run this again.
    EventManager::GameEnded.Unregister<&PlayerPlatformsController::DisablePlayer>(this);
    if (PlayerMovementController) {
        PlayerMovementController->canMove = false;
        PlayerMovementController->canMoveForward = false;
    }
    if (PlayerBattlePlatform) PlayerBattlePlatform->gameObject().SetTag("Untagged");
    if (PlayerPlatform) PlayerPlatform->gameObject().SetTag("Untagged");
    if (PlayerBattlePlatform) {
        BattlePlatform& battle = *PlayerBattlePlatform;
        battle.isAlive = false;
        // Clearing flags does not stop a body already in motion; its velocity has to be zeroed as
        // well.
        if (battle.rb) battle.rb->SetVelocity({0.0f, 0.0f, 0.0f});
        if (Soldier* soldier = FirstSoldier(battle)) {
            if (soldier->soldierUI) soldier->soldierUI->gameObject().SetActive(false);
            // Bullets still flying must not kill a soldier whose game is over: its
            // death would end the game a second time, as a loss.
            if (soldier->soldierCollider) soldier->soldierCollider->SetEnabled(false);
        }
    }
    // A win ends here and leaves the joystick, IsDead and the battle movement's canMove as they
    // are; the lines below belong to a loss.
    if (win) return;
    if (JoystickManager::Instance) JoystickManager::Instance->DisableJoystick();
    if (PlayerMovementController) PlayerMovementController->IsDead = true;
    if (JoystickMovementController) JoystickMovementController->canMove = false;
}
