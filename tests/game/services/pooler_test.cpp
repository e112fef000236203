/*
 * Checks how Pooler builds a stock of copies, hands them out, takes them back and reports each
 * change. UpdateFromPool does both jobs: a positive count spawns, a negative one despawns, and
 * zero does nothing. PoolFixture sets up a service with one pool and counts the change calls. The
 * order of m_Pool carries the age of the objects, as each one handed out moves to the back. Many
 * tests therefore compare that order, the active flags and m_ActiveObjects, which can differ from
 * the flags.
 */
#include <gtest/gtest.h>

#include "game/services/pooler.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

struct PoolFixture {
    hm_test::GameWorld gw;
    Pooler* pooler = nullptr;
    rt::GameObject* original = nullptr;
    int changes = 0;
    void OnChange(Pooler*, const PoolEventArgs&) { ++changes; }

    explicit PoolFixture(int amount, bool expandable = true) {
        original = &gw->CreateObject("Shot");
        original->SetActive(false);
        rt::GameObject& service = gw->CreateObject("Pooler");
        service.transform().SetPosition({3, 0, 0});
        // Held inactive until its pool entry is filled in, because the stock is built from m_Pools
        // once the service becomes active.
        service.SetActive(false);
        pooler = service.AddComponent<Pooler>();
        ObjectPoolItem item;
        item.Tag = "Soldier Bullets";
        item.objectToPool = original->ref();
        item.amountToPool = amount;
        item.Expandable = expandable;
        pooler->m_Pools.push_back(item);
        service.SetActive(true);
        // Subscribed only after the stock exists, so changes starts from zero and counts what the
        // tests themselves do.
        pooler->SubscribeToPool("Soldier Bullets", Pooler::ChangeHandler::Bind<&PoolFixture::OnChange>(this));
    }
    ~PoolFixture() {
        // The pointer is used only while an instance is still registered. The world is a member,
        // so it is destroyed after this body has run.
        if (Pooler::Instance())
            pooler->UnsubscribeFromPool("Soldier Bullets",
                                        Pooler::ChangeHandler::Bind<&PoolFixture::OnChange>(this));
    }
    ObjectPoolItem& item() { return pooler->m_Pools.front(); }
    Pooler::ObjectList Spawn(int n) {
        // Takes the list out of the optional, so n must be positive: zero and negative counts
        // return no list.
        return *pooler->UpdateFromPool("Soldier Bullets", n, {0, 0, 0}, std::nullopt, std::nullopt,
                                       glm::quat(0, 0, 0, 0));
    }
    std::vector<bool> ActiveFlags() {
        std::vector<bool> out;
        // In list order, front first, so the result shows position as well as state.
        for (auto& r : item().m_Pool) out.push_back(r->activeSelf());
        return out;
    }
};

TEST(Pooler, BuildsItsStockUnderAHolderNamedAsTheTag) {
    PoolFixture f(5);
    rt::Transform* holder = f.pooler->transform().Find("Soldier Bullets");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(f.item().m_Parent.get(), holder);
    EXPECT_EQ(holder->childCount(), 5u);
    EXPECT_EQ(f.ActiveFlags(), std::vector<bool>(5, false));
    EXPECT_EQ(Pooler::Instance(), f.pooler);
}

