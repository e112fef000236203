// Two battle platforms that touch fight a short exchange of fire and are
// pushed apart.
#include <glm/geometric.hpp>

#include "game/battle/battle_platform.hpp"
#include "game/battle/joystick_movement.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/tween/tween.hpp"

namespace {

constexpr const char* kBattlePlatformTag = "BattlePlatform";

void StopBody(BattlePlatform& platform) {
    if (platform.rb) platform.rb->SetVelocity({0.0f, 0.0f, 0.0f});
}

void HoldMovement(BattlePlatform& platform) {
    if (platform.isPlayer) {
        if (platform.playerJoystickMovement) platform.playerJoystickMovement->SetEnabled(false);
        platform.world().platform().haptics().Pulse(rt::HapticKind::HeavyImpact);
    } else if (platform.agent) {
        platform.agent->SetEnabled(false);
    }
}

void ReleaseMovement(BattlePlatform& platform) {
    if (platform.isPlayer) {
        if (platform.playerJoystickMovement) platform.playerJoystickMovement->SetEnabled(true);
    } else if (platform.agent) {
        platform.agent->SetEnabled(true);
    }
}

}  // namespace

void BattlePlatform::OnCollisionStay(const rt::Collision& collision) {
    if (!isAlive || isFighting) return;
    rt::GameObject* other = collision.gameObject;
    if (other == nullptr && collision.collider != nullptr) other = &collision.collider->gameObject();
    if (other == nullptr || !other->CompareTag(kBattlePlatformTag)) return;
    BattlePlatform* otherPlatform = other->GetComponent<BattlePlatform>();
    // A tagged object without a platform would leave this one fighting for good.
    if (otherPlatform == nullptr) return;
    isFighting = true;
    // The other side's own state is not consulted: a platform already in an
    // exchange can be drawn into a second one. Its own contact call then
    // finds it fighting, so one contact makes one exchange.
    otherPlatform->isFighting = true;
    if (otherPlatform != this) Throw(*this, *otherPlatform);
}

void BattlePlatform::Throw(BattlePlatform& platform, BattlePlatform& otherPlatform) {
    StopBody(otherPlatform);
    StopBody(platform);
    HoldMovement(platform);
    HoldMovement(otherPlatform);

    const glm::vec3 from = platform.transform().position();
    const glm::vec3 to =
        otherPlatform.rb ? otherPlatform.rb->position() : otherPlatform.transform().position();
    glm::vec3 direction = to - from;
    const float length = glm::length(direction);
    // Two platforms at one point have no line between them; push along the initiator's facing.
    direction = length > 1e-5f ? direction / length : platform.transform().forward();

    // The sequence dies with the initiator, so the callbacks may hold it plainly;
    // the other platform may be destroyed before they run.
    BattlePlatform* initiator = &platform;
    const rt::Ref<BattlePlatform> other = otherPlatform.RefAs<BattlePlatform>();
    rt::tween::Sequence(world())
        .AppendCallback([initiator, other, direction] { initiator->BeginExchange(other.get(), direction); })
        .AppendInterval(kExchangeSeconds)
        .AppendCallback([initiator, other] { initiator->EndExchange(other.get()); })
        .SetLink(platform);

    rt::Transform& pulsed = platform.transform();
    rt::tween::Sequence(world())
        .Append(rt::tween::Scale(pulsed, kPulseScale, kPulseStep))
        .Append(rt::tween::Scale(pulsed, 1.0f, kPulseStep))
        .SetEase(rt::Ease::InQuad);
}

void BattlePlatform::BeginExchange(BattlePlatform* other, const glm::vec3& direction) {
    if (other != nullptr) {
        StartAttacking(other->Soldiers);
        other->StartAttacking(Soldiers);
    }
    if (rb) rb->AddForce(-direction * kPushForce);
    if (other != nullptr && other->rb) other->rb->AddForce(direction * kPushForce);
}

void BattlePlatform::EndExchange(BattlePlatform* other) {
    // Each exchange clears both platforms when it ends, even one still inside
    // another exchange.
    StopAttacking();
    if (other != nullptr) other->StopAttacking();
    if (other != nullptr) other->isFighting = false;
    isFighting = false;
    TargetPlatform.reset();
    if (other != nullptr) other->TargetPlatform.reset();
    ReleaseMovement(*this);
    if (other != nullptr) ReleaseMovement(*other);
    if (other != nullptr) StopBody(*other);
    StopBody(*this);
}
