// Two battle platforms that touch: one exchange of fire, a push apart, and
// both free again 0.4 s later. On the real physics.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/battle_platform.hpp"
#include "game/battle/joystick_movement.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/platform/platform_services.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::MakePlatform;

// A world with its pools made and no platforms yet; each test places its own.
struct Ring {
    hm_test::GameWorld gw;
    Ring() { battle_test::MakePools(*gw); }

    BattlePlatform& Enemy(int32_t level, glm::vec3 at) {
        BattlePlatform& p = MakePlatform(*gw, "enemy_battle_platform", level, at);
        p.agent->SetEnabled(true);  // as after the battle start
        return p;
    }
    // Frames until `done` holds, at most `limit`; the frames it took.
    template <class F>
    int Until(F done, int limit = 120) {
        // The condition is tested before each step, so 0 means it held already. If it never holds,
        // the result equals `limit`, which is why callers assert that the result is less than the
        // limit they passed.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            gw.Frames(1);
        }
        return limit;
    }
};

// Sends both platforms at each other with equal and opposite velocities, so they close at twice
// `speed`. With a at the origin and b at x = 3.2, a gets {3, 0, 0} and b gets {-3, 0, 0}. The two
// must not share a position, or there is no direction to normalize.
void Approach(BattlePlatform& a, BattlePlatform& b, float speed = 3.0f) {
    const glm::vec3 d = glm::normalize(b.transform().position() - a.transform().position());
    a.rb->SetVelocity(d * speed);
    b.rb->SetVelocity(-d * speed);
}

TEST(BattleCollision, OneContactOneExchangeBothFireArePushedApartAndAreFreedAfterPointFour) {
    Ring r;
    // The levels are far apart, 3 against 30, so if contact in the arena absorbed the weaker side,
    // the level checks at the end would show it.
    BattlePlatform& a = r.Enemy(3, {0, 0, 0});
    BattlePlatform& b = r.Enemy(30, {3.2f, 0, 0});
    Approach(a, b);
    ASSERT_LT(r.Until([&] { return a.isFighting; }), 120);
    EXPECT_TRUE(b.isFighting);
    EXPECT_FALSE(a.agent->enabled());
    EXPECT_FALSE(b.agent->enabled());
    // Gap and positions are taken on the frame where the exchange is first seen, as the baseline
    // for how far the push carries each side.
    const float startGap = glm::distance(a.transform().position(), b.transform().position());
    const glm::vec3 a0 = a.transform().position();
    const glm::vec3 b0 = b.transform().position();

    r.gw.Frames(1);  // the exchange's first callbacks have run
    EXPECT_TRUE(a.Soldiers[0]->isAttacking());
    EXPECT_TRUE(b.Soldiers[0]->isAttacking());
    EXPECT_EQ(a.Soldiers[0]->m_Target.get(), b.Soldiers[0].get());
    EXPECT_EQ(b.Soldiers[0]->m_Target.get(), a.Soldiers[0].get());
    // With the frame above this makes 9 frames since contact, enough for the scale pulse to show;
    // the same 9 are added back when the exchange is timed.
    r.gw.Frames(8);
    // Only the initiator pulses.
    EXPECT_GT(a.transform().localScale().x, 1.01f);
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.0f);

    const int took = r.Until([&] { return !a.isFighting; });
    // At 60 frames a second, 0.4 s is 24 frames, so about 15 should remain after the first 9. The
    // tolerance is two frames either way.
    EXPECT_NEAR((took + 9) / 60.0f, BattlePlatform::kExchangeSeconds, 2.0f / 60.0f);
    EXPECT_FALSE(b.isFighting);
    EXPECT_TRUE(a.agent->enabled());
    EXPECT_TRUE(b.agent->enabled());
    EXPECT_FALSE(a.TargetPlatform);
    // Both bodies are stopped dead when the exchange ends, so the push does not carry on once the
    // agents steer again.
    EXPECT_EQ(a.rb->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(b.rb->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(a.Soldiers[0]->m_Target);
    EXPECT_FALSE(b.Soldiers[0]->m_Target);

    // Equal masses, equal and opposite pushes: each moved back about as far, well clear.
    const float movedA = glm::distance(a.transform().position(), a0);
    const float movedB = glm::distance(b.transform().position(), b0);
    EXPECT_GT(movedA, 0.8f);
    // The allowance is a fifth of the longer distance: 1.0 and 0.85 pass, 1.0 and 0.75 do not.
    EXPECT_NEAR(movedA, movedB, 0.2f * std::max(movedA, movedB));
    EXPECT_GT(glm::distance(a.transform().position(), b.transform().position()), startGap + 1.5f);
    // Nothing absorbed, nobody thrown out of the battle by the contact.
    EXPECT_EQ(a.levelValue, 3);
    EXPECT_EQ(b.levelValue, 30);
    EXPECT_TRUE(a.gameObject().activeSelf());
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(a.transform().localScale().x, 1.0f);
}

// The player has steering where an enemy has a navigation agent. Each must be switched off for the
// exchange, or it would go on driving the body against the push, and the player's must come back
// on afterwards.
TEST(BattleCollision, ThePlayersSteeringIsOffForTheExchangeWithOneHeavyPulse) {
    Ring r;
    BattlePlatform& player = MakePlatform(*r.gw, "player_battle_platform", 40, {0, 0, 0}, true);
    JoystickMovement& steering = *player.playerJoystickMovement;
    steering.SetEnabled(true);
    BattlePlatform& enemy = r.Enemy(5, {3.2f, 0, 0});
    // The enemy alone moves, so the contact does not depend on any input from the player.
    enemy.rb->SetVelocity({-4, 0, 0});
    ASSERT_LT(r.Until([&] { return player.isFighting; }), 120);
    EXPECT_FALSE(steering.enabled());
    EXPECT_FALSE(enemy.agent->enabled());
    const auto& pulses = r.gw->platform().haptics().Recorded();
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), rt::HapticKind::HeavyImpact), 1);

    r.Until([&] { return !player.isFighting; });
    EXPECT_TRUE(steering.enabled());
    EXPECT_EQ(player.rb->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), rt::HapticKind::HeavyImpact), 1);
}

