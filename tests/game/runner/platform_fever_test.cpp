/*
 * Covers what happens to the player's platform at obstacles and during fever: the value lost, the
 * changes of speed, the invincible look and the Move flag. A hit and a fever each set the squad's
 * speed and set it back later on a timer of their own, so several tests let these overlap and pin
 * the exact list of speeds announced. The fixture activates the squad, runs one frame and only
 * then starts recording. Frame counts sit just before or just after a deadline at 60 frames a
 * second.
 */
#include <gtest/gtest.h>

#include "game/flow/database.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/renderer.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;
using runner_test::HexColor;
using runner_test::MakeObstacle;
using runner_test::MakePlatform;
using runner_test::MakeSquad;

struct FeverFixture {
    hm_test::GameWorld gw;
    runner_test::Squad squad;
    rt::GameObject* obstacle = nullptr;
    rt::GameObject* speedVfx = nullptr;
    std::unique_ptr<BusRecorder> bus;

    explicit FeverFixture(int32_t level) {
        // The base speed of 10 is what the tests reckon from: 7.5 after a hit and 15 during fever.
        squad = MakeSquad(*gw, level, 10.0f);
        speedVfx = &gw->CreateObject("SpeedVFX", &squad.player->transform());
        speedVfx->SetActive(false);
        // Handed over before the squad is activated, and hidden first, so that a visible effect
        // can only come from a fever.
        squad.player->SpeedVFX = speedVfx->ref();
        obstacle = &MakeObstacle(*gw, {0, 0, 50});
        squad.Activate();
        gw.Frames(1);
        bus = std::make_unique<BusRecorder>();
    }
    // Calls the handler directly, so the obstacle's place at z 50 does not matter and a hit can be
    // made at any frame.
    void HitObstacle() { squad.player->OnTriggerEnter(*obstacle->GetComponent<rt::BoxCollider>()); }
    float speed() const { return squad.movement->playerSpeed; }
    const std::string& hexMaterial() { return squad.player->HexModels[0]->materialName(); }
    const std::string& obstacleMaterial() {
        return obstacle->transform().GetChild(0).gameObject().GetComponent<rt::Renderer>()->materialName();
    }
};

TEST(PlatformFever, AnObstacleCostsTenWithinOneAndNineThousandNineHundredNinetyNine) {
    struct Case {
        int32_t before;
        int32_t after;
    };
    // Ten is taken off and the result is held between 1 and 9999: 8 - 10 = -2 becomes 1, and 19990
    // becomes 9999. An obstacle can therefore not end the run, whereas losing to a platform can
    // bring the value to 0.
    for (const Case& c : {Case{25, 15}, Case{8, 1}, Case{1, 1}, Case{11, 1}, Case{20000, 9999}}) {
        SCOPED_TRACE(std::to_string(c.before));
        FeverFixture f(c.before);
        f.HitObstacle();
        EXPECT_EQ(f.squad.player->levelValue, c.after);
        EXPECT_EQ(f.squad.player->platformUI->levelText->text, std::to_string(c.after));
        EXPECT_EQ(f.bus->collect, std::vector<int32_t>{c.after});
        EXPECT_TRUE(f.bus->gameEnded.empty());
        f.gw.Frames(1);
        EXPECT_TRUE(f.squad.player->platformAnimator->IsInState(1, "Jump"));
        // The obstacle stays; touching it again is a new hit.
        EXPECT_TRUE(f.obstacle->activeSelf());
    }
}

TEST(PlatformFever, AnObstacleSlowsTheSquadToThreeQuartersForOneSecond) {
    FeverFixture f(30);
    f.HitObstacle();
    f.gw.Frames(1);
    EXPECT_FLOAT_EQ(f.speed(), 7.5f);
    // 59 frames in all, just short of the second; the three that follow pass it.
    f.gw.Frames(58);
    EXPECT_FLOAT_EQ(f.speed(), 7.5f);
    f.gw.Frames(3);
    EXPECT_FLOAT_EQ(f.speed(), 10.0f);
    EXPECT_EQ(f.bus->speeds, (std::vector<float>{7.5f, 10.0f}));
}

