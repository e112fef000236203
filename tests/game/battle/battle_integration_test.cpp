// Whole battles, headless, on the real physics and navigation: the squad runs
// over the finish line, the arena places and starts four enemies, and the
// battle is fought to its one end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/battle/joystick_manager.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::Seconds;

// At 60 frames a second this is 5400 frames; a battle with no end in that time leaves endedAtFrame
// at -1, which the tests assert against.
constexpr int kFrameLimit = 60 * 90;  // a battle is over well within 90 s

// Loads the level, plays it frame by frame and keeps what the tests compare afterwards. The
// recorder is declared after the world, so it is listening before the level loads and unregisters
// before the world is destroyed.
struct Battle {
    hm_test::GameWorld gw;
    battle_test::BusRecorder bus;
    battle_test::Level level;
    // Kept apart from the arena's own list, which empties as platforms are removed, so the tests
    // can still look at fallen enemies after the end.
    std::vector<BattlePlatform*> enemies;  // as placed
    std::vector<int32_t> drawnFrom;        // the player's level when they were placed
    int fightingFrames = 0;
    int endedAtFrame = -1;
    float placedAt = -1;
    float startedAfter = -1;  // real seconds from the placing to the enemies' start

    explicit Battle(uint64_t seed) : gw(hm_test::ContentFolder(), seed) {
        EXPECT_TRUE(battle_test::LoadBattleLevel(*gw));
        level = battle_test::Find(*gw);
        gw.Frames(1);
        EventManager::startMovement.Raise();
    }
    // Copies the enemies on the frame they first appear and takes the real time from which
    // startedAfter is measured.
    void Placed() {
        for (const auto& e : level.arena->battlePlatforms) enemies.push_back(e.get());
        placedAt = gw->time().realtime;
    }
    // Steers the player at the nearest enemy still in the battle.
    void Steer() {
        rt::Joystick& stick = *JoystickManager::Instance->joystickControl;
        const BattlePlatform* nearest = nullptr;
        const glm::vec3 here = level.player->transform().position();
        // The arena's list is read again on each call, so removed enemies drop out of the choice;
        // empty references are skipped.
        for (const auto& e : level.arena->battlePlatforms) {
            if (e && (nearest == nullptr || glm::distance(e->transform().position(), here) <
                                                glm::distance(nearest->transform().position(), here)))
                nearest = e.get();
        }
        // Without the release the last drag would stay on the stick once there is nobody left to
        // chase.
        if (nearest == nullptr) {
            stick.PointerUp();
            return;
        }
        glm::vec3 d = nearest->transform().position() - here;
        // Height is dropped before normalizing, so a difference in height cannot shorten the push
        // along the ground.
        d.y = 0;
        // Too close for a direction: normalizing a near-zero vector would give garbage, so the
        // stick stays as it was.
        if (glm::length(d) < 1e-3f) return;
        d = glm::normalize(d);
        stick.PointerDown({0, 0});
        // World x and z become the stick's x and y at a fixed length of 100: an offset of (3, 0,
        // 4) normalizes to (0.6, 0, 0.8) and drags to (60, 80).
        stick.Drag(glm::vec2(d.x, d.z) * 100.0f);
    }
    // Plays until the end; `battleLevel` replaces the player's battle level
    // once the enemies have been drawn (before the squad boards).
    void Play(int32_t battleLevel, bool steer) {
        for (int f = 0; f < kFrameLimit && endedAtFrame < 0; ++f) {
            // Taken before the frame and compared after it to catch the moment of placing. The
            // second half keeps it true after the arena's list has emptied again, so Placed runs
            // at most once.
            const bool placedBefore = !level.arena->battlePlatforms.empty() || !enemies.empty();
            gw.Frames(1);
            if (!placedBefore && !level.arena->battlePlatforms.empty()) {
                Placed();
                // Recorded before the override below, because the enemies' levels were drawn from
                // this value and not from `battleLevel`.
                drawnFrom.push_back(level.player->levelValue);
                if (battleLevel > 0) level.player->levelValue = battleLevel;
            }
            // The first enemy's agent being switched on counts as the start. It is looked at once
            // per frame, so the result can be late by up to a frame.
            if (startedAfter < 0 && !enemies.empty() && enemies.front()->agent->enabled())
                startedAfter = gw->time().realtime - placedAt;
            // Counts enemies times frames: two enemies fighting during the same frame add 2.
            for (BattlePlatform* e : enemies)
                if (e->isFighting) ++fightingFrames;
            if (steer && level.player->gameObject().activeSelf() && level.player->isAlive) Steer();
            if (!bus.ended.empty()) endedAtFrame = f;
        }
    }
};

void ExpectPlacedAndStarted(Battle& b) {
    // A failed ASSERT leaves this helper but not the test that called it; here it protects the
    // indexing below.
    ASSERT_EQ(b.enemies.size(), 4u);
    ASSERT_EQ(b.drawnFrom, std::vector<int32_t>{30});
    EXPECT_EQ(b.enemies[0]->levelValue, 30);  // [30, 31)
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GE(b.enemies[i]->levelValue, 1);
        EXPECT_LE(b.enemies[i]->levelValue, 29);
    }
    ASSERT_FALSE(b.bus.counts.empty());
    // Five fighters, the player included, against a full number of four enemies; a won battle
    // therefore ends on (1, 4).
    EXPECT_EQ(b.bus.counts.front(), std::make_pair(5, 4));
    EXPECT_NEAR(b.startedAfter, 2.0f, 1.0f / 60.0f + 1e-3f);
    EXPECT_GT(b.fightingFrames, 0);
}

