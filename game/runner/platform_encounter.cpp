// Encounters between the player's runner platform and the others.
#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "game/flow/event_manager.hpp"
#include "game/runner/choice_hex.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/platform_ui.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/squad_fire.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/tween/tween.hpp"

namespace {

// Distances are in world units and times in seconds. The flight (0.25) and the winner's pulse
// (0.15 + 0.15 = 0.3) both end before the encounter settles at 0.4.
constexpr float kKnockBack = 10.0f;      // along z, for the player's squad
constexpr float kFlight = 10.0f;         // ahead, for a beaten platform
constexpr float kFlightSideways = 2.0f;  // at most, either side
constexpr float kFlightTime = 0.25f;
constexpr float kSettleTime = 0.4f;
constexpr float kPulseScale = 1.3f;
constexpr float kPulseStep = 0.15f;
constexpr float kMergeTime = 0.2f;
constexpr float kMergeScale = 0.7f;

// Adds without wrapping past the int range: a winner's value has no upper
// limit, and a lost run's value may keep falling.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Summed in 64 bits, then clamped: 2147483640 + 10 gives 2147483647 instead of a negative
    // value.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Handles contacts for the player's platform only, so each meeting is settled from one side. The
// platform that fights is the one GetActivePlayerPlatform answers with, which need not be this
// one.
void Platform::OnTriggerEnter(rt::Collider& other) {
    if (!isPlayer) return;
    rt::GameObject& object = other.gameObject();
    if (object.CompareTag("Platform")) {
        rt::Ref<Platform> active = EventManager::GetActivePlayerPlatform.Ask();
        Platform* met = object.GetComponent<Platform>();
        if (!active || met == nullptr || met->isPlayer) return;
        // A tie goes to the player: 12 against 12 wins and makes 24. During fever even 12 against
        // 40 wins, giving 52.
        if (active->levelValue >= met->levelValue || active->IsInvincible) {
            Throw(*active, *met);
        } else {
            Throw(*met, *active);
        }
    } else if (object.CompareTag("Obstacle") && !IsInvincible) {
        ObstacleHit();
    }
}

// Starts an encounter whose outcome is already decided. A winning player's value grows here at
// once, and the new soldier appears in MergeEnd; a losing player pays only in Settle, 0.4 seconds
// later.
void Platform::Throw(Platform& winner, Platform& loser) {
    rt::Transform* target = &loser.transform();
    if (winner.isPlayer) {
        world().platform().haptics().Pulse(rt::HapticKind::SoftImpact);
        EventManager::playerCollectedLevel.Raise(loser.levelValue);
    }
    if (loser.isPlayer) {
        world().platform().haptics().Pulse(rt::HapticKind::Failure);
        // The whole squad goes back, not only the platform.
        if (playerMovement) target = &playerMovement->transform();
        // The loser here is the player's platform, so unless it is listed in the group itself, no
        // entry is spared: the winner is untagged as well and cannot be met again.
        if (winner.choiceHex) winner.choiceHex->Pick(loser);
    } else {
        winner.levelValue = SaturatingAdd(winner.levelValue, loser.levelValue);
        // Raised after the addition, so listeners compare themselves with the new total.
        EventManager::playerCollect.Raise(IsInvincible ? kInvincibleAnnouncement : winner.levelValue);
        // Detached with its world position kept, so a patrolling holder no longer carries it
        // during the flight.
        loser.transform().SetParent(nullptr, true);
        loser.gameObject().SetTag("Untagged");
        if (loser.choiceHex) loser.choiceHex->Pick(loser);
    }

    const glm::vec3 p = target->position();
    const glm::vec3 w = winner.transform().position();
    rt::Ref<Platform> winnerRef = winner.RefAs<Platform>();
    rt::Ref<Platform> loserRef = loser.RefAs<Platform>();

    rt::SequenceHandle encounter = rt::tween::Sequence(world());
    // The settling callback captures a bare this, so the sequence is tied to this platform. Winner
    // and loser are held as refs and checked again when the callbacks run.
    encounter.SetLink(*this);
    encounter.InsertCallback(0.0f, [winnerRef, loserRef] {
        if (winnerRef && loserRef) winnerRef->StartAttacking(loserRef->Soldiers);
    });
    if (loser.isPlayer) {
        // The goal is a fixed world position taken at contact: from z 50 the target goes back to z
        // 40.
        encounter.Insert(0.0f, rt::tween::MoveZ(*target, p.z - kKnockBack, kFlightTime));
        if (platformsController && platformsController->PlayerPlatform)
            platformsController->PlayerPlatform->SetTrigger("Rotate");
        if (!Soldiers.empty() && Soldiers[0]) Soldiers[0]->Flash(flashColor);
    } else {
        const glm::vec3 offset = p - w;
        // Two platforms at the very same spot give no direction: straight ahead then.
        const glm::vec3 d = glm::length(offset) > 0.0f ? glm::normalize(offset) : glm::vec3(0.0f);
        // The direction only decides the sideways and vertical drift; forward is a flat 10. A
        // loser 3 to the right and 4 ahead has d.x = 0.6, so the drift of 6 is cut to 2.
        const float x = std::clamp(p.x + d.x * kFlight, p.x - kFlightSideways, p.x + kFlightSideways);
        encounter.Insert(0.0f,
                         rt::tween::Move(*target, {x, p.y + d.y * kFlight, p.z + kFlight}, kFlightTime));
        loser.SetTrigger("Rotate");
    }
    encounter.InsertCallback(kSettleTime, [this, winnerRef, loserRef] { Settle(winnerRef, loserRef); });

    rt::tween::Sequence(world())
        .Append(rt::tween::Scale(winner.transform(), kPulseScale, kPulseStep))
        .Append(rt::tween::Scale(winner.transform(), 1.0f, kPulseStep))
        .SetEase(rt::Ease::InQuad);
}

// Second half of an encounter, run after the flight. A beaten platform goes on to Merge; a beaten
// player pays kDefeatCost and either ends the run or carries on with a smaller value.
void Platform::Settle(const rt::Ref<Platform>& winner, const rt::Ref<Platform>& loser) {
    if (!winner || !loser) return;
    if (!loser->isPlayer) {
        Merge(*winner, *loser);
        return;
    }
    winner->StopAttacking();
    Platform& player = *loser;
    player.levelValue = SaturatingAdd(player.levelValue, -kDefeatCost);
    // A value of 5 or less ends the run: 5 - 5 leaves 0, while 7 leaves 2 and play goes on.
    if (player.levelValue <= 0) {
        player.ShowLabel(0, false);
        if (!player.Soldiers.empty() && player.Soldiers[0]) player.Soldiers[0]->DeathAnimation();
        EventManager::GameEnded.Raise(false);
        return;
    }
    // The lower bound already holds here; the upper one can bite, as 20000 drops to 9999 after a
    // defeat.
    player.levelValue = std::clamp(player.levelValue, 1, kMaxLevelValue);
    player.SetPlatform(false);
    player.ShowLabel(player.levelValue, false);
    EventManager::playerCollect.Raise(IsInvincible ? kInvincibleAnnouncement : player.levelValue);
}

// Draws the beaten platform into the player's. The player's tag is cleared for the move and given
// back in MergeEnd; if that step never ran, the platform would stay untagged.
void Platform::Merge(Platform& playerPlatform, Platform& targetPlatform) {
    playerPlatform.gameObject().SetTag("Untagged");
    targetPlatform.gameObject().SetTag("Untagged");
    if (targetPlatform.platformAnimator) targetPlatform.platformAnimator->SetEnabled(false);
    rt::Transform& target = targetPlatform.transform();
    // Under a common parent, the player's local position is a valid goal for the target, and both
    // move along with the squad during the merge.
    target.SetParent(playerPlatform.transform().parent(), true);

    rt::Ref<Platform> playerRef = playerPlatform.RefAs<Platform>();
    rt::Ref<rt::GameObject> targetRef = targetPlatform.gameObject().ref();
    rt::tween::Scale(target, kMergeScale, kMergeTime);
    rt::tween::RotateLocal(target, {0.0f, -180.0f, 0.0f}, kMergeTime);
    rt::tween::MoveLocal(target, playerPlatform.transform().localPosition(), kMergeTime)
        .SetLink(*this)
        .OnComplete([this, playerRef, targetRef] { MergeEnd(playerRef, targetRef); });
}

void Platform::MergeEnd(const rt::Ref<Platform>& playerPlatform, const rt::Ref<rt::GameObject>& target) {
    // Either platform may be gone by now: without the player's nothing is left to do, without the
    // target only its removal is skipped.
    if (!playerPlatform) return;
    Platform& player = *playerPlatform;
    player.StopAttacking();
    world().platform().haptics().Pulse(rt::HapticKind::SoftImpact);
    player.gameObject().SetTag("Platform");
    if (target) {
        // Taken out of the squad before it is switched off.
        target->transform().SetParent(nullptr, true);
        target->SetActive(false);
    }
    // Throw has already added the value; only the soldier and label catch up here.
    player.SetPlatform(false);
    player.ShowLabel(player.levelValue, false);
    player.SetTrigger("Collect");
    // Merges made during fever do not count towards the next one.
    if (!IsInvincible) EventManager::FeverCollect.Raise(1);
}

void Platform::StartAttacking(const std::vector<rt::Ref<Soldier>>& targetSoldiers) {
    squad_fire::StartAttacking(random(), Soldiers, targetSoldiers);
}

// On the track the soldiers' own tweens stop with the fire.
void Platform::StopAttacking() { squad_fire::StopAttacking(Soldiers, squad_fire::Tweens::Stop); }