// B is in two overlapping exchanges, first with A and then with C. Each one runs on its own timer
// and, when it ends, frees both of its platforms without regard to the other exchange.
TEST(BattleCollision, ASecondExchangeOnTheSamePlatformEndsOnItsOwnTimer) {
    Ring r;
    BattlePlatform& a = r.Enemy(30, {-3.2f, 0, 0});
    BattlePlatform& b = r.Enemy(30, {0, 0, 0});
    // C waits 12 units away, out of reach of the first exchange, until the test moves it in.
    BattlePlatform& c = r.Enemy(30, {0, 0, 12});
    Approach(a, b);
    ASSERT_LT(r.Until([&] { return b.isFighting; }), 120);
    EXPECT_TRUE(a.isFighting);
    EXPECT_FALSE(c.isFighting);

    // C runs into B while B is still inside its exchange with A.
    r.gw.Frames(6);
    // Placed relative to where B is now, since the push from A has already moved it.
    c.transform().SetPosition(b.transform().position() + glm::vec3(0, 0, 3.2f));
    c.rb->SetVelocity({0, 0, -6});
    // 6 frames have passed and 18 more make 24, the 0.4 s of the first exchange, so C has to make
    // contact while A and B are still in theirs.
    ASSERT_LT(r.Until([&] { return c.isFighting; }, 18), 18);

    // A-B ends first and frees B, although C-B still runs.
    r.Until([&] { return !a.isFighting; });
    // `isFighting` is one flag for the platform, not one for each opponent, so the end of A-B
    // clears it on B while C still has its own set.
    EXPECT_FALSE(b.isFighting);
    EXPECT_TRUE(b.agent->enabled());
    EXPECT_FALSE(b.Soldiers[0]->m_Target);
    EXPECT_TRUE(c.isFighting);
    EXPECT_FALSE(c.agent->enabled());
    r.Until([&] { return !c.isFighting; });
    EXPECT_TRUE(c.agent->enabled());
}

// Contact alone does not start an exchange; the other object has to carry the battle platform's
// tag. One neighbour has lost that tag and the other is plain scenery that never had it.
TEST(BattleCollision, NothingStartsAgainstARemovedPlatformOrScenery) {
    Ring r;
    BattlePlatform& a = r.Enemy(30, {0, 0, 0});
    BattlePlatform& removed = r.Enemy(30, {3.2f, 0, 0});
    // Changes the tag and nothing else: the object stays active and can still be run into.
    removed.gameObject().SetTag("Untagged");
    rt::GameObject& wall = r.gw->CreateObject("Wall");
    // The wall stands on the opposite side of `a` from the removed platform, so the test drives
    // `a` first one way and then the other.
    wall.transform().SetPosition({-2.2f, 1, 0});
    wall.AddComponent<rt::BoxCollider>()->SetSize({1, 2, 6});
    Approach(a, removed);
    r.gw.Frames(30);
    a.rb->SetVelocity({-3, 0, 0});
    r.gw.Frames(30);
    EXPECT_FALSE(a.isFighting);
    EXPECT_FALSE(removed.isFighting);
    EXPECT_FALSE(a.Soldiers[0]->isAttacking());
}

}  // namespace
