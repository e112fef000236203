// The finish line hands the squad over to its battle platform; the end of the
// game freezes the player's side. On the fixture level built from the
// shipped templates.
#include <gtest/gtest.h>

#include "game/battle/joystick_manager.hpp"
#include "game/battle/joystick_movement.hpp"
#include "game/runner/enemy_detector.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::Seconds;

// What the world looks like at the moment startEnding goes out.
struct AtStartEnding {
    // The starting values are ones the test rejects: it expects level 30 and two unanswered
    // requests, so a handler that never ran cannot pass for one that saw the right state.
    int32_t battleLevel = -1;
    bool speedAnswered = true;
    bool boundsAnswered = true;
    int raised = 0;
    PlayerPlatformsController* controller = nullptr;
    void Seen() {
        // Counted rather than flagged, so a second raise of the event would show.
        ++raised;
        battleLevel = controller->PlayerBattlePlatform->levelValue;
        // An empty request event means nobody is left to answer it. This is read inside the
        // handler because it matters what other listeners of startEnding find, not what is true
        // some frames later.
        speedAnswered = !EventManager::GetMovementSpeed.empty();
        boundsAnswered = !EventManager::GetBounds.empty();
    }
};

// Loads the fixture level and keeps the parts the tests ask about. The pointers refer to objects
// in `gw`, so they hold only as long as this struct does.
struct FinishRun {
    hm_test::GameWorld gw;
    battle_test::BusRecorder bus;
    battle_test::Level level;
    PlayerMovementController* movement = nullptr;
    Platform* runner = nullptr;

    FinishRun() {
        std::vector<rt::Problem> problems;
        // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a constructor. The
        // first problem's text is printed if loading fails.
        EXPECT_TRUE(battle_test::LoadBattleLevel(*gw, &problems))
            << (problems.empty() ? "" : problems.front().Text());
        level = battle_test::Find(*gw);
        movement = level.controller->PlayerMovementController.get();
        runner = level.controller->PlayerPlatform.get();
        gw.Frames(1);
    }
    // Runs to the finish line: the frames it took.
    int ToTheFinish(AtStartEnding& seen) {
        // Must come before the registration, because the handler reads the battle platform through
        // this pointer.
        seen.controller = level.controller;
        EventManager::startEnding.Register<&AtStartEnding::Seen>(&seen);
        EventManager::startMovement.Raise();
        int frames = 0;
        // Stops on the frame that raises the event, or gives up after 120 frames, which is 2 s.
        // Callers take a result of 120 as not having arrived.
        while (seen.raised == 0 && frames < 120) {
            gw.Frames(1);
            ++frames;
        }
        // The event is static and outlives `seen`, which belongs to the test, so leaving it
        // registered would let a later raise call into a dead object.
        EventManager::startEnding.Unregister<&AtStartEnding::Seen>(&seen);
        return frames;
    }
};

TEST(BattleHandOver, TheFinishLineStopsTheRunnerAndSwapsPlatformsTwoAndAHalfSecondsLater) {
    FinishRun r;
    PlayerPlatformsController& c = *r.level.controller;
    // Starts a fever before the run, so the screen effect is on when the line is crossed and its
    // switching off can be seen.
    EventManager::FeverUsed.Raise(4);
    ASSERT_TRUE(c.FeverVolume->activeSelf());
    AtStartEnding seen;
    ASSERT_LT(r.ToTheFinish(seen), 120);

    EXPECT_EQ(seen.raised, 1);
    EXPECT_EQ(seen.battleLevel, 30);
    // The runner must have stopped answering for speed and bounds by the time startEnding goes
    // out, not merely by the end of the frame.
    EXPECT_FALSE(seen.speedAnswered);
    EXPECT_FALSE(seen.boundsAnswered);
    EXPECT_FALSE(c.FeverVolume->activeSelf());  // during fever, off at once
    EXPECT_EQ(c.BattleCamera->priority, 2);
    EXPECT_FALSE(c.EnemyDetector->gameObject().activeSelf());
    EXPECT_FALSE(r.movement->enabled());
    EXPECT_TRUE(r.runner->IsInvincible);  // the fever itself goes on
    EventManager::FeverUsed.Raise(4);
    EXPECT_FALSE(c.FeverVolume->activeSelf());  // later fevers have no screen effect

    BattlePlatform& battle = *c.PlayerBattlePlatform;
    rt::Collider& own = *c.GetComponent<rt::Collider>();
    EXPECT_TRUE(own.isTrigger());
    // 2.45 s is just short of the swap at 2.5 s, and the 0.1 s added below goes just past it, so
    // the delay is held from both sides.
    r.gw.Frames(Seconds(2.45f));
    EXPECT_FALSE(battle.gameObject().activeSelf());
    EXPECT_TRUE(r.runner->gameObject().activeSelf());
    r.gw.Frames(Seconds(0.1f));
    EXPECT_FALSE(r.runner->gameObject().activeSelf());
    EXPECT_TRUE(battle.gameObject().activeSelf());
    EXPECT_TRUE(battle.isPlayer);
    EXPECT_TRUE(c.JoystickMovementController->enabled());
    EXPECT_FALSE(own.isTrigger());
    // The controller's collider has just turned solid, so this pair has to be ignored or it would
    // collide with the battle platform it hands over to.
    EXPECT_TRUE(rt::Physics::GetIgnoreCollision(own, *battle.GetComponent<rt::Collider>()));
    // Set up at its level, its soldier prepared with that level.
    EXPECT_EQ(battle.levelValue, 30);
    EXPECT_EQ(battle.Soldiers[0]->MaxHealth, 30);
    EXPECT_EQ(battle.Soldiers[0]->endingPlatform.get(), &battle);
    EXPECT_TRUE(battle.Soldiers[0]->soldierUI->gameObject().activeSelf());
    EXPECT_EQ(battle.gameObject().tag(), "BattlePlatform");
}

