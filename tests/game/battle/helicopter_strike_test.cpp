/*
 * Checks the helicopter's one-off strike: when Space releases it, whom it picks, how it aims and
 * how its shots are spaced. Airfield sets up the pools and a parked helicopter, and Rivals answers
 * the query for enemies as an arena would. Tests either go the whole way from the key through the
 * fly-in to the shots, or fill targetPlatforms and call Attack directly to look at the firing
 * alone. Bullets are counted through the pool they are drawn from.
 */
#include "game/battle/helicopter_strike.hpp"

#include <gtest/gtest.h>

#include "game/battle/strike_targeting.hpp"
#include "game/battle/uk_platform.hpp"
#include "game/services/pooler.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/input/input.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::MakePlatform;

// Stands in for the arena, which answers with its rivals still in the battle.
struct Rivals {
    std::vector<rt::Ref<BattlePlatform>> live;
    // Hands out the address of the live list, so changes a test makes between two key presses are
    // seen at the next query without registering again.
    std::vector<rt::Ref<BattlePlatform>>* Answer() { return &live; }
    Rivals() { EventManager::GetEnemyBattlePlatforms.Register<&Rivals::Answer>(this); }
    // The registration holds this object's address, so it has to be withdrawn before the object
    // goes.
    ~Rivals() { EventManager::GetEnemyBattlePlatforms.Unregister<&Rivals::Answer>(this); }
    // A copy would not be registered itself, yet its destructor would still try to unregister it.
    Rivals(const Rivals&) = delete;
    Rivals& operator=(const Rivals&) = delete;
};

struct Airfield {
    hm_test::GameWorld gw;
    Pooler* pools = nullptr;
    HelicopterSpecialAttack* attack = nullptr;
    UKPlatform* model = nullptr;

    Airfield() {
        // The pools are made before the helicopter that fires from them.
        pools = &battle_test::MakePools(*gw);
        rt::GameObject& heli = battle_test::Spawn(*gw, "helicopter", {0, 10, -20});
        attack = heli.GetComponent<HelicopterSpecialAttack>();
        model = heli.GetComponent<UKPlatform>();
        gw.Frames(1);
    }
    // Queues the key for a single frame and runs that frame, so each call is one fresh press and
    // not a key held down.
    void PressSpace() {
        rt::FrameInput input;
        input.keysDown.push_back(rt::Key::Space);
        gw->input().SetFrame(std::move(input));
        gw.Frames(1);
    }
    // Fills the target list directly, without any arena. Platforms stand 4 apart from x = -6, so
    // four of them are at -6, -2, 2 and 6. Those marked false are still put in the list, which
    // leaves it to the attack to skip them.
    void Targets(std::initializer_list<bool> alive) {
        float x = -6;
        for (bool a : alive) {
            BattlePlatform& p = MakePlatform(*gw, "enemy_battle_platform", 200, {x, 0, 0});
            p.isAlive = a;
            attack->targetPlatforms.push_back(p.RefAs<BattlePlatform>());
            x += 4;
        }
    }
    // Counts bullets currently out of the pool, not bullets fired in total: one that goes back to
    // the pool lowers it.
    int Shots() { return pools->GetActivePooledObjects("SpecialAttackBullets"); }
    // Game times at which shots left, until the firing sequence ends.
    std::vector<float> Fire(float& endedAt) {
        std::vector<float> times;
        const float start = gw->time().time;
        // Taken before Attack, so a shot leaving within that very call is recorded at time 0.
        int seen = Shots();
        attack->Attack();
        for (int f = 0; f < 300; ++f) {
            // Adds one time for each new bullet, so two leaving in the same frame would give two
            // entries. It runs before the check for the end, so a shot in the final frame is not
            // lost.
            for (; seen < Shots(); ++seen) times.push_back(gw->time().time - start);
            if (gw->routines().RunningCount(*attack) == 0) {
                endedAt = gw->time().time - start;
                return times;
            }
            gw.Frames(1);
        }
        // The sequence was still running after 300 frames. A negative time fails the callers'
        // lower bound, even where the expected end is 0.
        endedAt = -1;
        return times;
    }
};

