/*
 * Follows a pooled bullet from the shot to the moment its object is switched off again. Fire takes
 * a bullet from the pool, places and aims it and hands it to SetBullet; the tests then step the
 * world and look at health, position, effects and active flags. Four endings are covered: a
 * soldier hit in flight, a wall, a flight that meets nothing, and an instant hit. The last test
 * checks how the look index picks the model and the impact effect.
 */
#include <gtest/gtest.h>

#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/render/particle_effect.hpp"
#include "tests/game/soldiers/soldier_test_support.hpp"

namespace {

using namespace soldier_test;

// A bullet from the pool, placed at `from` and aimed at `target` as a shooter does.
Bullet& Fire(Pooler& pool, glm::vec3 from, const rt::Ref<rt::Transform>& target, int32_t damage, float speed,
             int look, const rt::Ref<BattlePlatform>& shooter, bool instantHit) {
    // The all-zero quaternion is no valid rotation; it is just a placeholder until LookAt sets the
    // real one below.
    auto shot = pool.UpdateFromPool("Soldier Bullets", 1, {0, 0, 0}, std::nullopt, std::nullopt,
                                    glm::quat(0, 0, 0, 0));
    auto* bullet = shot->front()->GetComponent<Bullet>();
    bullet->transform().SetPosition(from);
    bullet->transform().LookAt(target->position());
    // SetBullet has to come last: with instantHit it moves the bullet to the target within this
    // call, and placing the bullet afterwards would undo that.
    bullet->SetBullet(damage, speed, target, look, shooter, instantHit);
    return *bullet;
}

int ActiveCount(const std::vector<rt::Ref<rt::GameObject>>& objects) {
    int n = 0;
    for (const auto& o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

TEST(Bullet, AFlyingBulletHurtsTheSoldierItHitsAndShowsItsImpactAtTheAimedPoint) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 4);
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, -2}, true);
    BattleSide blocker = MakeBattleSide(*gw, "Blocker", {0, 0, 5}, false);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 10}, false);
    Ready(player, 10);
    Ready(blocker, 20);
    Ready(target, 20);

    // The blocker at z 5 stands in the line of fire to the target at z 10. At 30 units a second
    // the bullet could cover 9 units in the 0.3 s below, enough to reach the blocker but not the
    // target. The blocker drops from 20 to 16.
    Bullet& b = Fire(pool, {0, 1, 0}, target.soldier->HitPoint, 4, 30.0f, 2,
                     player.platform->RefAs<BattlePlatform>(), false);
    EXPECT_TRUE(b.bulletModel->activeSelf());
    EXPECT_NEAR(b.rb->velocity().z, 30.0f, 0.5f);
    Seconds(gw, 0.3f);
    EXPECT_EQ(blocker.soldier->Health, 16);
    EXPECT_EQ(target.soldier->Health, 20);
    EXPECT_EQ(blocker.platform->lastAttacker.get(), player.platform);
    EXPECT_FALSE(b.Target);
    EXPECT_FALSE(b.bulletCollider->enabled());
    EXPECT_EQ(b.rb->velocity(), glm::vec3(0.0f));
    // The impact jumps to the hit point that was aimed at, although the blocker was struck 5 units
    // before it. A wall hit differs: there the bullet stays where it struck.
    EXPECT_EQ(b.transform().position(), target.soldier->HitPoint->position());
    EXPECT_TRUE(b.impactVFX->isPlaying());
    Seconds(gw, 1.0f);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FALSE(b.impactVFX->gameObject().activeSelf());
    EXPECT_FALSE(b.bulletModel->activeSelf());
}