TEST(PlatformFever, FeverMakesTheSquadInvincibleAndFasterForFourRealSeconds) {
    FeverFixture f(12);
    // Half speed tells the two clocks apart: four seconds of game time would take 480 frames,
    // while four real seconds take 240.
    f.gw->mutableTime().timeScale = 0.5f;  // the fever runs on real time
    EventManager::FeverUsed.Raise(4);
    Platform& p = *f.squad.player;
    EXPECT_TRUE(p.IsInvincible);
    EXPECT_FLOAT_EQ(f.speed(), 15.0f);
    EXPECT_TRUE(f.speedVfx->activeSelf());
    EXPECT_EQ(f.hexMaterial(), "HexInvincible");
    EXPECT_EQ(f.obstacleMaterial(), "ObstacleDead");
    EXPECT_EQ(f.bus->collect, std::vector<int32_t>{Platform::kInvincibleAnnouncement});
    EXPECT_EQ(f.gw->platform().haptics().Recorded().back(), rt::HapticKind::SoftImpact);

    f.HitObstacle();
    EXPECT_EQ(p.levelValue, 12) << "obstacles change nothing during fever";

    f.gw.Frames(238);  // 3.97 s
    EXPECT_TRUE(p.IsInvincible);
    EXPECT_EQ(f.obstacleMaterial(), "ObstacleDead");
    // Now 241 frames, just past four seconds.
    f.gw.Frames(3);
    EXPECT_FALSE(p.IsInvincible);
    EXPECT_FLOAT_EQ(f.speed(), 10.0f);
    EXPECT_FALSE(f.speedVfx->activeSelf());
    EXPECT_EQ(f.hexMaterial(), "HexNormal");
    // A value of 12 takes colour 1; the test with 35 below expects colour 2.
    EXPECT_EQ(HexColor(p), Database::Instance(*f.gw).GetColorData().HexColors[1]);
    EXPECT_EQ(f.obstacleMaterial(), "ObstacleNormal");
    // The end announces the true value again, so listeners that were given the constant return to
    // 12.
    EXPECT_EQ(f.bus->collect, (std::vector<int32_t>{Platform::kInvincibleAnnouncement, 12}));
    EXPECT_EQ(f.bus->speeds, (std::vector<float>{15.0f, 10.0f}));
}

TEST(PlatformFever, AnObstacleJustBeforeFeverCutsTheFeverSpeedShort) {
    FeverFixture f(30);
    f.HitObstacle();
    f.gw.Frames(30);
    EventManager::FeverUsed.Raise(4);
    // Reckoned from the base speed: 10 * 1.5 = 15, not 7.5 * 1.5.
    EXPECT_FLOAT_EQ(f.speed(), 15.0f);
    f.gw.Frames(32);  // the slow-down's restoring step, 1 s after the hit
    // The restoring step sets the base speed without regard to the fever, so the speed drops to 10
    // while the invincibility goes on.
    EXPECT_FLOAT_EQ(f.speed(), 10.0f);
    EXPECT_TRUE(f.squad.player->IsInvincible);
    f.gw.Frames(240);
    // The second 10 is the fever's own end, which sets the speed again although it is already
    // there.
    EXPECT_EQ(f.bus->speeds, (std::vector<float>{7.5f, 15.0f, 10.0f, 10.0f}));
}

