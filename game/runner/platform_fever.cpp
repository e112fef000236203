// Obstacle hits, fever invincibility and the movement animation of the
// player's runner platform.
#include <algorithm>

#include "game/flow/event_manager.hpp"
#include "game/runner/platform.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/tween/tween.hpp"

namespace {

// The speed constants are factors on the speed GetMovementSpeed answers with; the times are
// seconds.
constexpr float kSlowDown = 0.75f;
constexpr float kSlowDownTime = 1.0f;
constexpr float kFeverSpeed = 1.5f;
constexpr float kMoveDelayMax = 0.2f;

}  // namespace

// Takes 10 levels but leaves at least 1, so an obstacle alone never ends the run: 14 becomes 4,
// and 8 becomes 1.
void Platform::ObstacleHit() {
    // Widened first, so the subtraction cannot wrap.
    const int64_t hit = static_cast<int64_t>(levelValue) - kObstacleCost;
    levelValue = static_cast<int32_t>(std::clamp<int64_t>(hit, 1, kMaxLevelValue));
    SetPlatform(false);
    ShowLabel(levelValue, false);
    EventManager::playerCollect.Raise(levelValue);
    const float s0 = EventManager::GetMovementSpeed.Ask();
    if (!Soldiers.empty() && Soldiers[0]) Soldiers[0]->Flash(flashColor);
    // The speed is captured by value, since the callbacks run after this method has returned.
    rt::tween::Sequence(world())
        .AppendCallback([s0] { EventManager::SetMovementSpeed.Raise(s0 * kSlowDown); })
        .AppendInterval(kSlowDownTime)
        .AppendCallback([s0] { EventManager::SetMovementSpeed.Raise(s0); });
    SetTrigger("Jump");
}

void Platform::ActivateFeverMode(int32_t duration) {
    // A second fever starts over; the first one's end steps never run.
    if (invincibility_ != 0) StopRoutine(invincibility_);
    invincibility_ = StartRoutine(InvincibilitySequence(duration));
}

rt::Routine Platform::InvincibilitySequence(int32_t duration) {
    if (SpeedVFX) SpeedVFX->SetActive(true);
    // PlayerMovementController answers with its original speed, not the current one. A restarted
    // fever therefore does not compound: a base of 10 gives 15 each time.
    const float s0 = EventManager::GetMovementSpeed.Ask();
    EventManager::SetMovementSpeed.Raise(s0 * kFeverSpeed);
    // Tells the other platforms to show themselves as beatable, through their CheckSide.
    EventManager::playerCollect.Raise(kInvincibleAnnouncement);
    world().platform().haptics().Pulse(rt::HapticKind::SoftImpact);
    IsInvincible = true;
    for (const rt::Ref<rt::Renderer>& hex : HexModels)
        if (hex) hex->SetMaterial(invincibleHexMat);
    if (!Soldiers.empty() && Soldiers[0]) Soldiers[0]->SetInvincibleMaterials();

    // Everything below waits for the fever to run out.
    co_await rt::WaitRealtime{static_cast<float>(duration)};

    // Must be cleared before SetPlatformColor, which leaves the hexagons alone while it is set.
    // The colour comes after SetMaterial because it is written to the material in place.
    IsInvincible = false;
    for (const rt::Ref<rt::Renderer>& hex : HexModels)
        if (hex) hex->SetMaterial(normalHexMat);
    SetPlatformColor(levelValue);
    // Replaces the fever announcement with the real value, so labels show the true sides again.
    EventManager::playerCollect.Raise(levelValue);
    if (!Soldiers.empty() && Soldiers[0]) Soldiers[0]->SetOriginalMaterials();
    EventManager::SetMovementSpeed.Raise(s0);
    if (SpeedVFX) SpeedVFX->SetActive(false);
    // Zero means no routine is running, so the next fever has nothing to stop.
    invincibility_ = 0;
}

void Platform::StartMoving() {
    // Only the latest start may still raise the flag.
    if (moveDelay_ != 0) StopRoutine(moveDelay_);
    moveDelay_ = StartRoutine(MoveAfterDelay());
}

// Also cancels a start still waiting out its delay, which would otherwise set the flag again after
// the stop.
void Platform::StopMoving() {
    if (moveDelay_ != 0) StopRoutine(moveDelay_);
    moveDelay_ = 0;
    if (platformAnimator) platformAnimator->SetBool("Move", false);
}

rt::Routine Platform::MoveAfterDelay() {
    // The delay is drawn anew for each start.
    co_await rt::Wait{random().Range(0.0f, kMoveDelayMax)};
    if (platformAnimator) platformAnimator->SetBool("Move", true);
    moveDelay_ = 0;
}
