/*
 * Drives the movement controller with made-up touches and bus events and reads back the squad's
 * position, the hexagon's turn and the movement flags. A run can begin with a touch or with the
 * startMovement event, but only a moving touch shifts the squad sideways. An ended touch and
 * startEnding stop it and raise PlayerStoped, which the recorder counts, while MergeStart stops it
 * without that event. The fixture fills in the speeds and limits before it activates the root, and
 * each touch runs one frame, so distances can be worked out from the number of frames.
 */
#include "game/runner/player_movement_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;

// The length of a frame when Frames gets no second argument; the expected distances are built on
// it.
constexpr float kFrame = 1.0f / 60.0f;

struct MovementFixture {
    hm_test::GameWorld gw;
    BusRecorder bus;
    rt::GameObject* root = nullptr;
    rt::GameObject* hex = nullptr;
    PlayerMovementController* m = nullptr;

    MovementFixture() {
        root = &gw->CreateObject("Runner Root");
        root->SetActive(false);
        m = root->AddComponent<PlayerMovementController>();
        m->playerSpeed = 10.0f;
        m->bounds = 4.5f;
        m->clampDelta = 40.0f;
        m->inputSpeed = 2.0f;
        m->playerRotatingSpeed = 180.0f;
        hex = &gw->CreateObject("Hex", &root->transform());
        m->hexTransform = hex->transformRef();
        // Activated after the settings above, so that the controller notes 10 as its starting
        // speed; later tests expect that number back from GetMovementSpeed.
        root->SetActive(true);
        gw.Frames(1);  // before the first frame
    }

    // Sends one finger for one frame and runs that frame. The caller is responsible for a sensible
    // order of phases, such as Began before Moved.
    void Touch(rt::TouchPhase phase, float x, float y = 500.0f) {
        rt::Touch t;
        t.position = {x, y};
        t.phase = phase;
        gw->input().SetFrame(rt::FrameInput{{t}, {}});
        gw.Frames(1);
    }
    float x() const { return root->transform().localPosition().x; }
    float z() const { return root->transform().position().z; }
    float hexYaw() const { return hex->transform().localEulerAngles().y; }
};

TEST(PlayerMovementController, ATouchRunsTheSquadForwardUntilItEnds) {
    MovementFixture f;
    EXPECT_EQ(f.m->playerOriginalSpeed, 10.0f);
    f.gw.Frames(5);
    EXPECT_EQ(f.z(), 0.0f) << "stopped at the start";

    f.Touch(rt::TouchPhase::Began, 300.0f);
    EXPECT_TRUE(f.m->onceStart);
    EXPECT_TRUE(f.m->canMove && f.m->canMoveForward);
    EXPECT_NEAR(f.z(), 10.0f * kFrame, 1e-4f);
    // Together with the Began frame this makes 30 frames, so the squad has covered 10 x 0.5 s = 5
    // units. The frame in which the touch begins already counts.
    for (int i = 0; i < 29; ++i) f.Touch(rt::TouchPhase::Stationary, 300.0f);
    EXPECT_NEAR(f.z(), 10.0f * 30 * kFrame, 1e-3f);

    // A cancelled touch changes nothing: the run goes on.
    f.Touch(rt::TouchPhase::Canceled, 300.0f);
    EXPECT_TRUE(f.m->canMoveForward);

    f.Touch(rt::TouchPhase::Ended, 300.0f);
    const float stoppedAt = f.z();
    EXPECT_FALSE(f.m->canMove || f.m->canMoveForward);
    EXPECT_EQ(f.bus.stopped, 1);
    f.gw.Frames(10);
    EXPECT_EQ(f.z(), stoppedAt);

    // Ending a touch again raises the stop again, though already stopped.
    f.Touch(rt::TouchPhase::Ended, 300.0f);
    EXPECT_EQ(f.bus.stopped, 2);
}

