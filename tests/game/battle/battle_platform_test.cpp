/*
 * Checks one battle platform at a time: the look it takes from its level and owner, how its
 * soldiers are paired with targets, and the timing of its death sequence. Each test builds its own
 * world and gets its platforms from MakePlatform, which sets owner and level before SetPlatform
 * and then prepares the first soldier. The methods are called directly instead of through a
 * battle, and frames are run only where a delay is measured.
 */
#include "game/battle/battle_platform.hpp"

#include <gtest/gtest.h>

#include "game/flow/database.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_setting.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/tween/tween.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::MakePlatform;

// Reads the expected colour from the same data the game uses, so a changed palette does not break
// the tests.
rt::Color KindColor(rt::World& world, int kind) {
    return Database::Instance(world).GetColorData().HexColors.at(kind);
}

TEST(BattlePlatform, SetPlatformShowsTheKindHexagonAndColourOfItsLevel) {
    // Data thresholds 1, 10, 25, 50, 100, 200, 400.
    struct Case {
        int32_t level;
        SoldierType kind;
        bool filled;
    };
    hm_test::GameWorld gw;
    // Level 0 lies below the first threshold yet still gets the first kind; 39 falls between 25
    // and 50; 5000 is past the last threshold and stays with the last kind.
    for (const Case& c :
         {Case{0, SoldierType::NormalSoldier, false}, Case{39, SoldierType::GiantSoldier, true},
          Case{5000, SoldierType::ReaperSoldier, true}}) {
        SCOPED_TRACE(c.level);
        BattlePlatform& p = MakePlatform(*gw, "enemy_battle_platform", c.level, {0, 0, 0});
        Soldier& soldier = *p.Soldiers[0];
        EXPECT_EQ(p.tranformations, Database::Instance(*gw).GetTransformationLevelsData());
        EXPECT_TRUE(soldier.gameObject().activeSelf());
        EXPECT_EQ(soldier.soldierType, c.kind);
        EXPECT_EQ(soldier.Value, c.level);
        EXPECT_EQ(p.filledHex->activeSelf(), c.filled);
        EXPECT_EQ(p.emptyHex->activeSelf(), !c.filled);
        EXPECT_EQ(p.filledHexRenderer->material().color, KindColor(*gw, SoldierTypeIndex(c.kind)));
    }

    // Without thresholds every level is the first kind.
    Database::Instance(*gw).GetTransformationLevelsData().clear();
    BattlePlatform& plain = MakePlatform(*gw, "enemy_battle_platform", 5000, {0, 0, 0});
    EXPECT_EQ(plain.Soldiers[0]->soldierType, SoldierType::NormalSoldier);
    EXPECT_EQ(plain.filledHexRenderer->material().color, KindColor(*gw, 0));
}

TEST(BattlePlatform, OnlyComputerControlledPlatformsTakeTheEnemyLook) {
    hm_test::GameWorld gw;
    BattlePlatform& enemy = MakePlatform(*gw, "enemy_battle_platform", 12, {0, 0, 0});
    BattlePlatform& player = MakePlatform(*gw, "player_battle_platform", 12, {5, 0, 0}, true);
    const Soldier& e = *enemy.Soldiers[0];
    const Soldier& p = *player.Soldiers[0];
    // Goes through all the variants, not just the one on show, so a later change of kind keeps the
    // right material.
    for (const auto& variant : e.soldierModel)
        EXPECT_EQ(variant->soldierRenderer->materialName(), e.enemyMaterial);
    for (const auto& variant : p.soldierModel)
        EXPECT_NE(variant->soldierRenderer->materialName(), p.enemyMaterial);
}

TEST(BattlePlatform, SoldiersPairWithTargetsAndExtrasNeverDrawTheLastOne) {
    hm_test::GameWorld gw;
    BattlePlatform& three = MakePlatform(*gw, "enemy_battle_platform", 12, {0, 0, 0});
    BattlePlatform& two = MakePlatform(*gw, "enemy_battle_platform", 12, {10, 0, 0});
    // MakePlatform prepares only the front soldier, so each added one must be listed and prepared
    // here.
    for (int i = 0; i < 2; ++i) {
        rt::GameObject& extra = battle_test::Spawn(*gw, "soldier", {0, 1, 0}, &three.transform());
        three.Soldiers.push_back(extra.GetComponent<Soldier>()->RefAs<Soldier>());
        extra.GetComponent<Soldier>()->PrepareForBattle(&three);
    }
    rt::GameObject& second = battle_test::Spawn(*gw, "soldier", {10, 1, 0}, &two.transform());
    two.Soldiers.push_back(second.GetComponent<Soldier>()->RefAs<Soldier>());
    second.GetComponent<Soldier>()->PrepareForBattle(&two);

    // Repeated so that a varying pick cannot pass by luck. With two targets, leaving out the last
    // one leaves index 0 for the third soldier.
    for (int round = 0; round < 5; ++round) {
        three.StartAttacking(two.Soldiers);
        EXPECT_EQ(three.Soldiers[0]->m_Target.get(), two.Soldiers[0].get());
        EXPECT_EQ(three.Soldiers[1]->m_Target.get(), two.Soldiers[1].get());
        EXPECT_EQ(three.Soldiers[2]->m_Target.get(), two.Soldiers[0].get());
    }
    rt::Transform& first = three.Soldiers[0]->transform();
    // A one-second tween with no frame run before the check, so it can be gone only if
    // StopAttacking killed it.
    rt::tween::MoveLocalY(first, 1.0f, 1.0f);
    three.StopAttacking();
    for (const auto& s : three.Soldiers) {
        EXPECT_FALSE(s->m_Target);
        EXPECT_FALSE(s->soldierAnimator->GetBool("Fire"));
    }
    EXPECT_TRUE(rt::tween::IsTweening(first)) << "in the arena the soldiers' tweens run on";
    // Nobody to aim at: no fire, and nothing read past the list.
    three.StartAttacking({});
    for (const auto& s : three.Soldiers) EXPECT_FALSE(s->m_Target);
}

TEST(BattlePlatform, DeathSequenceShowsTheFlagAfterPointThreeFiveSeconds) {
    hm_test::GameWorld gw;
    BattlePlatform& p = MakePlatform(*gw, "enemy_battle_platform", 12, {0, 0, 0});
    p.KillSoldiers();
    EXPECT_TRUE(p.Soldiers[0]->soldierAnimator->IsTriggerSet("Die"));
    // 20 frames are short of 0.35 s and 22 make 0.367 s; frame 21 would land right on the limit,
    // where rounding decides.
    gw.Frames(20);  // 0.333 s
    EXPECT_FALSE(p.Flag->activeSelf());
    gw.Frames(2);
    EXPECT_TRUE(p.Flag->activeSelf());
}

}  // namespace