// A loss shuts down both sets of controls, the runner's and the arena's, although the runner was
// already swapped out.
TEST(BattleHandOver, ALossInTheArenaStopsSteeringAndHidesTheJoystick) {
    FinishRun r;
    AtStartEnding seen;
    r.ToTheFinish(seen);
    // 2.6 s puts the test past the swap at 2.5 s, with the battle platform active.
    r.gw.Frames(Seconds(2.6f));
    PlayerPlatformsController& c = *r.level.controller;
    BattlePlatform& battle = *c.PlayerBattlePlatform;
    // Gives the platform some speed, so the zero found below is the work of the handler.
    battle.rb->SetVelocity({3, 0, 0});
    EventManager::GameEnded.Raise(false);

    // The controller takes itself off the event on the first end it hears, so a later one cannot
    // reach it.
    EXPECT_FALSE(EventManager::GameEnded.Contains<&PlayerPlatformsController::DisablePlayer>(&c));
    EXPECT_FALSE(battle.isAlive);
    EXPECT_EQ(battle.rb->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(battle.Soldiers[0]->soldierUI->gameObject().activeSelf());
    EXPECT_EQ(battle.gameObject().tag(), "Untagged");
    EXPECT_EQ(r.runner->gameObject().tag(), "Untagged");
    EXPECT_FALSE(r.movement->canMove);
    EXPECT_FALSE(r.movement->canMoveForward);
    EXPECT_TRUE(r.movement->IsDead);
    EXPECT_FALSE(c.JoystickMovementController->canMove);
    EXPECT_FALSE(JoystickManager::Instance->joystickControl->gameObject().activeSelf());
}

// The counterpart of the loss: the platform is frozen in the same way, but steering, joystick and
// the runner's state are left alone.
TEST(BattleHandOver, AWinKeepsTheSteeringAndFreezesOnlyThePlatform) {
    FinishRun r;
    AtStartEnding seen;
    r.ToTheFinish(seen);
    r.gw.Frames(Seconds(2.6f));
    PlayerPlatformsController& c = *r.level.controller;
    BattlePlatform& battle = *c.PlayerBattlePlatform;
    EventManager::GameEnded.Raise(true);
    // False after a win as well, so on the player's platform it means out of the battle, not
    // necessarily beaten.
    EXPECT_FALSE(battle.isAlive);
    EXPECT_FALSE(battle.Soldiers[0]->soldierUI->gameObject().activeSelf());
    EXPECT_FALSE(battle.Soldiers[0]->soldierCollider->enabled());  // no late bullet ends it again
    EXPECT_TRUE(c.JoystickMovementController->enabled());
    EXPECT_TRUE(c.JoystickMovementController->canMove);
    EXPECT_FALSE(r.movement->IsDead);
    EXPECT_TRUE(JoystickManager::Instance->joystickControl->gameObject().activeSelf());
    // Only the first end reaches the controller.
    r.movement->canMove = true;
    // A loss is raised after the win as a probe. Handled, it would set `canMove` to false, as the
    // loss test shows; the true set just before has to survive.
    EventManager::GameEnded.Raise(false);
    EXPECT_TRUE(r.movement->canMove);
}

}  // namespace