TEST(PlayerMovementController, StartMovementRunsWithoutATouchButDoesNotSteer) {
    MovementFixture f;
    EventManager::startMovement.Raise();
    f.gw.Frames(60);
    EXPECT_NEAR(f.z(), 10.0f, 1e-3f);
    EXPECT_TRUE(f.m->canMove);
    EXPECT_EQ(f.x(), 0.0f);
}

TEST(PlayerMovementController, MoveEventsShiftByClampedTravelWithinBoundsAndSpinTheHex) {
    // inputSpeed 2 and the 0.02 s physics step: 0.04 units per pixel.
    struct Case {
        const char* what;
        float startX;      // local x before the move
        float fingerFrom;  // pixels
        float fingerTo;
        float expectedX;
        int spin;  // sign of the hex turn, 0 for none
    };
    // A drag of 200 px counts as 40, giving 40 x 0.04 = 1.6 units. From 4.0 a drag of 40 px would
    // reach 5.6 and is cut to 4.5. The hexagon turns against the drag and does so even when the
    // bound cuts the shift short.
    const Case cases[] = {
        {"drag right 10 px", 0.0f, 300.0f, 310.0f, 0.4f, -1},
        {"drag left 10 px", 0.0f, 300.0f, 290.0f, -0.4f, 1},
        {"drag past clampDelta counts 40 px", 0.0f, 300.0f, 500.0f, 1.6f, -1},
        {"drag left past clampDelta", 0.0f, 300.0f, 100.0f, -1.6f, 1},
        {"stops exactly at bounds", 4.0f, 300.0f, 340.0f, 4.5f, -1},
        {"stops exactly at -bounds", -4.0f, 300.0f, 260.0f, -4.5f, 1},
        {"no sideways travel", 1.0f, 300.0f, 300.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovementFixture f;
        f.root->transform().SetLocalPosition({c.startX, 0.0f, 0.0f});
        f.Touch(rt::TouchPhase::Began, c.fingerFrom, 500.0f);
        // Taken after the Began frame, so the difference covers the turn of the Moved frame alone.
        const float yawBefore = f.hexYaw();
        // The finger also moves 20 px in y, which must not affect x. The position is then stored
        // as the new start, so the next move is measured from here.
        f.Touch(rt::TouchPhase::Moved, c.fingerTo, 520.0f);
        EXPECT_NEAR(f.x(), c.expectedX, 1e-4f);
        EXPECT_EQ(f.m->startMousePosition, glm::vec3(c.fingerTo, 520.0f, 0.0f));
        // 180 degrees per second for one 60 fps frame: 3 degrees.
        float turned = f.hexYaw() - yawBefore;
        // Undoes a wrap of the angle: going from 0 to 357 gives 357, which becomes -3.
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_NEAR(turned, 3.0f * static_cast<float>(c.spin), 1e-2f);
    }
}

TEST(PlayerMovementController, ShiftsTheSameAtAnyFrameRate) {
    MovementFixture f;
    f.Touch(rt::TouchPhase::Began, 300.0f);
    rt::Touch t;
    t.position = {320.0f, 500.0f};
    t.phase = rt::TouchPhase::Moved;
    f.gw->input().SetFrame(rt::FrameInput{{t}, {}});
    // Sets the input by hand because Touch would run a frame of the usual length. 20 px x 0.04 is
    // 0.8 units; scaling by this frame's 0.05 s instead of the physics step would give 2.0.
    f.gw.Frames(1, 1.0f / 20.0f);
    EXPECT_NEAR(f.x(), 0.8f, 1e-4f);
}

TEST(PlayerMovementController, ANewHalfWidthTakesEffectAtTheNextMove) {
    MovementFixture f;
    f.root->transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    EventManager::SetBounds.Raise(2.0f);
    EXPECT_EQ(EventManager::GetBounds.Ask(), 2.0f);
    f.Touch(rt::TouchPhase::Began, 300.0f);
    EXPECT_EQ(f.x(), 4.0f) << "only pulled back by a move";
    // One pixel to the left gives 3.96, which is then cut to the new limit of 2.
    f.Touch(rt::TouchPhase::Moved, 299.0f);
    EXPECT_EQ(f.x(), 2.0f);
}

TEST(PlayerMovementController, SpeedChangesKeepAnsweringTheStartingSpeed) {
    MovementFixture f;
    EventManager::SetMovementSpeed.Raise(15.0f);
    EXPECT_EQ(f.m->playerSpeed, 15.0f);
    // The answer is the speed noted at the start, not the current one, so a caller can ask for it
    // to undo a temporary change.
    EXPECT_EQ(EventManager::GetMovementSpeed.Ask(), 10.0f);
    EventManager::startMovement.Raise();
    f.gw.Frames(60);
    EXPECT_NEAR(f.z(), 15.0f, 1e-3f);
}

TEST(PlayerMovementController, ADeadPlayerRecordsTouchesButNeverStartsAgain) {
    MovementFixture f;
    f.m->IsDead = true;
    // Neither way of starting works for a dead player: first the touch is tried, then the event.
    f.Touch(rt::TouchPhase::Began, 123.0f, 456.0f);
    EXPECT_EQ(f.m->startMousePosition, glm::vec3(123.0f, 456.0f, 0.0f));
    EventManager::startMovement.Raise();
    f.gw.Frames(10);
    EXPECT_FALSE(f.m->canMove || f.m->canMoveForward);
    EXPECT_EQ(f.z(), 0.0f);
}

TEST(PlayerMovementController, ObstacleCollisionJumpsBackThenRunsOnAndMergeStartStopsQuietly) {
    MovementFixture f;
    f.root->transform().SetPosition({1.0f, 0.0f, 20.0f});
    EventManager::startMovement.Raise();
    f.m->ObstacleCollision();
    // The forward run stops within the call itself, before a frame has passed, while canMove stays
    // set.
    EXPECT_FALSE(f.m->canMoveForward);
    EXPECT_TRUE(f.m->canMove);
    f.gw.Frames(22);  // a little over a third of the jump: in the air
    EXPECT_GT(f.root->transform().position().y, 0.5f);
    f.gw.Frames(25);  // 47 frames: the 0.75 s jump has landed
    EXPECT_TRUE(f.m->canMoveForward);
    const glm::vec3 landed = f.root->transform().position();
    EXPECT_NEAR(landed.x, 1.0f, 1e-4f);
    EXPECT_NEAR(landed.y, 0.5f, 1e-4f);
    // The jump goes from z 20 back to about 14. The wider tolerance leaves room for the forward
    // run, which has resumed by the time this is read.
    EXPECT_NEAR(landed.z, 14.0f, 0.2f);

    f.m->MergeStart();
    EXPECT_FALSE(f.m->canMove || f.m->canMoveForward);
    // Zero because neither the collision nor MergeStart raises PlayerStoped.
    EXPECT_EQ(f.bus.stopped, 0);
}

TEST(PlayerMovementController, LeavesTheBusWhenInactive) {
    MovementFixture f;
    f.root->SetActive(false);
    // The events are static and outlive the world, so a controller that stayed registered would
    // still be called in later tests. size() counts the listeners.
    EXPECT_EQ(EventManager::GetMovementSpeed.size(), 0u);
    EXPECT_EQ(EventManager::startMovement.size(), 0u);
    EXPECT_EQ(EventManager::startEnding.size(), 0u);
    EXPECT_EQ(EventManager::SetBounds.size(), 1u) << "the recorder only";
    f.root->SetActive(true);
    EXPECT_EQ(EventManager::GetBounds.size(), 1u);
    EventManager::startEnding.Raise();
    // A count of one also shows that coming back registered the controller once and not twice.
    EXPECT_EQ(f.bus.stopped, 1);
}

}  // namespace
