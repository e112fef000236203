/*
 * Turns a platform's levelValue into its visible state and drives its soldiers' fire and death.
 * SetPlatform comes first: it fetches the level table that the colour choice reads, unlocks the
 * first static soldier, then settles side, hexagon and colour. Starting and stopping fire is
 * passed on to squad_fire with the Soldiers list. KillSoldiers starts a routine that spreads the
 * deaths over time and ends by showing the flag.
 */
#include "game/battle/battle_platform.hpp"

#include "game/battle/joystick_movement.hpp"
#include "game/flow/database.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_type.hpp"
#include "game/soldiers/squad_fire.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"

void BattlePlatform::SetPlatform() {
    tranformations = Database::Instance(world()).GetTransformationLevelsData();
    const SoldierType kind = SoldierTypeForLevel(levelValue, tranformations);
    if (!staticSoldiers.empty() && staticSoldiers.front()) {
        Soldier& soldier = *staticSoldiers.front();
        soldier.gameObject().SetActive(true);
        // Prepared before the unlock brings its Value up to date: the callers
        // prepare Soldiers[0] once more right after this set-up.
        soldier.PrepareForBattle(this);
        soldier.Unlock(levelValue, kind);
    }
    CheckSide();
    CheckPlatformFilled(false);
    SetPlatformColor(levelValue);
}

// The player's platform leaves its soldiers' side alone; on any other, the soldiers present in
// Soldiers, not staticSoldiers, are switched.
void BattlePlatform::CheckSide() {
    if (isPlayer) return;
    for (const auto& soldier : Soldiers)
        if (soldier) soldier->SwitchSide(true);
}

// The two hexagons get opposite states: levelValue 0 without forceUnlock shows the empty one,
// levelValue 1 the filled one. SetPlatform passes false, so there the level alone decides.
void BattlePlatform::CheckPlatformFilled(bool forceUnlock) {
    const bool filled = levelValue > 0 || forceUnlock;
    if (filledHex) filledHex->SetActive(filled);
    if (emptyHex) emptyHex->SetActive(!filled);
}

// The parameter is left unnamed so that levelValue in the body means the field; naming it would
// shadow the field and colour by the argument instead.
void BattlePlatform::SetPlatformColor(int32_t /*levelValue*/) {
    if (!filledHexRenderer) return;
    const auto kind = static_cast<size_t>(SoldierTypeIndex(SoldierTypeForLevel(levelValue, tranformations)));
    const std::vector<rt::Color>& colors = Database::Instance(world()).GetColorData().HexColors;
    // A colour table shorter than the kinds leaves the hexagon as it is.
    if (kind < colors.size()) filledHexRenderer->material().color = colors[kind];
}

void BattlePlatform::StartAttacking(const std::vector<rt::Ref<Soldier>>& targetSoldiers) {
    squad_fire::StartAttacking(random(), Soldiers, targetSoldiers);
}

// The soldiers' tweens run on: each firing sequence ends by itself once its
// target is cleared.
void BattlePlatform::StopAttacking() { squad_fire::StopAttacking(Soldiers, squad_fire::Tweens::Keep); }

// Returns once the routine is started, not when the deaths have played out; isAlive is not changed
// here.
void BattlePlatform::KillSoldiers() { StartRoutine(SoldiersDeath()); }

rt::Routine BattlePlatform::SoldiersDeath() {
    // The loop goes by index because Soldiers is read again after each wait, and a held iterator
    // might not survive a change to the list in between.
    for (size_t i = 0; i < Soldiers.size(); ++i) {
        if (Soldiers[i]) Soldiers[i]->DeathAnimation();
        // Each entry, empty ones included, takes an equal share of the 0.35 seconds: one soldier
        // waits 0.35, five wait 0.07 each. An empty list skips the loop, so nothing is divided by
        // zero and the flag shows without a wait.
        co_await rt::Wait{kDeathSequenceSeconds / static_cast<float>(Soldiers.size())};
    }
    if (Flag) Flag->SetActive(true);
}

// The strings repeat the member spellings, odd ones such as tranformations and emptyhexRenderer
// included.
void BattlePlatform::Declare(rt::Declaration<BattlePlatform>& d) {
    d.Field("staticSoldiers", &BattlePlatform::staticSoldiers)
        .Field("Soldiers", &BattlePlatform::Soldiers)
        .Field("Flag", &BattlePlatform::Flag)
        .Field("levelValue", &BattlePlatform::levelValue)
        .Field("isPlayer", &BattlePlatform::isPlayer)
        .Field("isAlive", &BattlePlatform::isAlive)
        .Field("isFighting", &BattlePlatform::isFighting)
        .Field("platformAnimator", &BattlePlatform::platformAnimator)
        .Field("target", &BattlePlatform::target)
        .Field("lastAttacker", &BattlePlatform::lastAttacker)
        .Field("filledHex", &BattlePlatform::filledHex)
        .Field("emptyHex", &BattlePlatform::emptyHex)
        .Field("filledHexRenderer", &BattlePlatform::filledHexRenderer)
        .Field("emptyhexRenderer", &BattlePlatform::emptyhexRenderer)
        .Field("playerColor", &BattlePlatform::playerColor)
        .Field("enemyColor", &BattlePlatform::enemyColor)
        .Field("flashColor", &BattlePlatform::flashColor)
        .Field("tranformations", &BattlePlatform::tranformations)
        .Field("agent", &BattlePlatform::agent)
        .Field("rb", &BattlePlatform::rb)
        .Field("playerJoystickMovement", &BattlePlatform::playerJoystickMovement)
        .Field("escapePath", &BattlePlatform::escapePath)
        .Field("Coin", &BattlePlatform::Coin)
        .Field("deathMark", &BattlePlatform::deathMark)
        .Field("TargetPlatforms", &BattlePlatform::TargetPlatforms)
        .Field("TargetPlatform", &BattlePlatform::TargetPlatform)
        .Field("EscapePoint", &BattlePlatform::EscapePoint);
    d.Operation("SetPlatform", &BattlePlatform::SetPlatform)
        .Operation("SetPlatformColor", &BattlePlatform::SetPlatformColor)
        .Operation("StopAttacking", &BattlePlatform::StopAttacking)
        .Operation("KillSoldiers", &BattlePlatform::KillSoldiers)
        .Operation("PickTarget", &BattlePlatform::PickTarget);
}
