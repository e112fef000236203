/*
 * Plays out the closing battle by raising events and running simulated frames, then checks the
 * arena, its enemies and the events announced along the way. A test builds an ArenaWorld and, when
 * it needs enemies, raises startEnding, which fills battlePlatforms at once, while the fighting
 * begins two seconds later. Knock-outs go through Defeat, so the arena hears of them by the
 * RemovePlatform event. BusRecorder has to exist before the events it is to collect. Timed checks
 * sit just before and just after a due time, so the frame waits within a test add up.
 */
#include "game/battle/ending_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/battle/battle_platform.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::BusRecorder;
using battle_test::Seconds;

// The shipped arena with the player's squad 40 units before it.
struct ArenaWorld {
    // Declared first and so destroyed last: the squad and the arena pointer refer to objects
    // living in this world.
    hm_test::GameWorld gw;
    battle_test::Answers answers;
    battle_test::Squad squad;
    EndingManager* arena = nullptr;

    // The squad and the player's answer are in place before the arena is spawned, and the one
    // frame runs only when all of them exist. The seed fixes the random draws, so a given level
    // and seed should repeat the same battle.
    explicit ArenaWorld(int32_t level, uint64_t seed = 1) : gw(hm_test::ContentFolder(), seed) {
        squad = battle_test::MakeSquad(*gw, level, {0, 0, -40});
        answers.player = squad.player->RefAs<BattlePlatform>();
        arena = battle_test::Spawn(*gw, "arena").GetComponent<EndingManager>();
        gw.Frames(1);
    }
    // Returns a copy of the list. A removal shortens battlePlatforms, so tests take this snapshot
    // early to be able to look at platforms that have since left the battle.
    std::vector<BattlePlatform*> Enemies() const {
        std::vector<BattlePlatform*> out;
        for (const auto& p : arena->battlePlatforms) out.push_back(p.get());
        return out;
    }
    // As a dying soldier does: announce the removal, then mark the platform down.
    void Defeat(BattlePlatform& enemy, BattlePlatform* attacker) {
        // Set before the event because the player's kills are rewarded and others are not. A null
        // attacker leaves lastAttacker as it was.
        if (attacker != nullptr) enemy.lastAttacker = attacker->RefAs<BattlePlatform>();
        // Listeners run inside this call, while isAlive is still true for the falling platform.
        // Whatever they decide about the end of the battle cannot rest on that flag having
        // dropped.
        EventManager::RemovePlatform.Raise(&enemy);
        enemy.isAlive = false;
    }
    size_t LogCount(std::string_view text) const { return gw.world->log().CountContaining(text); }
};

TEST(EndingManager, EnemyLevelsAreDrawnFromThePlayersLevel) {
    // The first enemy is drawn at or a little above the player's level, the other three below it.
    // The upper limits fit an exclusive top of L + L / 20 in whole numbers: 100 gives 100 to 104,
    // 40 gives 40 or 41, and 39 leaves only 39. At level 1 there is nothing below, so all four are
    // 1.
    struct Case {
        int32_t player;
        int32_t firstLow, firstHigh;  // inclusive
        int32_t otherLow, otherHigh;
    };
    for (const Case& c : {Case{100, 100, 104, 1, 99}, Case{39, 39, 39, 1, 38}, Case{40, 40, 41, 1, 39},
                          Case{1, 1, 1, 1, 1}}) {
        std::set<int32_t> firsts;
        // A new world per seed, because the levels are drawn once per battle. The same bounds must
        // hold for all twelve draws.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("L = " + std::to_string(c.player) + ", seed " + std::to_string(seed));
            ArenaWorld w(c.player, seed);
            EventManager::startEnding.Raise();
            const auto enemies = w.Enemies();
            ASSERT_EQ(enemies.size(), 4u);
            EXPECT_EQ(w.arena->platformsCount, 4);
            firsts.insert(enemies[0]->levelValue);
            EXPECT_GE(enemies[0]->levelValue, c.firstLow);
            EXPECT_LE(enemies[0]->levelValue, c.firstHigh);
            // Starts at 1: enemy 0 has its own range, checked above.
            for (size_t i = 1; i < enemies.size(); ++i) {
                EXPECT_GE(enemies[i]->levelValue, c.otherLow);
                EXPECT_LE(enemies[i]->levelValue, c.otherHigh);
            }
            for (BattlePlatform* e : enemies) {
                // Prepared again after the unlock: the soldier fights with its own level.
                EXPECT_EQ(e->Soldiers[0]->MaxHealth, e->levelValue);
                // No frame has run since startEnding, so the enemies are placed but cannot walk
                // yet.
                EXPECT_FALSE(e->agent->enabled());
                EXPECT_FALSE(e->isPlayer);
                EXPECT_EQ(e->escapePath.size(), w.arena->escapePath.size());
            }
        }
        // Only two values are possible at level 40, so twelve seeds are expected to show both.
        // This catches a draw that stays in range but never reaches its upper value.
        if (c.player == 40) {
            EXPECT_EQ(firsts, (std::set<int32_t>{40, 41}));
        }
    }
}