void ExpectRemovalsMarkedAndPaid(Battle& b) {
    ASSERT_EQ(b.bus.removed.size(), b.bus.removedByPlayer.size());
    // A platform removed twice would appear once in the set and make the sizes differ.
    std::set<BattlePlatform*> distinct(b.bus.removed.begin(), b.bus.removed.end());
    EXPECT_EQ(distinct.size(), b.bus.removed.size());
    int paid = 0;
    for (size_t i = 0; i < b.bus.removed.size(); ++i) {
        BattlePlatform* p = b.bus.removed[i];
        EXPECT_FALSE(p->isAlive);
        EXPECT_EQ(p->gameObject().tag(), "Untagged");
        EXPECT_EQ(p->deathMark->parent(), nullptr);  // detached where it fell
        if (b.bus.removedByPlayer[i]) {
            ++paid;
            EXPECT_NE(std::find(b.bus.money.begin(), b.bus.money.end(), std::make_pair(100, p)),
                      b.bus.money.end());
        }
    }
    // With the check in the loop, this means a payment for each platform the player hit last and
    // none for the others.
    EXPECT_EQ(static_cast<int>(b.bus.money.size()), paid);
}

TEST(BattleIntegration, AStrongPlayerWinsTheBattle) {
    Battle b(7);
    // Level 2000 takes effect after the draw, so the enemies are still those of a level 30 player.
    b.Play(2000, true);
    ExpectPlacedAndStarted(b);
    ASSERT_GE(b.endedAtFrame, 0) << "no end within " << kFrameLimit << " frames";
    EXPECT_EQ(b.bus.ended, std::vector<bool>{true});
    EXPECT_EQ(b.bus.removed.size(), 4u);
    EXPECT_EQ(b.bus.counts.back(), std::make_pair(1, 4));
    EXPECT_TRUE(b.level.arena->battlePlatforms.empty());
    EXPECT_EQ(b.gw->log().CountContaining("You Win"), 1u);
    EXPECT_NEAR(b.level.player->transform().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_GT(b.bus.kills, 0);

    // The end plays out and nothing ends twice.
    b.gw.Frames(Seconds(3.0f));
    ExpectRemovalsMarkedAndPaid(b);
    EXPECT_TRUE(b.level.arena->trophy->activeSelf());
    EXPECT_EQ(b.bus.ended.size(), 1u);
    for (BattlePlatform* e : b.enemies) EXPECT_FALSE(e->gameObject().activeSelf());
}

TEST(BattleIntegration, AWeakPlayerLosesTheBattle) {
    Battle b(7);
    b.Play(1, false);
    ExpectPlacedAndStarted(b);
    ASSERT_GE(b.endedAtFrame, 0) << "no end within " << kFrameLimit << " frames";
    EXPECT_EQ(b.bus.ended, std::vector<bool>{false});
    EXPECT_EQ(b.gw->log().CountContaining("You Lose"), 1u);
    EXPECT_FALSE(b.level.player->isAlive);
    // A copy, since the frames below may change the arena's list while the survivors are being
    // checked.
    const std::vector<rt::Ref<BattlePlatform>> left = b.level.arena->battlePlatforms;
    ASSERT_FALSE(left.empty());
    ExpectRemovalsMarkedAndPaid(b);

    // One second (real) later the survivors stand still with their labels hidden.
    b.gw.Frames(Seconds(1.1f));
    for (const auto& e : left) {
        EXPECT_FALSE(e->agent->enabled());
        EXPECT_FALSE(e->enabled());
        EXPECT_FALSE(e->Soldiers[0]->soldierUI->gameObject().activeSelf());
    }
    b.gw.Frames(Seconds(3.0f));
    EXPECT_EQ(b.bus.ended.size(), 1u);
    EXPECT_FALSE(b.level.arena->trophy->activeSelf());
}

TEST(BattleIntegration, AnEvenBattleEndsOnceWhoeverWins) {
    // Seeds 6 and 13 are lost, 12 is won with enemy bullets still flying at the player.
    for (uint64_t seed : {6u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        Battle b(seed);
        // A battle level of 0 skips the override, so the player fights at the 30 the enemies were
        // drawn from.
        b.Play(0, false);
        ExpectPlacedAndStarted(b);
        ASSERT_GE(b.endedAtFrame, 0) << "no end within " << kFrameLimit << " frames";
        ASSERT_EQ(b.bus.ended.size(), 1u);
        const bool won = b.bus.ended.front();
        // The outcome must agree with the field: no enemies left exactly when the battle was won.
        EXPECT_EQ(b.level.arena->battlePlatforms.empty(), won);
        b.gw.Frames(Seconds(3.0f));
        EXPECT_EQ(b.bus.ended.size(), 1u);
        ExpectRemovalsMarkedAndPaid(b);
    }
}

}  // namespace
