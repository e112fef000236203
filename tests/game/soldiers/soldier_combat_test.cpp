/*
 * Plays out fights between soldiers and checks when shots leave, what a hit does and what a death
 * announces. Attack starts a loop that fires at the soldier's rate until its target is cleared or
 * the target's platform is no longer alive; TakeDamage handles the receiving end, and BusRecorder
 * notes the events that follow. Battle soldiers lose health and can die, while runner soldiers
 * only flash. Many checks sit just before and just after a moment on the loop's clock, so the
 * waits depend on one another and on the fire rate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/platform/log.hpp"
#include "tests/game/soldiers/soldier_test_support.hpp"

namespace {

using namespace soldier_test;

// Serves as a running count of shots. It does not drop when a bullet has landed: in the slow
// ArenaFire case it still reads 2 about five seconds after the second shot. The pools are made
// larger than the number of shots a test expects.
int Shots(Pooler& pooler) { return pooler.GetActivePooledObjects("Soldier Bullets"); }

// Angle round the vertical axis, 0 along +z and 90 along +x. A target at (6, 0, 6) from a shooter
// at the origin therefore gives 45.
float YawOf(const rt::Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// A level with the shots per second and the damage per hit expected of it.
struct FireCase {
    int32_t level;
    float rate;
    int32_t damage;
};

class ArenaFire : public ::testing::TestWithParam<FireCase> {};

TEST_P(ArenaFire, FiresAtItsLevelsRateAndDamage) {
    const FireCase c = GetParam();
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 20);
    BattleSide shooter = MakeBattleSide(*gw, "Shooter", {0, 0, 0}, true);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 8}, false);
    Ready(shooter, c.level);
    Ready(target, 400);
    EXPECT_FLOAT_EQ(shooter.soldier->FireRate, c.rate);
    EXPECT_EQ(shooter.soldier->Damage, c.damage);
    const float interval = 1.0f / c.rate;

    shooter.soldier->Attack(target.soldier->RefAs<Soldier>());
    EXPECT_EQ(Shots(pool), 1) << "the first shot leaves at once";
    EXPECT_TRUE(shooter.soldier->soldierAnimator->GetBool("Fire"));
    // Level 1 waits 4 s between shots and level 40 waits 0.1 s, so this stops at 3.6 s or 0.09 s,
    // just short of the second shot.
    Seconds(gw, 0.9f * interval);
    EXPECT_EQ(Shots(pool), 1);
    // The two spare frames, about 0.033 s, stay well under even the shortest interval of 0.1 s, so
    // a third shot cannot slip in.
    Seconds(gw, 0.1f * interval + 2.0f / 60.0f);  // waits end on the first frame past them
    EXPECT_EQ(Shots(pool), 2);
    shooter.soldier->m_Target.reset();
    // The loop looks at its target only when a shot is due, hence the wait of a whole interval;
    // the extra second is flight time. The target ends at 398 for level 1 and at 390 for level 40.
    Seconds(gw, interval + 1.0f);  // the loop notices, the bullets land
    EXPECT_EQ(Shots(pool), 2);
    EXPECT_EQ(target.soldier->Health, 400 - 2 * c.damage);
    EXPECT_EQ(target.platform->lastAttacker.get(), shooter.platform);
}

INSTANTIATE_TEST_SUITE_P(Levels, ArenaFire, ::testing::Values(FireCase{1, 0.25f, 1}, FireCase{40, 10.0f, 5}));

TEST(SoldierCombat, LoopEndsAtTheNextShotWhenTheTargetsPlatformDiesThenTurnsBack) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 60);
    BattleSide shooter = MakeBattleSide(*gw, "Shooter", {0, 0, 0}, true);
    BattleSide target = MakeBattleSide(*gw, "Target", {6, 0, 6}, false);
    Ready(shooter, 4);  // one shot a second
    Ready(target, 400);
    Soldier& s = *shooter.soldier;
    s.Attack(target.soldier->RefAs<Soldier>());
    EXPECT_NEAR(YawOf(s.transform()), 45.0f, 0.5f);

    Seconds(gw, 0.3f);
    target.platform->isAlive = false;
    // At 0.8 s the platform has been dead for half a second, yet the loop sleeps until its shot
    // time at 1 s. The 0.23 s further down carry the clock to 1.03 s, just past it.
    Seconds(gw, 0.5f);
    EXPECT_TRUE(s.m_Target) << "nothing is checked before the next shot";
    EXPECT_TRUE(s.soldierAnimator->GetBool("Fire"));
    Seconds(gw, 0.23f);  // the next shot time has passed
    EXPECT_FALSE(s.m_Target);
    EXPECT_FALSE(s.soldierAnimator->GetBool("Fire"));
    EXPECT_EQ(Shots(pool), 1);
    EXPECT_NEAR(YawOf(s.transform()), 45.0f, 0.5f) << "it waits before turning back";
    // The turn back comes within these 0.3 s. isAttacking stays true through that pause and goes
    // false once the soldier faces forward again.
    Seconds(gw, 0.3f);
    EXPECT_EQ(s.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(s.isAttacking());

    // Turned back, it fires again at a live target.
    target.platform->isAlive = true;
    // The first shot leaves inside Attack itself, so the count rises from 1 to 2 without a frame
    // in between.
    s.Attack(target.soldier->RefAs<Soldier>());
    EXPECT_EQ(Shots(pool), 2);
}

TEST(SoldierCombat, ASecondAttackRestartsTheOneLoopOnTheNewTarget) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 60);
    BattleSide shooter = MakeBattleSide(*gw, "Shooter", {0, 0, 0}, true);
    BattleSide first = MakeBattleSide(*gw, "First", {0, 0, 6}, false);
    BattleSide second = MakeBattleSide(*gw, "Second", {6, 0, 0}, false);
    Ready(shooter, 4);
    Ready(first, 400);
    Ready(second, 400);
    Soldier& s = *shooter.soldier;

    s.Attack(first.soldier->RefAs<Soldier>());
    Seconds(gw, 0.5f);
    // The first loop fired at 0 s and was due again at 1 s. Restarted at 0.5 s, the soldier is due
    // at 1.5 s instead. The checks at 1.3 s and 1.6 s see 2 and then 3 shots; a surviving old loop
    // would have added one by 1.3 s.
    s.Attack(second.soldier->RefAs<Soldier>());
    EXPECT_EQ(Shots(pool), 2) << "the new loop fires at once";
    EXPECT_EQ(s.m_Target.get(), second.soldier);
    Seconds(gw, 0.8f);  // past the old loop's next shot at 1 s
    EXPECT_EQ(Shots(pool), 2);
    Seconds(gw, 0.3f);
    EXPECT_EQ(Shots(pool), 3);
    // Leaves the third bullet time to land before health is compared: one hit on the first target
    // and two on the second, at 1 damage each.
    Seconds(gw, 0.5f);
    EXPECT_EQ(first.soldier->Health, 400 - 1);
    EXPECT_EQ(second.soldier->Health, 400 - 2);
}

TEST(SoldierCombat, AttackOnAnInactiveSoldierOnlySetsTheTarget) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 10);
    BattleSide shooter = MakeBattleSide(*gw, "Shooter", {0, 0, 0}, true);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 6}, false);
    Ready(shooter, 40);
    Ready(target, 40);
    shooter.soldier->gameObject().SetActive(false);
    // The target is stored but no loop starts, so isAttacking stays false and the pool is never
    // asked for a bullet.
    shooter.soldier->Attack(target.soldier->RefAs<Soldier>());
    Seconds(gw, 0.5f);
    EXPECT_EQ(shooter.soldier->m_Target.get(), target.soldier);
    EXPECT_FALSE(shooter.soldier->isAttacking());
    EXPECT_EQ(Shots(pool), 0);
}

TEST(SoldierCombat, AnEmptyPoolSkipsTheShotButKeepsTheRhythm) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 0);
    BattleSide shooter = MakeBattleSide(*gw, "Shooter", {0, 0, 0}, true);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 6}, false);
    Ready(shooter, 40);
    Ready(target, 40);
    shooter.soldier->Attack(target.soldier->RefAs<Soldier>());
    // At ten shots a second, several shots fall due in this half second. The pool has nothing to
    // give for any of them, and the loop must live on regardless.
    Seconds(gw, 0.5f);
    EXPECT_TRUE(shooter.soldier->isAttacking());
    EXPECT_EQ(Shots(pool), 0);
    EXPECT_EQ(target.soldier->Health, 40);
}

rt::Color BodyColor(const Soldier& s) { return s.soldierRenderer->material().displayColor(); }
// Takes the first accessory, so the list must already be filled; the tests ready or unlock the
// soldier before they call this.
rt::Color GearColor(const Soldier& s) { return s.accRenderersList[0]->material().displayColor(); }

TEST(SoldierCombat, ArenaSoldiersFlashAtTheirFirstHitOnlyAndLoseHealth) {
    hm_test::GameWorld gw;
    BattleSide side = MakeBattleSide(*gw, "Enemy", {0, 0, 0}, false);
    Ready(side, 20);
    Soldier& s = *side.soldier;

    s.TakeDamage(3, nullptr);
    EXPECT_EQ(s.Health, 17);
    // The checks fall at 0.1 s, 0.25 s and 0.45 s after the hit. The flash comes on at 0.2 s and
    // is over by the last of them.
    Seconds(gw, 0.1f);
    EXPECT_EQ(BodyColor(s), kBodyColor) << "the flash starts after 0.2 s";
    Seconds(gw, 0.15f);
    EXPECT_EQ(BodyColor(s), kFlashColor);
    EXPECT_EQ(GearColor(s), kFlashColor);
    Seconds(gw, 0.2f);
    EXPECT_EQ(BodyColor(s), kBodyColor);
    EXPECT_EQ(GearColor(s), kGearColors[0]);

    // 17 - 30 would be -13; health stops at 0 instead.
    s.TakeDamage(30, nullptr);
    EXPECT_EQ(s.Health, 0) << "never below 0";
    Seconds(gw, 0.25f);
    EXPECT_EQ(BodyColor(s), kBodyColor) << "later hits do not flash";
}

TEST(SoldierCombat, RunnerSoldiersFlashAtEveryHitWithoutLosingHealth) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(1, SoldierType::NormalSoldier);
    // Read after Unlock, to compare with at the end: two hits of 5 must leave it as it was.
    const int32_t health = s.Health;
    for (int hit = 0; hit < 2; ++hit) {
        SCOPED_TRACE(hit);
        s.TakeDamage(5, nullptr);
        Seconds(gw, 0.25f);
        EXPECT_EQ(BodyColor(s), kFlashColor);
        // Waits until the first flash is over, so the next round starts from the plain colour and
        // a second flash can be told from the first.
        Seconds(gw, 0.25f);
        EXPECT_EQ(BodyColor(s), kBodyColor);
    }
    EXPECT_EQ(s.Health, health);
    EXPECT_TRUE(s.canFlash);
}

// One way for a platform to lose its soldier. When the killing hit names a shooter, that shooter
// alone decides the credit; when it names none, the platform's previous attacker does.
struct KillCase {
    const char* name;
    int shooter;       // 0 none, 1 the player's platform, 2 another enemy
    int lastAttacker;  // who hit the victim's platform before: same coding
    bool playerKill;
};

class KillCredit : public ::testing::TestWithParam<KillCase> {};

std::string KillCaseName(const ::testing::TestParamInfo<KillCase>& c) { return c.param.name; }

TEST_P(KillCredit, CreditsThePlayerOnlyForItsOwnLastHit) {
    const KillCase c = GetParam();
    hm_test::GameWorld gw;
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 0}, true);
    BattleSide other = MakeBattleSide(*gw, "Other", {0, 0, 10}, false);
    BattleSide victim = MakeBattleSide(*gw, "Victim", {10, 0, 0}, false);
    Ready(player, 10);
    Ready(other, 10);
    Ready(victim, 2);
    auto platformRef = [&](int who) {
        return who == 1   ? player.platform->RefAs<BattlePlatform>()
               : who == 2 ? other.platform->RefAs<BattlePlatform>()
                          : rt::Ref<BattlePlatform>();
    };
    // The victim has 2 health. This hit leaves it at 1 and records the earlier attacker, and the
    // next one kills. The recorder is created in between, so it holds only what the killing hit
    // sends.
    victim.soldier->TakeDamage(1, platformRef(c.lastAttacker));
    BusRecorder bus;

    victim.soldier->TakeDamage(1, platformRef(c.shooter));
    if (c.playerKill) {
        // The kill is announced before the platform is removed, and the comparison fixes that
        // order.
        EXPECT_EQ(bus.order, (std::vector<std::string>{"PlayerKill", "RemovePlatform"}));
    } else {
        EXPECT_EQ(bus.order, (std::vector<std::string>{"RemovePlatform"}));
    }
    ASSERT_EQ(bus.removed.size(), 1u);
    EXPECT_EQ(bus.removed[0], victim.platform);
}

// The last row is an enemy finishing off a soldier the player had hit before: the player gets
// nothing, although it is the previous attacker.
INSTANTIATE_TEST_SUITE_P(Shooters, KillCredit,
                         ::testing::Values(KillCase{"PlayersBullet", 1, 0, true},
                                           KillCase{"NoShooterAfterThePlayer", 0, 1, true},
                                           KillCase{"NoShooterAfterNobody", 0, 0, false},
                                           KillCase{"NoShooterAfterAnEnemy", 0, 2, false},
                                           KillCase{"EnemyBulletAfterThePlayer", 2, 1, false}),
                         KillCaseName);

TEST(SoldierCombat, ADyingSoldierLeavesTheFightOnceAndForAll) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 20);
    BattleSide enemy = MakeBattleSide(*gw, "Enemy", {0, 0, 0}, false);
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 6}, true);
    Ready(enemy, 4);
    Ready(player, 400);
    Soldier& s = *enemy.soldier;
    s.Attack(player.soldier->RefAs<Soldier>());
    BusRecorder bus;

    // A hit of 10 on a soldier with 4 health, in the middle of its own attack. The effects below
    // are there as soon as TakeDamage returns, with no frame in between.
    s.TakeDamage(10, nullptr);
    EXPECT_FALSE(enemy.platform->isAlive);
    EXPECT_FALSE(s.soldierUI->gameObject().activeSelf());
    EXPECT_FALSE(s.m_Target);
    EXPECT_FALSE(s.isAttacking());
    EXPECT_FALSE(s.soldierCollider->enabled());
    EXPECT_FALSE(s.soldierAnimator->GetBool("Fire"));
    EXPECT_TRUE(s.soldierAnimator->IsTriggerSet("Die"));
    for (const auto& r : s.accRenderersList) EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(s.soldierRenderer->enabled());

    // Dead is final: a barrel's blast on the body changes nothing.
    s.TakeDamage(10, player.platform->RefAs<BattlePlatform>());
    EXPECT_EQ(bus.removed.size(), 1u);
    // The killing hit named no shooter, so an attacker stored here could only have come from the
    // second hit, which must be ignored.
    EXPECT_FALSE(enemy.platform->lastAttacker);
    // At one shot a second, a loop that outlived its soldier would have fired again by now.
    Seconds(gw, 2.0f);
    EXPECT_EQ(Shots(pool), 1);
}

TEST(SoldierCombat, ThePlayersDeathEndsTheGameWithoutRemovingItsPlatform) {
    hm_test::GameWorld gw;
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 0}, true);
    Ready(player, 3);
    BusRecorder bus;

    player.soldier->TakeDamage(3, nullptr);
    // Unlike an enemy's death, the player's sends no RemovePlatform; the one event is the end of
    // the game, with false for a loss.
    EXPECT_EQ(bus.order, (std::vector<std::string>{"GameEnded"}));
    EXPECT_EQ(bus.ended, (std::vector<bool>{false}));
    EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Info, "You Lose"), 1u);
    EXPECT_FALSE(player.platform->isAlive);

    player.soldier->TakeDamage(3, nullptr);
    EXPECT_EQ(bus.ended.size(), 1u) << "no second end";
    EXPECT_EQ(gw->log().CountContaining("You Lose"), 1u);
}

TEST(SoldierCombat, ThePlayersSoldierIgnoresBulletsOnceItsSideIsOutOfTheBattle) {
    hm_test::GameWorld gw;
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 0}, true);
    BattleSide enemy = MakeBattleSide(*gw, "Enemy", {0, 0, 6}, false);
    Ready(player, 3);
    Ready(enemy, 3);
    player.platform->isAlive = false;  // the game has been won: the player's side is frozen
    BusRecorder bus;

    // The damage equals the soldier's whole health, so if the hit counted it would bring both a
    // death and the "You Lose" message. The platform's isAlive flag holds it off, not the
    // soldier's health.
    player.soldier->TakeDamage(3, enemy.platform->RefAs<BattlePlatform>());
    EXPECT_EQ(player.soldier->Health, 3);
    EXPECT_TRUE(bus.order.empty());
    EXPECT_FALSE(player.platform->lastAttacker);
    EXPECT_EQ(gw->log().CountContaining("You Lose"), 0u);
}

TEST(SoldierCombat, RunnerShowFireHitsAtOnceUntilTheTargetIsCleared) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 20);
    RunnerSide player = MakeRunnerSide(*gw, "Player", {0, 0, 0});
    RunnerSide other = MakeRunnerSide(*gw, "Other", {0, 0, 6});
    player.object->SetActive(true);
    other.object->SetActive(true);
    player.soldier->Unlock(1, SoldierType::NormalSoldier);
    other.soldier->Unlock(1, SoldierType::NormalSoldier);
    Soldier& s = *player.soldier;
    // Turned away from the start so that the return to the identity rotation, checked after the
    // show, can be seen.
    s.transform().SetLocalEulerAngles({0, 30, 0});
    const float interval = 1.0f / s.FireRate;
    ASSERT_NEAR(interval, 0.25f, 1e-6f) << "the template's show rate";

    s.Attack(other.soldier->RefAs<Soldier>());
    EXPECT_EQ(Shots(pool), 0) << "the show starts 0.05 s later";
    Seconds(gw, 0.1f);
    EXPECT_EQ(Shots(pool), 1);
    EXPECT_TRUE(s.soldierAnimator->GetBool("Fire"));
    std::vector<Bullet*> shot = ActiveBullets(pool);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_FALSE(shot[0]->bulletModels[0]->activeSelf()) << "nothing is seen flying";
    EXPECT_EQ(shot[0]->transform().position(), other.soldier->HitPoint->position());
    EXPECT_FALSE(shot[0]->Shooter);
    // Shots leave at about 0.05 s and 0.30 s, and this check is at 0.33 s. The first hit's flash
    // began 0.2 s after it, at about 0.25 s, so the other soldier is still coloured.
    Seconds(gw, 0.23f);
    EXPECT_EQ(Shots(pool), 2);
    EXPECT_EQ(BodyColor(*other.soldier), kFlashColor) << "a show hit only flashes";

    s.m_Target.reset();
    // The loop finds its target gone at the next shot time, about 0.55 s; the rest of the wait
    // covers the turn back.
    Seconds(gw, interval + 0.2f);
    EXPECT_EQ(Shots(pool), 2);
    EXPECT_FALSE(s.isAttacking());
    EXPECT_EQ(s.transform().localRotation(), glm::quat(1, 0, 0, 0));
    // In a battle the loop clears this flag itself. In the runner it stays set until
    // EndAttackAnimation is called.
    EXPECT_TRUE(s.soldierAnimator->GetBool("Fire")) << "the platform clears the flag";
    s.EndAttackAnimation();
    EXPECT_FALSE(s.soldierAnimator->GetBool("Fire"));
}

}  // namespace
