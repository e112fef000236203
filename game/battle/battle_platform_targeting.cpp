// Target choice and the after-frame driver of computer-controlled platforms.
#include <algorithm>

#include <glm/geometric.hpp>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/platform/random.hpp"

namespace {

bool ActiveObject(const BattlePlatform& platform) { return platform.gameObject().activeInHierarchy(); }

}  // namespace

void BattlePlatform::SortCandidatesByDistance() {
    // Nearest first; equal distances keep the order they were listed in (the
    // player's platform first). Each candidate goes after the nearer-or-equal
    // ones before it: std::stable_sort would give the same order but takes a
    // buffer from the heap on every call, that is every frame of a battle.
    const glm::vec3 here = transform().position();
    const auto nearer = [here](const rt::Ref<BattlePlatform>& a, const rt::Ref<BattlePlatform>& b) {
        return glm::distance(here, a->transform().position()) <
               glm::distance(here, b->transform().position());
    };
    for (auto it = TargetPlatforms.begin(); it != TargetPlatforms.end(); ++it)
        std::rotate(std::upper_bound(TargetPlatforms.begin(), it, *it, nearer), it, std::next(it));
}

void BattlePlatform::PickTarget() {
    TargetPlatforms.clear();
    if (rt::Ref<BattlePlatform> player = EventManager::GetPlayerBattlePlatform.Ask();
        player && player->isAlive)
        TargetPlatforms.push_back(std::move(player));
    if (const std::vector<rt::Ref<BattlePlatform>>* enemies = EventManager::GetEnemyBattlePlatforms.Ask()) {
        for (const auto& enemy : *enemies)
            if (enemy) TargetPlatforms.push_back(enemy);
    }
    std::erase_if(TargetPlatforms, [this](const rt::Ref<BattlePlatform>& c) { return c.get() == this; });

    if (TargetPlatforms.empty()) {
        // Nobody left to chase (the player is down and this is the last platform):
        // the destination stays as it was until the arena stops this platform.
        TargetPlatform.reset();
        return;
    }
    if (TargetPlatforms.size() != 1) {
        SortCandidatesByDistance();
        TargetPlatform = TargetPlatforms.front();
        const BattlePlatform& nearest = *TargetPlatforms.front();
        if (levelValue < nearest.levelValue || !ActiveObject(nearest)) {
            // Among the active candidates weaker than the nearest: the lowest
            // level, the nearer of equal levels.
            for (const auto& candidate : TargetPlatforms) {
                if (candidate->levelValue < TargetPlatform->levelValue && ActiveObject(*candidate))
                    TargetPlatform = candidate;
            }
            if (levelValue < TargetPlatform->levelValue) TargetPlatform.reset();
        }
        if (!TargetPlatform) {
            // Every candidate is stronger: run for an escape point.
            if (escapePath.empty()) return;
            const glm::vec3 here = transform().position();
            if (!EscapePoint || glm::distance(EscapePoint->position(), here) < kEscapeReachedDistance)
                EscapePoint =
                    escapePath[static_cast<size_t>(random().Range(0, static_cast<int>(escapePath.size())))];
            if (EscapePoint && agent) agent->SetDestination(EscapePoint->position());
            return;
        }
    } else {
        // The last rival is the target, whatever its strength.
        TargetPlatform = TargetPlatforms.front();
    }
    if (agent) agent->SetDestination(TargetPlatform->transform().position());
}

void BattlePlatform::LateUpdate() {
    if (isPlayer || isFighting || !isAlive || !agent || !agent->enabled()) return;
    PickTarget();
    if (!TargetPlatform) return;
    // With a target found, PickTarget has just sent the agent to the target's
    // position: sending it there once more would change nothing.
    const glm::vec3 aim = agent->destination();
    transform().LookAt({aim.x, transform().position().y, aim.z});
}