TEST(Bullet, ABulletStopsAtAWallAndItsFlightTimeNoLongerCounts) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 4);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 20}, false);
    Ready(target, 20);
    rt::GameObject& wall = gw->CreateObject("Wall");
    wall.transform().SetPosition({0, 1, 11});
    wall.AddComponent<rt::BoxCollider>()->SetSize({4, 4, 0.5f});

    // Slow enough that the wall is met after 2.1 s: the cancelled 2.5 s end would show.
    Bullet& b = Fire(pool, {0, 1, 0}, target.soldier->HitPoint, 4, 5.0f, 0, nullptr, false);
    // The wall's near face is at 11 - 0.25 = 10.75, and the bullet's centre stops 0.08 short of
    // it. At 5 units a second that takes about 2.13 s, so at 2.3 s the impact is already playing.
    Seconds(gw, 2.3f);
    ASSERT_TRUE(b.impactVFX->isPlaying());
    EXPECT_NEAR(b.transform().position().z, 10.75f - 0.08f, 0.15f) << "it stops where it struck";
    EXPECT_EQ(target.soldier->Health, 20);
    EXPECT_EQ(b.rb->velocity(), glm::vec3(0.0f));
    Seconds(gw, 0.7f);
    EXPECT_TRUE(b.gameObject().activeSelf()) << "past 2.5 s of flight, the impact still shows";
    // Now 3.3 s after the shot and nearly 1.2 s after the strike: the impact has had its second
    // and the bullet is gone.
    Seconds(gw, 0.3f);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST(Bullet, ABulletThatMissesEverythingEndsAfterItsLongestFlight) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 4);
    rt::GameObject& point = gw->CreateObject("Aim");
    point.transform().SetPosition({0, 1, 50});

    Bullet& b = Fire(pool, {0, 1, 0}, point.transformRef(), 4, 10.0f, 0, nullptr, false);
    // The aim point has no collider and lies 50 units away, out of reach. At 10 units a second the
    // bullet is at z 24 after 2.4 s, and the checks at 2.4 s and 2.6 s enclose the end at 2.5 s.
    Seconds(gw, 2.4f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_TRUE(b.bulletModel->activeSelf());
    EXPECT_NEAR(b.transform().position().z, 24.0f, 0.5f);
    Seconds(gw, 0.2f);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(b.impactVFX->playCount(), 0u);
    EXPECT_FALSE(b.Target);
}

TEST(Bullet, AnInstantHitHurtsTheTargetsOwnerAtOnceAndShowsOnlyItsImpact) {
    hm_test::GameWorld gw;
    Pooler& pool = MakeBulletPool(*gw, 4);
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 0}, true);
    BattleSide target = MakeBattleSide(*gw, "Target", {0, 0, 10}, false);
    Ready(player, 10);
    Ready(target, 20);

    Bullet& b = Fire(pool, {0, 1, 0}, target.soldier->HitPoint, 6, 30.0f, 0,
                     player.platform->RefAs<BattlePlatform>(), true);
    // No frame has run since the shot, so the damage, the attacker's entry and the move to the hit
    // point all happened inside SetBullet.
    EXPECT_EQ(target.soldier->Health, 14);
    EXPECT_EQ(target.platform->lastAttacker.get(), player.platform);
    EXPECT_EQ(ActiveCount(b.bulletModels), 0);
    EXPECT_EQ(b.transform().position(), target.soldier->HitPoint->position());
    EXPECT_TRUE(b.impactVFX->isPlaying());
    EXPECT_FALSE(b.bulletCollider->enabled());
    Seconds(gw, 0.9f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_EQ(target.soldier->Health, 14) << "one hit only";
    Seconds(gw, 0.2f);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST(Bullet, TheLookIndexPicksTheModelAndTheImpact) {
    hm_test::GameWorld gw;
    // With a pool of one, the second shot must reuse the bullet that is still flying with look 3,
    // so a model left on from that look would be counted.
    Pooler& pool = MakeBulletPool(*gw, 1);
    rt::GameObject& point = gw->CreateObject("Aim");
    point.transform().SetPosition({0, 1, 50});
    for (int look : {3, 0}) {  // a soldier of the fourth kind, then the special attack's look
        SCOPED_TRACE(look);
        Bullet& b = Fire(pool, {0, 1, 0}, point.transformRef(), 1, 10.0f, look, nullptr, false);
        const auto at = static_cast<size_t>(look);
        EXPECT_EQ(b.bulletModel.get(), b.bulletModels[at].get());
        EXPECT_EQ(b.impactVFX.get(), b.impactVFXs[at].get());
        EXPECT_EQ(ActiveCount(b.bulletModels), 1) << "the recycled bullet drops its last look";
        EXPECT_TRUE(b.bulletModels[at]->activeSelf());
        EXPECT_TRUE(b.impactVFXs[at]->gameObject().activeSelf());
        EXPECT_FALSE(b.impactVFX->isPlaying()) << "it plays only on impact";
        gw.Frames(1);
    }
}

}  // namespace
