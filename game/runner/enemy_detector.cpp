/*
 * Sorts touching platforms by side on first contact and, on later contacts, turns those that are
 * not the player's. The two lists serve as its memory between contacts.
 */
#include "game/runner/enemy_detector.hpp"

#include <algorithm>

#include "game/runner/platform.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/schema/declaration.hpp"

namespace {

bool Holds(const std::vector<rt::Ref<rt::Transform>>& list, const rt::Transform* t) {
    return std::any_of(list.begin(), list.end(), [t](const rt::Ref<rt::Transform>& r) { return r == t; });
}

}  // namespace

void EnemyDetector::OnTriggerStay(rt::Collider& other) {
    rt::GameObject& object = other.gameObject();
    // Throw and Pick untag platforms that are out of play, so those stop turning here.
    if (!object.CompareTag("Platform")) return;
    rt::Transform& t = object.transform();
    if (Holds(playerPlatforms, &t)) return;
    if (Holds(enemyPlatforms, &t)) {
        const glm::vec3 here = transform().position();
        // The target takes the platform's own height, so it turns without tilting.
        t.LookAt({here.x, t.position().y, here.z});
        return;
    }
    // The first contact only sorts; turning starts with the next one.
    const Platform* platform = object.GetComponent<Platform>();
    // Without a Platform it joins neither list and is looked up again at the next contact.
    if (platform == nullptr) return;
    (platform->isPlayer ? playerPlatforms : enemyPlatforms).push_back(object.transformRef());
}

void EnemyDetector::Declare(rt::Declaration<EnemyDetector>& d) {
    d.Field("enemyPlatforms", &EnemyDetector::enemyPlatforms)
        .Field("playerPlatforms", &EnemyDetector::playerPlatforms);
}