TEST(Pooler, SpawnsFromTheFrontGrowsByTheShortfallAndDespawnsNewestFirst) {
    PoolFixture f(5);
    auto first = f.Spawn(3);
    ASSERT_EQ(first.size(), 3u);
    // With copies A to E, three spawns take A, B and C from the front and move each to the back,
    // leaving D E A B C. The two free ones now lead the list.
    EXPECT_EQ(f.ActiveFlags(), (std::vector<bool>{false, false, true, true, true}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.item().m_Pool[2 + i], first[i]) << "handed out in spawn order";
    EXPECT_EQ(f.pooler->GetActivePooledObjects("Soldier Bullets"), 3);
    // One change per object, not one per call.
    EXPECT_EQ(f.changes, 3);

    auto more = f.Spawn(4);
    EXPECT_EQ(more.size(), 4u);
    EXPECT_EQ(f.item().amountToPool, 7) << "2 were free, so exactly 2 were made";
    EXPECT_EQ(f.item().m_Pool.size(), 7u);
    EXPECT_EQ(f.item().m_ActiveObjects, 7);

    // Takes back more[3] and then more[2], the last two handed out, and lowers the count from 7 to
    // 5.
    EXPECT_FALSE(
        f.pooler->UpdateFromPool("Soldier Bullets", -2, {}, std::nullopt, std::nullopt, {}).has_value());
    EXPECT_FALSE(more[3]->activeSelf());
    EXPECT_FALSE(more[2]->activeSelf());
    EXPECT_TRUE(more[1]->activeSelf());
    EXPECT_EQ(f.item().m_ActiveObjects, 5);
    // Asks for far more than the 5 still out; the count must stop at zero and not go negative.
    f.pooler->UpdateFromPool("Soldier Bullets", -100, {}, std::nullopt, std::nullopt, {});
    EXPECT_EQ(f.item().m_ActiveObjects, 0) << "only what is counted active is despawned";
    EXPECT_EQ(f.ActiveFlags(), std::vector<bool>(7, false));

    int before = f.changes;
    EXPECT_FALSE(
        f.pooler->UpdateFromPool("Soldier Bullets", 0, {}, std::nullopt, std::nullopt, {}).has_value());
    EXPECT_EQ(f.changes, before);
}

TEST(Pooler, DrawsPositionsInsideTheBoxOnlyWhenBothCornersAreGiven) {
    PoolFixture f(20);
    // Both corners share z = 5, so that axis has a single allowed value and can be compared
    // exactly.
    const glm::vec3 lo(-1, 2, 5), hi(1, 3, 5);
    // The plain position lies far outside the box, so a spawn that used it would fail the checks.
    auto boxed =
        *f.pooler->UpdateFromPool("Soldier Bullets", 10, {100, 100, 100}, lo, hi, glm::quat(1, 0, 0, 0));
    for (auto& o : boxed) {
        glm::vec3 p = o->transform().position();
        EXPECT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z == 5.0f);
    }
    // With one corner missing there is no box, and the object goes exactly to the given position.
    auto one =
        *f.pooler->UpdateFromPool("Soldier Bullets", 1, {7, 8, 9}, lo, std::nullopt, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(one[0]->transform().position(), glm::vec3(7, 8, 9));
}

TEST(Pooler, AnObjectDeactivatedByItsUserStillCountsAndIsNotHandedOutAgain) {
    PoolFixture f(2);
    auto a = f.Spawn(1);
    a[0]->SetActive(false);  // the bullet switches itself off
    // The count follows what was handed out and returned, not the active flag, so the object is
    // still in use.
    EXPECT_EQ(f.item().m_ActiveObjects, 1);
    // In a pool of A and B, a is A, which moves to the back. B is the only free copy left, even
    // though A looks idle.
    auto b = f.Spawn(1);
    EXPECT_NE(b[0], a[0]);
    // Both copies count as out, so the pool grows from 2 to 3 rather than reuse A.
    auto c = f.Spawn(1);  // free objects used up: a new copy
    EXPECT_NE(c[0], a[0]);
    EXPECT_EQ(f.item().amountToPool, 3);
    EXPECT_EQ(f.item().m_Pool.back(), c[0]);
}

TEST(Pooler, DespawningWhatThePoolHasNotHandedOutChangesNothing) {
    PoolFixture f(3);
    auto handedOut = f.Spawn(1);
    // The spawned copy moved to the back, so the front one is certain to be free.
    rt::GameObject& free = *f.item().m_Pool.front();
    rt::GameObject& stranger = f.gw->CreateObject("stranger");
    const int before = f.changes;
    f.pooler->DespawnObjectFromPool("Soldier Bullets", stranger);
    EXPECT_TRUE(stranger.activeSelf());
    f.pooler->DespawnObjectFromPool("Soldier Bullets", free);  // in the pool, never spawned
    EXPECT_EQ(f.changes, before);
    EXPECT_EQ(f.item().m_ActiveObjects, 1);

    f.pooler->DespawnObjectFromPool("Soldier Bullets", *handedOut[0]);
    EXPECT_EQ(f.item().m_ActiveObjects, 0);
    EXPECT_EQ(f.changes, before + 1);
    // The object is back in the pool, so a repeat must neither lower the count below zero nor
    // report a change.
    f.pooler->DespawnObjectFromPool("Soldier Bullets", *handedOut[0]);  // a second time
    EXPECT_EQ(f.item().m_ActiveObjects, 0);
    EXPECT_EQ(f.changes, before + 1);

    // The count still tells the truth: three spawns take the three copies.
    f.Spawn(3);
    EXPECT_EQ(f.item().m_ActiveObjects, 3);
    EXPECT_EQ(f.item().amountToPool, 3) << "no copy made for a count gone wrong";
    EXPECT_EQ(f.ActiveFlags(), std::vector<bool>(3, true));
}

TEST(Pooler, UnknownTagsWarnAndDoNothing) {
    PoolFixture f(1);
    auto spawned = f.pooler->UpdateFromPool("SpecialAttackBullets", 1, {}, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(spawned.has_value());
    // An unknown tag gives an empty list, unlike the missing one after a zero or negative count.
    EXPECT_TRUE(spawned->empty());
    f.pooler->UpdateFromPool("SpecialAttackBullets", -1, {}, std::nullopt, std::nullopt, {});
    // One warning from the spawn and one from the despawn.
    EXPECT_EQ(f.gw->log().CountContaining(rt::LogLevel::Warning, "Invalid Tag : SpecialAttackBullets"), 2u);
    // One warning for every object asked for.
    spawned = f.pooler->UpdateFromPool("SpecialAttackBullets", 3, {}, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(spawned.has_value());
    EXPECT_TRUE(spawned->empty());
    // The earlier 2 plus one for each of the 3 objects asked for.
    EXPECT_EQ(f.gw->log().CountContaining(rt::LogLevel::Warning, "Invalid Tag : SpecialAttackBullets"), 5u);
}

TEST(Pooler, APoolThatMayNotGrowRecyclesItsOldestObject) {
    PoolFixture f(2, false);
    auto a = f.Spawn(1);
    auto b = f.Spawn(1);
    auto c = f.Spawn(1);
    // After two spawns the list is A B with nothing free. The front one has been out longest, so A
    // is reused and moves to the back, giving B A.
    EXPECT_EQ(c[0], a[0]) << "the oldest handed-out object is reused";
    EXPECT_EQ(f.item().m_Pool.size(), 2u);
    EXPECT_EQ(f.item().m_ActiveObjects, 2);
    EXPECT_EQ(f.item().m_Pool.back(), a[0]);
    // A request for 5 is cut to the pool's 2, so no object appears twice in the list.
    EXPECT_EQ(f.Spawn(5).size(), 2u) << "never more than the pool holds";
    (void)b;
}

TEST(Pooler, APoolThatMayNotGrowRecyclesOnlyWhatItHasHandedOut) {
    PoolFixture f(3, false);
    // Three are free and five are asked for. The request stops at three and does not recycle
    // objects handed out in the same call.
    auto first = f.Spawn(5);  // more than it holds, from a fresh pool: nothing to recycle
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(f.item().m_ActiveObjects, 3);
    EXPECT_EQ(f.changes, 3) << "one change per spawn, none for free objects";
    auto next = f.Spawn(1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0], first[0]) << "the oldest one in use is recycled, counted out and in again";
    EXPECT_EQ(f.item().m_ActiveObjects, 3);
    // Recycling reports twice, once for the return and once for the new spawn: 3 + 2 = 5.
    EXPECT_EQ(f.changes, 5);
}

}  // namespace
