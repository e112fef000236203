#include "game/battle/helicopter_strike.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace {
const std::string kSpecialAttackBullets = "SpecialAttackBullets";

// The helicopter waits by the arena from the start of the level: the strike
// is only worth spending once rivals stand there.
bool RivalsInTheArena() {
    const std::vector<rt::Ref<BattlePlatform>>* rivals = EventManager::GetEnemyBattlePlatforms.Ask();
    return rivals != nullptr && std::any_of(rivals->begin(), rivals->end(),
                                            [](const rt::Ref<BattlePlatform>& r) { return r && r->isAlive; });
}

// How far the platform gets over the floor in `seconds`: its agent walks it
// on, and its body coasts from a push, slowed by its drag.
glm::vec3 Travel(const BattlePlatform& platform, float seconds) {
    glm::vec3 d(0.0f);
    if (platform.agent && platform.agent->enabled()) d += platform.agent->velocity() * seconds;
    if (platform.rb) {
        const float drag = platform.rb->drag;
        d += platform.rb->velocity() * (drag > 0.0f ? (1.0f - std::exp(-drag * seconds)) / drag : seconds);
    }
    d.y = 0.0f;
    return d;
}

// Where `aim` on `platform` will be when a bullet leaving `from` at `speed`
// gets there. The flight time is refined twice: rivals move slowly beside the
// bullet, so that is close enough.
glm::vec3 Lead(const BattlePlatform& platform, glm::vec3 aim, glm::vec3 from, float speed) {
    if (speed <= 0.0f) return aim;
    glm::vec3 ahead = aim;
    for (int i = 0; i < 2; ++i) ahead = aim + Travel(platform, glm::length(ahead - from) / speed);
    return ahead;
}

}  // namespace

void HelicopterSpecialAttack::OnEnable() {
    // Paired with OnDisable: an entry left registered would keep pointing at an inactive
    // component.
    EventManager::ActivateSpecial.Register<&HelicopterSpecialAttack::Unlock>(this);
}

void HelicopterSpecialAttack::OnDisable() {
    EventManager::ActivateSpecial.Unregister<&HelicopterSpecialAttack::Unlock>(this);
}

void HelicopterSpecialAttack::Update() {
    // The key goes through the event rather than calling Unlock directly, so other listeners of
    // ActivateSpecial react too.
    if (world().input().GetKeyDown(rt::Key::Space)) EventManager::ActivateSpecial.Raise();
}

void HelicopterSpecialAttack::Unlock() {
    if (Used || !RivalsInTheArena()) return;
    if (helicopterAnimator) helicopterAnimator->SetTrigger("Activate");
    Used = true;
}

void HelicopterSpecialAttack::Attack() { StartRoutine(Firing()); }

rt::Routine HelicopterSpecialAttack::Firing() {
    // The list is read afresh at every index: the scene may change it between shots.
    for (size_t i = 0; i < targetPlatforms.size(); ++i) {
        BattlePlatform* platform = targetPlatforms[i].get();
        if (platform == nullptr || !platform->isAlive) continue;
        Soldier* soldier = platform->Soldiers.empty() ? nullptr : platform->Soldiers.front().get();
        Pooler* pooler = Pooler::Instance();
        if (pooler != nullptr && soldier != nullptr && soldier->HitPoint) {
            std::optional<Pooler::ObjectList> shot =
                pooler->UpdateFromPool(kSpecialAttackBullets, 1, {0.0f, 0.0f, 0.0f}, std::nullopt,
                                       std::nullopt, glm::quat(0, 0, 0, 0));
            Bullet* bullet =
                shot && !shot->empty() && shot->front() ? shot->front()->GetComponent<Bullet>() : nullptr;
            if (bullet != nullptr) {
                if (bulletPosition) bullet->transform().SetPosition(bulletPosition->position());
                const glm::vec3 from = bullet->transform().position();
                const glm::vec3 aim = soldier->HitPoint->position();
                bullet->transform().LookAt(aim);
                // A special-attack bullet shows the first look and is credited to nobody.
                bullet->SetBullet(Damage, BulletSpeed, soldier->HitPoint, 0, nullptr, false);
                // The rival walks on while the bullet flies, further than its
                // soldier is wide: send the bullet where it will be. The bullet
                // still faces the hit point, a turn too small to see. A platform
                // pulsing from a fresh contact is briefly scaled up: aim where
                // the hit point stands at rest.
                const glm::vec3 centre = platform->transform().position();
                const float scale = platform->transform().localScale().y;
                const glm::vec3 rest = scale > 0.0f ? centre + (aim - centre) / scale : aim;
                const glm::vec3 ahead = Lead(*platform, rest, from, BulletSpeed);
                if (bullet->rb && glm::length(ahead - from) > 1e-4f)
                    bullet->rb->SetVelocity(glm::normalize(ahead - from) * BulletSpeed);
            }
        }
        co_await rt::Wait{1.0f / FireRate};
    }
}

void HelicopterSpecialAttack::Declare(rt::Declaration<HelicopterSpecialAttack>& d) {
    DeclareBase(d);
    d.Field("helicopterAnimator", &HelicopterSpecialAttack::helicopterAnimator)
        .Field("bulletPosition", &HelicopterSpecialAttack::bulletPosition)
        .Field("targetPlatforms", &HelicopterSpecialAttack::targetPlatforms);
    d.Operation("Unlock", &HelicopterSpecialAttack::Unlock)
        .Operation("Attack", &HelicopterSpecialAttack::Attack);
}