TEST(EndingManager, PlacesEnemiesOnDistinctSpawnPointsAndStartsThemTwoSecondsLater) {
    ArenaWorld w(30);
    BusRecorder bus;
    // Copied before the event, since each point used is taken out of platformsPositions.
    const std::vector<rt::Ref<rt::Transform>> points = w.arena->platformsPositions;
    EventManager::startEnding.Raise();
    // No frame has passed since the event, so the trigger may still be waiting or may already have
    // been consumed by the state change. Either one proves the animation was started.
    EXPECT_TRUE(w.arena->anim->IsTriggerSet("Activate") || w.arena->anim->IsInState(0, "GroundRise"));
    // The first number is the enemies left plus one for the player, the second the enemies at the
    // start: 4 + 1 = 5 of 4.
    EXPECT_EQ(bus.counts, (std::vector<std::pair<int32_t, int32_t>>{{5, 4}}));
    EXPECT_EQ(w.arena->platformsPositions.size(), points.size() - 4);
    std::set<const rt::Transform*> used;
    for (BattlePlatform* e : w.Enemies()) {
        auto at = std::find_if(points.begin(), points.end(), [&](const rt::Ref<rt::Transform>& p) {
            return glm::distance(p->position(), e->transform().position()) < 1e-4f;
        });
        ASSERT_NE(at, points.end());
        // insert reports false for a point already in the set, so two enemies sharing a spawn
        // point fail here.
        EXPECT_TRUE(used.insert(at->get()).second);
        EXPECT_EQ(std::count(w.arena->platformsPositions.begin(), w.arena->platformsPositions.end(), *at), 0);
    }

    // The squad's holder arrives in 1.5 s and the ground limit appears then.
    w.gw.Frames(Seconds(1.4f));
    EXPECT_FALSE(w.arena->GroundLimit->activeSelf());
    // 1.4 + 0.2 = 1.6 s, just past the holder's arrival.
    w.gw.Frames(Seconds(0.2f));
    EXPECT_LT(glm::distance(w.squad.holder->transform().position(), w.arena->playerPosition->position()),
              1e-3f);
    EXPECT_TRUE(w.arena->GroundLimit->activeSelf());

    w.gw.Frames(Seconds(0.3f));  // 1.9 s
    for (BattlePlatform* e : w.Enemies()) EXPECT_FALSE(e->agent->enabled());
    // 1.9 + 0.15 = 2.05 s, just past the start of the fighting.
    w.gw.Frames(Seconds(0.15f));
    for (BattlePlatform* e : w.Enemies()) {
        EXPECT_TRUE(e->agent->enabled());
        // An enemy that has started must have somewhere to go, either an opponent or a point to
        // flee to.
        EXPECT_TRUE(e->TargetPlatform || e->EscapePoint);
    }
}

