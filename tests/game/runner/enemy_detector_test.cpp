/*
 * Hands EnemyDetector contacts from an enemy, a player's platform and an untagged one, and checks
 * how it sorts and turns them. A platform's first contact puts it in a list, and later contacts
 * turn those on the enemy side towards the detector.
 */
#include "game/runner/enemy_detector.hpp"

#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::MakePlatform;

TEST(EnemyDetector, SortsOnTheFirstContactAndTurnsOnlyEnemiesAfterwards) {
    hm_test::GameWorld gw;
    rt::GameObject& holder = gw->CreateObject("Enemy Detector");
    holder.transform().SetPosition({0, 0, 10});
    auto* detector = holder.AddComponent<EnemyDetector>();
    Platform& enemy = MakePlatform(*gw, "Enemy", 20, {6, 1, 18});
    Platform& own = MakePlatform(*gw, "Own", 20, {0, 1, 12});
    own.isPlayer = true;
    Platform& untagged = MakePlatform(*gw, "Absorbed", 3, {-4, 0, 14});
    untagged.gameObject().SetTag("Untagged");
    for (Platform* p : {&enemy, &own, &untagged}) p->gameObject().SetActive(true);
    gw.Frames(1);

    // Calling the handler directly lets the test fix the number and order of contacts.
    auto stay = [&](Platform& p) { detector->OnTriggerStay(*p.GetComponent<rt::BoxCollider>()); };
    const glm::quat unturned = enemy.transform().rotation();
    stay(enemy);
    stay(own);
    stay(untagged);
    EXPECT_EQ(enemy.transform().rotation(), unturned) << "the first contact only sorts";
    ASSERT_EQ(detector->enemyPlatforms.size(), 1u);
    ASSERT_EQ(detector->playerPlatforms.size(), 1u);
    EXPECT_EQ(detector->enemyPlatforms[0].get(), &enemy.transform());
    EXPECT_EQ(detector->playerPlatforms[0].get(), &own.transform());

    for (int i = 0; i < 3; ++i) {
        stay(enemy);
        stay(own);
        stay(untagged);
    }
    EXPECT_EQ(detector->enemyPlatforms.size(), 1u) << "each platform is sorted once";
    EXPECT_EQ(detector->playerPlatforms.size(), 1u);
    // Faces the detector at its own height: (0, 1, 10) from (6, 1, 18).
    const glm::vec3 forward = enemy.transform().forward();
    // The way to the detector is (-6, 0, -8), of length 10, hence (-0.6, 0, -0.8).
    EXPECT_NEAR(forward.x, -0.6f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, -0.8f, 1e-4f);
    // glm::quat takes w first, so this is the identity: neither the player's platform nor the
    // untagged one has turned.
    EXPECT_EQ(own.transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(untagged.transform().rotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
