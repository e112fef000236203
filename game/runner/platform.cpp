/*
 * Keeps a platform's soldier, hexagon colour and label in step with its level value. The player's
 * platform listens for movement, stop and fever events, while the others listen for playerCollect.
 * Start sets up the look, then the player's platform announces its value, and the listening
 * platforms answer in CheckSide by comparing it with their own and showing their labels. Later
 * value changes come back through SetPlatform and ShowLabel.
 */
#include "game/runner/platform.hpp"

#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/choice_hex.hpp"
#include "game/runner/platform_ui.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_type.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"

void Platform::OnEnable() {
    // Remembered so that OnDisable removes exactly the handlers added here, even if isPlayer
    // changes in between.
    registeredAsPlayer_ = isPlayer;
    if (registeredAsPlayer_) {
        EventManager::startMovement.Register<&Platform::StartMoving>(this);
        EventManager::PlayerStoped.Register<&Platform::StopMoving>(this);
        EventManager::FeverUsed.Register<&Platform::ActivateFeverMode>(this);
    } else {
        EventManager::playerCollect.Register<&Platform::CheckSide>(this);
    }
}

void Platform::OnDisable() {
    if (registeredAsPlayer_) {
        EventManager::startMovement.Unregister<&Platform::StartMoving>(this);
        EventManager::PlayerStoped.Unregister<&Platform::StopMoving>(this);
        EventManager::FeverUsed.Unregister<&Platform::ActivateFeverMode>(this);
    } else {
        EventManager::playerCollect.Unregister<&Platform::CheckSide>(this);
    }
}

void Platform::Start() {
    // Must come first: SetPlatform and SetPlatformColor both derive the soldier kind from these
    // levels.
    tranformations = Database::Instance(world()).GetTransformationLevelsData();
    if (auto* movement = GetComponentInParent<PlayerMovementController>())
        playerMovement = movement->RefAs<PlayerMovementController>();
    if (auto* controller = GetComponentInParent<PlayerPlatformsController>())
        platformsController = controller->RefAs<PlayerPlatformsController>();
    SetPlatform(true);
    SetPlatformColor(levelValue);
    if (isPlayer) {
        ShowLabel(levelValue, false);
        // The other platforms get no label in their own Start; this announcement makes the
        // registered ones show it.
        EventManager::playerCollect.Raise(levelValue);
    }
}

// Shows the soldier for the current levelValue, so callers must store the new value first. Init
// picks Unlock for the first display; later changes go through TransformSoldier. With no first
// static soldier it does nothing.
void Platform::SetPlatform(bool Init) {
    if (staticSoldiers.empty() || !staticSoldiers[0]) return;
    const SoldierType kind = SoldierTypeForLevel(levelValue, tranformations);
    if (Init) {
        staticSoldiers[0]->Unlock(levelValue, kind);
    } else {
        staticSoldiers[0]->TransformSoldier(levelValue, kind);
    }
}

// The argument matters only when it is kFinishedLevelValue (-1), which selects the finished
// colour. Any other number gives the colour of levelValue's kind.
void Platform::SetPlatformColor(int32_t value) {
    const ColorData& colors = Database::Instance(world()).GetColorData();
    rt::Color color;
    if (value == kFinishedLevelValue) {
        color = colors.finishedHexColor;
    } else {
        // The kind of the platform's own value, whatever value the caller passed.
        const auto kind =
            static_cast<size_t>(SoldierTypeIndex(SoldierTypeForLevel(levelValue, tranformations)));
        if (kind >= colors.HexColors.size()) return;  // data without a colour for this kind
        color = colors.HexColors[kind];
    }
    if (IsInvincible) return;  // the invincible material stays on during fever
    for (const rt::Ref<rt::Renderer>& hex : HexModels)
        if (hex) hex->material().color = color;
}

// Compares the player's announced value with this platform's own. At level 40, an announced 30
// marks it as an enemy, while 40 does not, matching the tie rule in OnTriggerEnter. The fever
// announcement of 99999 makes any platform up to that level look beatable.
void Platform::CheckSide(int32_t value) {
    const bool stronger = value < levelValue;
    if (platformAnimator) platformAnimator->SetBool("isEnemy", stronger);
    ShowLabel(levelValue, stronger);
}

void Platform::ValidatePlatform() {
    for (const rt::Ref<Soldier>& soldier : Soldiers)
        if (soldier) soldier->SwitchSide(false);
}

void Platform::ShowLabel(int32_t value, bool isEnemy) {
    if (!platformUI) return;
    rt::Ref<rt::Transform> anchor;
    // Without a first soldier the anchor stays empty, and the label then keeps its place instead
    // of following.
    if (!Soldiers.empty() && Soldiers[0]) anchor = Soldiers[0]->UIPosition;
    platformUI->SetUI(value, anchor, isEnemy);
}

void Platform::SetTrigger(const char* trigger) {
    if (platformAnimator) platformAnimator->SetTrigger(trigger);
}

void Platform::Declare(rt::Declaration<Platform>& d) {
    // The quoted names are independent of the members, so renaming a member does not rename its
    // field. The registration flag and routine ids are run-time state and are not declared.
    d.Field("staticSoldiers", &Platform::staticSoldiers)
        .Field("Soldiers", &Platform::Soldiers)
        .Field("levelValue", &Platform::levelValue)
        .Field("platformUI", &Platform::platformUI)
        .Field("platformAnimator", &Platform::platformAnimator)
        .Field("tranformations", &Platform::tranformations)
        .Field("HexModels", &Platform::HexModels)
        .Field("HexModel", &Platform::HexModel)
        .Field("choiceHex", &Platform::choiceHex)
        .Field("isPlayer", &Platform::isPlayer)
        .Field("outline", &Platform::outline)
        .Field("platformsController", &Platform::platformsController)
        .Field("playerMovement", &Platform::playerMovement)
        .Field("flashColor", &Platform::flashColor)
        .Field("IsInvincible", &Platform::IsInvincible)
        .Field("normalHexMat", &Platform::normalHexMat)
        .Field("invincibleHexMat", &Platform::invincibleHexMat)
        .Field("SpeedVFX", &Platform::SpeedVFX);
    d.Operation("SetPlatformColor", &Platform::SetPlatformColor)
        .Operation("CheckSide", &Platform::CheckSide)
        .Operation("ValidatePlatform", &Platform::ValidatePlatform)
        .Operation("StartMoving", &Platform::StartMoving)
        .Operation("StopMoving", &Platform::StopMoving)
        .Operation("ActivateFeverMode", &Platform::ActivateFeverMode)
        .Operation("ObstacleHit", &Platform::ObstacleHit);
}