TEST(EndingManager, RemovalsCountDownAndTheLastOneWins) {
    ArenaWorld w(30);
    BusRecorder bus;
    EventManager::startEnding.Raise();
    auto enemies = w.Enemies();
    // All four fall without a frame in between, so their coin, mark and removal delays run from
    // the same moment as the end of the battle.
    for (BattlePlatform* e : enemies) w.Defeat(*e, w.squad.player);
    // One announcement at the start and one per removal. The last, {1, 4}, leaves the player
    // alone, and that is what wins.
    EXPECT_EQ(bus.counts, (std::vector<std::pair<int32_t, int32_t>>{{5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 4}}));
    EXPECT_EQ(bus.ended, std::vector<bool>{true});
    EXPECT_EQ(w.LogCount("You Win"), 1u);
    EXPECT_NEAR(w.squad.player->transform().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_TRUE(w.arena->gameEnded);
    EXPECT_FALSE(w.arena->anim->enabled());

    // Each removal: untagged, its death mark shown where it fell, its coin jumping out.
    for (BattlePlatform* e : enemies) {
        EXPECT_EQ(e->gameObject().tag(), "Untagged");
        EXPECT_TRUE(e->deathMark->activeSelf());
        EXPECT_EQ(e->deathMark->parent(), nullptr);
        EXPECT_TRUE(e->Coin->gameObject().activeSelf());
    }
    w.gw.Frames(Seconds(0.55f));
    ASSERT_EQ(bus.money.size(), 4u);
    for (size_t i = 0; i < enemies.size(); ++i) {
        // The reward of 100 is announced once the coin has finished its jump, in the order of the
        // removals.
        EXPECT_EQ(bus.money[i], std::make_pair(100, enemies[i]));
        EXPECT_FALSE(enemies[i]->Coin->gameObject().activeSelf());
        const glm::vec3 coin = enemies[i]->Coin->position();
        const glm::vec3 at = enemies[i]->transform().position();
        // The coin comes down one to two units away from the platform on both x and z; the small
        // margin absorbs rounding.
        EXPECT_GE(coin.x - at.x, 1.0f - 1e-4f);
        EXPECT_LE(coin.x - at.x, 2.0f + 1e-4f);
        EXPECT_GE(coin.z - at.z, 1.0f - 1e-4f);
        EXPECT_LE(coin.z - at.z, 2.0f + 1e-4f);
    }
    // The trophy 1 s (real) after the end, the closing camera 0.2 s after that.
    w.gw.Frames(Seconds(0.4f));  // 0.95 s
    EXPECT_FALSE(w.arena->trophy->activeSelf());
    // 0.95 + 0.1 = 1.05 s: the trophy is due, while the camera, due at 1.2 s, must still have its
    // old priority.
    w.gw.Frames(Seconds(0.1f));
    EXPECT_TRUE(w.arena->trophy->activeSelf());
    EXPECT_EQ(w.arena->EndingCamera->priority, 0);
    // 1.25 s, just past the camera's turn.
    w.gw.Frames(Seconds(0.2f));
    EXPECT_EQ(w.arena->EndingCamera->priority, 3);
    const auto& pulses = w.gw->platform().haptics().Recorded();
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), rt::HapticKind::Success), 1);
    // Two seconds (scaled) after its removal each platform is gone, and its mark with it.
    w.gw.Frames(Seconds(0.9f));
    for (BattlePlatform* e : enemies) {
        EXPECT_FALSE(e->gameObject().activeSelf());
        EXPECT_FALSE(e->deathMark->activeSelf());
    }
    // Checked again after every delay has run out, so a late second announcement would show.
    EXPECT_EQ(bus.ended.size(), 1u);
}

TEST(EndingManager, AKillByAnotherEnemyShowsOnlyTheDeathMark) {
    ArenaWorld w(30);
    BusRecorder bus;
    EventManager::startEnding.Raise();
    auto enemies = w.Enemies();
    w.Defeat(*enemies[1], enemies[0]);
    // With no attacker recorded the result must be the same as for a kill by a rival: no coin and
    // no money.
    w.Defeat(*enemies[2], nullptr);
    w.gw.Frames(Seconds(0.6f));
    EXPECT_TRUE(bus.money.empty());
    for (BattlePlatform* e : {enemies[1], enemies[2]}) {
        EXPECT_TRUE(e->deathMark->activeSelf());
        EXPECT_FALSE(e->Coin->gameObject().activeSelf());
        // A coin that is paid out leaves its platform; still having a parent shows this one was
        // never released.
        EXPECT_NE(e->Coin->parent(), nullptr);
    }
    // Two enemies and the player are still standing, so nobody has won.
    EXPECT_TRUE(bus.ended.empty());
}

TEST(EndingManager, ALossStopsTheRemainingEnemiesOneSecondLater) {
    ArenaWorld w(30);
    BusRecorder bus;
    EventManager::startEnding.Raise();
    w.gw.Frames(Seconds(2.1f));  // the battle has started
    auto enemies = w.Enemies();
    w.squad.player->isAlive = false;
    // The line may already have been logged while the battle was starting, so the check below
    // compares against this count and not against zero.
    const size_t offBefore = w.LogCount("Updating : False");
    EventManager::GameEnded.Raise(false);
    EXPECT_TRUE(w.arena->gameEnded);
    EXPECT_FALSE(w.arena->anim->enabled());
    EXPECT_EQ(w.LogCount("Updating : False"), offBefore + 1);

    w.gw.Frames(Seconds(0.95f));
    // The list is read anew, because enemies may have knocked each other out during the wait.
    for (BattlePlatform* e : w.Enemies()) EXPECT_TRUE(e->enabled());
    w.gw.Frames(Seconds(0.1f));
    // Fights may have taken some out meanwhile; those still in the battle stop.
    const auto remaining = w.Enemies();
    // Guards the loop, which would pass on an empty list, and the front() calls further down.
    ASSERT_FALSE(remaining.empty());
    for (BattlePlatform* e : remaining) {
        EXPECT_FALSE(e->agent->enabled());
        EXPECT_FALSE(e->enabled());
        EXPECT_FALSE(e->Soldiers[0]->soldierUI->gameObject().activeSelf());
    }
    // About 1.55 s after the end, by which time a win would have shown both the trophy and the
    // closing camera.
    w.gw.Frames(Seconds(0.5f));
    EXPECT_FALSE(w.arena->trophy->activeSelf());
    EXPECT_EQ(w.arena->EndingCamera->priority, 0);

    // A removal after the end still plays and announces, but ends nothing again.
    w.Defeat(*remaining.front(), w.squad.player);
    // One enemy gone and one counted for the player cancel out: with three remaining, the removal
    // leaves 2 + 1 = 3. The player is counted even though it is down.
    EXPECT_EQ(bus.counts.back(), std::make_pair(static_cast<int32_t>(remaining.size()), 4));
    EXPECT_TRUE(remaining.front()->deathMark->activeSelf());
    EXPECT_EQ(bus.ended, std::vector<bool>{false});
}

