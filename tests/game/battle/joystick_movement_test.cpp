/*
 * Checks how a push on the on-screen stick becomes the player's facing and velocity. The stick
 * feeds JoystickManager, JoystickMovement reads it during a frame's update, and the physics steps
 * that follow move the platform's body. Steering wires these together, and Push plays the part of
 * the finger. Because of that order, tests wait one frame to see a turn and several to see a
 * velocity.
 */
#include "game/battle/joystick_movement.hpp"

#include <gtest/gtest.h>

#include "game/battle/joystick_manager.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

struct Steering {
    hm_test::GameWorld gw;
    battle_test::Answers answers;
    rt::Joystick* stick = nullptr;
    JoystickManager* manager = nullptr;
    BattlePlatform* platform = nullptr;
    JoystickMovement* movement = nullptr;

    Steering() {
        rt::GameObject& holder = gw->CreateObject("Joystick");
        stick = holder.AddComponent<rt::Joystick>();
        stick->radius = 100;
        manager = holder.AddComponent<JoystickManager>();
        manager->joystickControl = stick->RefAs<rt::Joystick>();
        platform = &battle_test::MakePlatform(*gw, "player_battle_platform", 20, {0, 0, 0}, true);
        platform->rb->drag = 0;  // the velocity read back is the one set
        // Given before the movement is enabled and the first frame runs, after which the movement
        // is expected to hold this platform as its own.
        answers.player = platform->RefAs<BattlePlatform>();
        movement = platform->playerJoystickMovement.get();
        movement->SetEnabled(true);
        gw.Frames(1);
    }
    // Drags by the direction times the radius of 100, so a unit vector is a full push: (0.6, -0.8)
    // drags to (60, -80) and reads back as 0.6 and -0.8.
    void Push(glm::vec2 direction) {
        stick->PointerDown({0, 0});
        stick->Drag(direction * 100.0f);
    }
};

TEST(JoystickMovement, FacesAndMovesAlongTheStickFlatOnTheFloor) {
    Steering s;
    EXPECT_EQ(s.movement->joystickManager.get(), s.manager);
    EXPECT_EQ(s.movement->PlayerBattlePlatform.get(), s.platform);

    // An upward speed is put in first so that the zero found below shows the movement overwrites y
    // and does not merely leave it alone.
    s.platform->rb->SetVelocity({0, 5, 0});
    s.Push({1, 0});
    s.gw.Frames(3);  // read in a frame's update, applied at the physics steps after it
    EXPECT_FLOAT_EQ(s.movement->inputx, 1.0f);
    EXPECT_FLOAT_EQ(s.movement->inputy, 0.0f);
    const glm::vec3 forward = s.platform->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    const glm::vec3 v = s.platform->rb->velocity();
    EXPECT_NEAR(v.x, s.movement->moveSpeed, 1e-4f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);

    // At rest: stopped at once, facing kept.
    s.stick->PointerUp();
    s.gw.Frames(3);
    EXPECT_EQ(s.platform->rb->velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(s.platform->transform().forward().x, 1.0f, 1e-5f);
}

TEST(JoystickMovement, AStraightPushDoesNotTurnWhileFightingAndNothingMovesWithoutCanMove) {
    Steering s;
    s.Push({1, 0});  // face sideways first, so that a turn to straight back would show
    s.gw.Frames(1);
    s.platform->isFighting = true;
    s.Push({0, -1});
    s.gw.Frames(1);
    EXPECT_NEAR(s.platform->transform().forward().x, 1.0f, 1e-5f)
        << "no turn to straight back while fighting";
    s.Push({-1, 0});
    s.gw.Frames(1);
    EXPECT_NEAR(s.platform->transform().forward().x, -1.0f, 1e-5f);  // sideways turns even then
    s.platform->isFighting = false;
    s.Push({0, -1});
    s.gw.Frames(1);
    EXPECT_NEAR(s.platform->transform().forward().z, -1.0f, 1e-5f) << "out of the fight it turns";

    // Turns the platform to the left while it may still move, which gives a known facing and a
    // known last reading to compare with.
    s.Push({-1, 0});
    s.gw.Frames(1);
    s.movement->canMove = false;
    s.Push({0, 1});
    // Set by hand to see whether the movement touches it. With drag at 0 nothing else slows it, so
    // an unchanged z means the velocity was left alone.
    s.platform->rb->SetVelocity({1, 0, 1});
    s.gw.Frames(3);
    EXPECT_FLOAT_EQ(s.movement->inputx, -1.0f);  // the last reading stays
    EXPECT_NEAR(s.platform->transform().forward().x, -1.0f, 1e-5f);
    EXPECT_NEAR(s.platform->rb->velocity().z, 1.0f, 1e-4f);
}

TEST(JoystickManager, TheFirstHolderStaysAndDisablingHidesTheJoystick) {
    Steering s;
    EXPECT_FLOAT_EQ(s.manager->HorizontalInput(), 0.0f);
    s.Push({0.6f, -0.8f});
    EXPECT_NEAR(s.manager->HorizontalInput(), 0.6f, 1e-5f);
    EXPECT_NEAR(s.manager->VerticalInput(), -0.8f, 1e-5f);

    rt::GameObject& other = s.gw->CreateObject("Second");
    // Held as a Ref, which reads as empty once the component is destroyed; a raw pointer could not
    // be tested for that.
    rt::Ref<JoystickManager> second = other.AddComponent<JoystickManager>()->RefAs<JoystickManager>();
    EXPECT_EQ(JoystickManager::Instance.get(), s.manager);
    s.gw.Frames(1);
    EXPECT_FALSE(second);  // it removed itself
    // Only the surplus component goes. The object it sat on stays active, along with whatever else
    // it carries.
    EXPECT_TRUE(other.activeSelf());

    s.manager->DisableJoystick();
    EXPECT_FALSE(s.stick->enabled());
    EXPECT_FALSE(s.stick->gameObject().activeSelf());
    // The stick was never released after the push above, so this zero comes from disabling it.
    EXPECT_FLOAT_EQ(s.manager->HorizontalInput(), 0.0f);
}

}  // namespace