TEST(HelicopterSpecialAttack, SpaceReleasesItOnceAndStartsTheRotors) {
    Airfield a;
    Rivals rivals;
    rivals.live.push_back(
        MakePlatform(*a.gw, "enemy_battle_platform", 200, {0, 0, 0}).RefAs<BattlePlatform>());
    rt::Animator& animator = *a.attack->helicopterAnimator;
    EXPECT_FALSE(a.model->FuselageAnimator->enabled());
    const glm::quat rotor = a.model->MainRotor->localRotation();
    a.gw.Frames(5);
    EXPECT_EQ(a.model->MainRotor->localRotation(), rotor);  // still until Space

    a.PressSpace();
    EXPECT_TRUE(a.attack->Used);
    EXPECT_TRUE(animator.IsInState(0, "FlyIn"));
    EXPECT_TRUE(a.model->FuselageAvialable);
    EXPECT_TRUE(a.model->FuselageAnimator->enabled());
    // A second press must neither restart the flight nor leave a trigger waiting that would start
    // it again later.
    a.PressSpace();
    EXPECT_FALSE(animator.IsTriggerSet("Activate"));
    EXPECT_TRUE(animator.IsInState(0, "FlyIn"));
    // Main rotor about its own y, rear rotor about its own x.
    const glm::vec3 up = a.model->MainRotor->localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    EXPECT_NE(a.model->MainRotor->localRotation(), rotor);
    EXPECT_NE(a.model->RearRotor->localRotation(), glm::quat(1, 0, 0, 0));
    const glm::vec3 side = a.model->RearRotor->localRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(side.x, 1.0f, 1e-4f);
}

// The helicopter waits by the arena from the level's start: Space in the run
// must not spend the strike on nobody.
TEST(HelicopterSpecialAttack, SpaceSpendsNothingUntilRivalsStandInTheArena) {
    Airfield a;
    rt::Animator& animator = *a.attack->helicopterAnimator;
    a.PressSpace();  // no arena answers yet
    EXPECT_FALSE(a.attack->Used);
    Rivals rivals;
    a.PressSpace();  // an arena with no rivals placed
    rivals.live.push_back(
        MakePlatform(*a.gw, "enemy_battle_platform", 200, {0, 0, 0}).RefAs<BattlePlatform>());
    rivals.live[0]->isAlive = false;
    a.PressSpace();  // nobody left standing
    EXPECT_FALSE(a.attack->Used);
    EXPECT_TRUE(animator.IsInState(0, "Parked"));

    // The same rival in the same list is standing again, and now the press counts. That also
    // proves the three earlier presses did not use up the strike.
    rivals.live[0]->isAlive = true;
    a.PressSpace();
    EXPECT_TRUE(a.attack->Used);
    EXPECT_TRUE(animator.IsInState(0, "FlyIn"));
}

// A rival crossing the view moves further during the bullet's flight than
// its soldier is wide: the shot must go where the rival will be.
TEST(HelicopterSpecialAttack, AShotLeadsARivalOnTheMove) {
    struct Case {
        const char* name;
        glm::vec3 velocity;
    };
    // The standing rival is the baseline. From the helicopter's place to the rival is about 32
    // units, so at speed 60 a bullet flies for roughly 0.54 s, in which a rival moving at 6 covers
    // about 3.2 units.
    for (const Case& c : {Case{"standing", {0, 0, 0}}, Case{"crossing", {6, 0, 0}},
                          Case{"coming", {0, 0, -6}}, Case{"crossing back", {-6, 0, 3}}}) {
        SCOPED_TRACE(c.name);
        Airfield a;
        a.attack->BulletSpeed = 60;  // slower than the level's: a longer flight, a plainer miss
        BattlePlatform& rival = MakePlatform(*a.gw, "enemy_battle_platform", 200, {-6, 0, 10});
        rival.rb->drag = 0;  // it keeps its pace
        rival.rb->SetVelocity(c.velocity);
        a.attack->targetPlatforms.push_back(rival.RefAs<BattlePlatform>());
        a.gw.Frames(3);
        // Read just before the attack, so the drop seen afterwards comes from the strike.
        const int32_t health = rival.Soldiers.front()->Health;
        a.attack->Attack();
        a.gw.Frames(battle_test::Seconds(1));
        EXPECT_LT(rival.Soldiers.front()->Health, health) << "the soldier was hit";
    }
}