TEST(PlatformFever, ASecondFeverRestartsInvincibilityAndEndsItOnce) {
    FeverFixture f(12);
    EventManager::FeverUsed.Raise(4);
    f.gw.Frames(120);
    EventManager::FeverUsed.Raise(4);
    f.gw.Frames(150);  // 4.5 s after the first: the first sequence would have ended
    EXPECT_TRUE(f.squad.player->IsInvincible);
    // 242 frames after the second fever, so its four seconds are over. The single 10 in the speeds
    // below shows that the first fever's ending was dropped.
    f.gw.Frames(92);
    EXPECT_FALSE(f.squad.player->IsInvincible);
    EXPECT_EQ(f.bus->speeds, (std::vector<float>{15.0f, 15.0f, 10.0f}));
    EXPECT_EQ(f.bus->collect, (std::vector<int32_t>{Platform::kInvincibleAnnouncement,
                                                    Platform::kInvincibleAnnouncement, 12}));
}

TEST(PlatformFever, APlatformAbsorbedDuringFeverColoursTheHexOnlyAtTheEnd) {
    FeverFixture f(5);
    Platform& other = MakePlatform(*f.gw, "Other", 30, {0, 0, 3});
    other.gameObject().SetActive(true);
    f.gw.Frames(1);
    EventManager::FeverUsed.Raise(4);
    // Taken after the fever begins, so it is the colour that absorbing a platform must leave
    // alone.
    const rt::Color during = HexColor(*f.squad.player);
    f.squad.player->OnTriggerEnter(*other.GetComponent<rt::BoxCollider>());
    // Enough for the merge to finish, which is when a colour change outside fever could have
    // shown.
    f.gw.Frames(40);
    EXPECT_EQ(f.squad.player->levelValue, 35);
    EXPECT_EQ(HexColor(*f.squad.player), during);
    EXPECT_EQ(f.hexMaterial(), "HexInvincible");
    // 250 frames after the fever began, past its end at 240.
    f.gw.Frames(210);
    EXPECT_EQ(HexColor(*f.squad.player), Database::Instance(*f.gw).GetColorData().HexColors[2]);
    EXPECT_EQ(f.bus->collect.back(), 35);
}

TEST(PlatformFever, TheMoveFlagFollowsTheRunAfterAShortDelay) {
    {
        FeverFixture f(3);
        EventManager::startMovement.Raise();
        f.gw.Frames(14);  // 0.2 s and the frame that reads it
        EXPECT_TRUE(f.squad.player->platformAnimator->GetBool("Move"));
        EventManager::PlayerStoped.Raise();
        // No frame is stepped in between: stopping clears the flag at once, and only setting it is
        // delayed.
        EXPECT_FALSE(f.squad.player->platformAnimator->GetBool("Move"));
    }
    // Stops after 0, 3, 6 and 9 frames, all inside the 12-frame delay. The 30 frames afterwards
    // give the pending start time to run out, and it must not set the flag.
    for (int frames = 0; frames < 12; frames += 3) {
        SCOPED_TRACE(frames);
        FeverFixture f(3);
        EventManager::startMovement.Raise();
        f.gw.Frames(frames);
        EventManager::PlayerStoped.Raise();
        f.gw.Frames(30);
        EXPECT_FALSE(f.squad.player->platformAnimator->GetBool("Move"));
    }
}

TEST(Obstacle, EachFeverGivesADeadLookAndTheFirstTimerToEndRestoresIt) {
    FeverFixture f(3);
    EventManager::FeverUsed.Raise(4);
    f.gw.Frames(120);
    EventManager::FeverUsed.Raise(4);
    // 242 frames after the first fever but only 122 after the second. The first timer restores the
    // normal look even though the second fever is still on.
    f.gw.Frames(122);
    EXPECT_EQ(f.obstacleMaterial(), "ObstacleNormal");
    // An inactive obstacle is not told.
    f.obstacle->SetActive(false);
    EventManager::FeverUsed.Raise(4);
    // Coming back does not make up for the missed event, so the look stays normal.
    f.obstacle->SetActive(true);
    EXPECT_EQ(f.obstacleMaterial(), "ObstacleNormal");
}

}  // namespace