TEST(EndingManager, RemovingARemovedPlatformRunsItsSequenceAgain) {
    ArenaWorld w(30);
    BusRecorder bus;
    EventManager::startEnding.Raise();
    BattlePlatform& e = *w.Enemies()[3];
    w.Defeat(e, w.squad.player);
    w.gw.Frames(Seconds(0.6f));
    // Comes 0.6 s after the first removal, before the two-second delay has switched the platform
    // off.
    EventManager::RemovePlatform.Raise(&e);
    EXPECT_TRUE(e.Coin->gameObject().activeSelf());
    w.gw.Frames(Seconds(0.6f));
    EXPECT_EQ(bus.money, (std::vector<std::pair<int32_t, BattlePlatform*>>{{100, &e}, {100, &e}}));
    // The second removal announces {4, 4} again: the platform had already left the list, so the
    // count does not drop twice, although the money is paid twice.
    EXPECT_EQ(bus.counts, (std::vector<std::pair<int32_t, int32_t>>{{5, 4}, {4, 4}, {4, 4}}));
    EXPECT_EQ(w.arena->battlePlatforms.size(), 3u);
}

TEST(EndingManager, WithThePlayerDownTheLastEnemyWins) {
    ArenaWorld w(30);
    BusRecorder bus;
    EventManager::startEnding.Raise();
    auto enemies = w.Enemies();
    // Only the flag is changed and GameEnded is not raised, so the arena has to find out for
    // itself that the player is down.
    w.squad.player->isAlive = false;
    for (int i = 0; i < 2; ++i) w.Defeat(*enemies[static_cast<size_t>(i)], nullptr);
    EXPECT_TRUE(bus.ended.empty());
    // The third removal leaves a single enemy, which ends the battle. After two removals there
    // were still two rivals to fight it out.
    w.Defeat(*enemies[2], nullptr);
    const std::string name = enemies[3]->Soldiers[0]->soldierUI->nameText->text;
    EXPECT_EQ(w.LogCount(name + " Wins"), 1u);
    EXPECT_FALSE(enemies[3]->enabled());
    EXPECT_EQ(bus.ended, std::vector<bool>{false});
    // The winner's own removal empties the list, and must not be taken for a second ending.
    w.Defeat(*enemies[3], nullptr);
    EXPECT_EQ(bus.ended.size(), 1u);
}

TEST(EndingManager, TheNavigationRebuildFollowsItsSwitchUntilTheEnd) {
    ArenaWorld w(30);
    rt::NavMeshSurface& surface = *w.arena->navigationSurface;
    rt::Transform& floor = *surface.transform().Find("Floor");
    // Outside the floor until it is moved, at the height the ground stands at.
    const glm::vec3 beyond{24.0f, surface.transform().position().y, 0.0f};
    glm::vec3 hit;
    // The starting condition for the test: if this point were already walkable, finding it later
    // would say nothing about a rebuild.
    ASSERT_FALSE(surface.SamplePosition(beyond, 1.0f, hit));

    floor.Translate({12.0f, 0.0f, 0.0f});
    w.gw.Frames(2);
    EXPECT_FALSE(surface.SamplePosition(beyond, 1.0f, hit));  // nobody asked for a rebuild

    EventManager::UpdateNavMesh.Raise(true);
    EXPECT_TRUE(w.arena->UpdateNavMesh);
    EXPECT_EQ(w.LogCount("Updating : True"), 1u);
    w.gw.Frames(1);
    EXPECT_TRUE(surface.SamplePosition(beyond, 1.0f, hit));

    // Rebuilt every frame while on: the floor moving back is followed at once.
    floor.Translate({-12.0f, 0.0f, 0.0f});
    w.gw.Frames(1);
    EXPECT_FALSE(surface.SamplePosition(beyond, 1.0f, hit));

    // The end of the battle switches it off, with its log line.
    EventManager::GameEnded.Raise(true);
    EXPECT_FALSE(w.arena->UpdateNavMesh);
    EXPECT_EQ(w.LogCount("Updating : False"), 1u);
    // The floor now lies under the point again, so a rebuild would find it. Missing it shows that
    // the surface kept its last build.
    floor.Translate({12.0f, 0.0f, 0.0f});
    w.gw.Frames(1);
    EXPECT_FALSE(surface.SamplePosition(beyond, 1.0f, hit));
}

}  // namespace