TEST(HelicopterSpecialAttack, OneShotPerLiveTargetOneOverFireRateApart) {
    struct Case {
        const char* name;
        std::initializer_list<bool> targets;
        std::vector<float> shots;
        float ends;
    };
    // With a FireRate of 2 the gap is 1 / 2 = 0.5 s. A wait follows the last shot too, so four
    // shots from 0 to 1.5 s end at 2.0 s. A target that is down costs neither a shot nor a wait:
    // the next live one is fired at after 0.5 s, not 1.0 s.
    const Case cases[] = {
        {"four live targets", {true, true, true, true}, {0, 0.5f, 1.0f, 1.5f}, 2.0f},
        {"the second is down", {true, false, true}, {0, 0.5f}, 1.0f},
        {"no targets", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Airfield a;
        a.attack->FireRate = 2;
        a.Targets(c.targets);
        float ended = 0;
        const std::vector<float> shots = a.Fire(ended);
        ASSERT_EQ(shots.size(), c.shots.size());
        // Each wait ends in the first frame at or after its due time: up to a frame late apiece.
        constexpr float kFrame = 1.0f / 60.0f;
        // The lateness adds up over the waits: the third shot, i = 2, may come up to 2 / 60 s
        // after its 1.0 s.
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_GE(shots[i], c.shots[i] - 1e-4f);
            EXPECT_LE(shots[i], c.shots[i] + static_cast<float>(i) * kFrame + 1e-3f);
        }
        EXPECT_GE(ended, c.ends - 1e-4f);
        EXPECT_LE(ended, c.ends + static_cast<float>(shots.size()) * kFrame + 1e-3f);
    }
}

TEST(StrikeTargeting, TheFlyInFiresAtTheRivalsStillInTheBattle) {
    Airfield a;
    Rivals rivals;
    for (float x : {-6.0f, 0.0f, 6.0f})
        rivals.live.push_back(
            MakePlatform(*a.gw, "enemy_battle_platform", 200, {x, 0, 0}).RefAs<BattlePlatform>());
    rivals.live[1]->isAlive = false;  // falling, not yet taken off the list
    // The list starts empty, so the targets found at the end must have come from the arena's
    // answer during the strike.
    ASSERT_TRUE(a.attack->targetPlatforms.empty());

    a.PressSpace();
    int fired = 0;
    for (int f = 0; f < battle_test::Seconds(4); ++f) {
        // Keeps the highest count seen, because the number of active bullets can fall again before
        // the loop ends.
        fired = std::max(fired, a.Shots());
        a.gw.Frames(1);
    }
    // The fallen rival is copied along with the rest; it is passed over when the shots are fired.
    EXPECT_EQ(a.attack->targetPlatforms, rivals.live);
    EXPECT_EQ(fired, 2) << "one bullet per live rival";
}

TEST(StrikeTargeting, WithoutAnArenaTheStrikeKeepsItsOwnList) {
    Airfield a;
    // No Rivals object exists here, so nobody answers the query. The list filled by hand must
    // survive that and still be fired at.
    a.Targets({true});
    a.attack->gameObject().GetComponent<StrikeTargeting>()->AttackRivals();
    a.gw.Frames(1);
    EXPECT_EQ(a.attack->targetPlatforms.size(), 1u);
    EXPECT_EQ(a.Shots(), 1);
}

}  // namespace
