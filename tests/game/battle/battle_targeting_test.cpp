// Target choice of computer-controlled platforms and their after-frame driver.
#include <gtest/gtest.h>

#include "game/battle/battle_platform.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/platform/random.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

// Bare battle platforms with agents, in a world without a navigation surface:
// the choice only sets destinations.
struct Field {
    hm_test::GameWorld gw;
    std::vector<rt::Ref<BattlePlatform>> enemies;  // as the arena lists them
    // Holds the address of the list above, so platforms added later are seen without registering
    // again. It must stay declared after `enemies`, to be destroyed first.
    battle_test::Answers answers{&enemies};

    // Listed platforms include the one doing the choosing, as in the arena, so PickTarget has to
    // leave itself out.
    BattlePlatform& Add(const std::string& name, int32_t level, glm::vec3 position, bool listed = true) {
        rt::GameObject& o = gw->CreateObject(name);
        o.SetTag("BattlePlatform");
        o.transform().SetPosition(position);
        auto* p = o.AddComponent<BattlePlatform>();
        p->levelValue = level;
        p->agent = o.AddComponent<rt::NavMeshAgent>()->RefAs<rt::NavMeshAgent>();
        if (listed) enemies.push_back(p->RefAs<BattlePlatform>());
        return *p;
    }
    // Kept out of the enemies' list, because the player is answered through its own event; listing
    // it too would make it a candidate twice.
    BattlePlatform& Player(int32_t level, glm::vec3 position) {
        BattlePlatform& p = Add("Player", level, position, false);
        p.isPlayer = true;
        answers.player = p.RefAs<BattlePlatform>();
        return p;
    }
    std::vector<rt::Ref<rt::Transform>> EscapePoints(std::initializer_list<glm::vec3> at) {
        std::vector<rt::Ref<rt::Transform>> out;
        for (const glm::vec3& p : at) {
            rt::GameObject& o = gw->CreateObject("Escape");
            o.transform().SetPosition(p);
            out.push_back(o.transformRef());
        }
        return out;
    }
};

TEST(PickTarget, NearestWhenNotStrongerElseTheWeakerOnesNearestFirst) {
    struct Case {
        const char* name;
        int32_t self;
        std::vector<std::pair<float, int32_t>> others;  // distance, level
        int expected;                                   // index into others
    };
    // In the first case the nearest, 12, beats 10, so the walk goes on to 7 and then 3 and ends at
    // index 2. In the fourth, the second 4 is not lower than the first, so the nearer one stays.
    // In the last, 12 does not replace 12 but 10 does.
    const Case cases[] = {
        {"nearest stronger, walk to the weakest", 10, {{2, 12}, {5, 7}, {9, 3}}, 2},
        {"equal counts as a target", 10, {{2, 10}, {5, 3}}, 0},
        {"weaker nearest is taken at once", 10, {{2, 9}, {5, 3}}, 0},
        {"equal levels: the nearer", 10, {{2, 12}, {5, 4}, {9, 4}}, 1},
        {"strictly lower only", 10, {{2, 12}, {5, 12}, {9, 10}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        BattlePlatform& self = f.Add("P", c.self, {0, 0, 0});
        std::vector<BattlePlatform*> others;
        // All stand on the x axis with the chooser at the origin, so x is the distance.
        for (auto [distance, level] : c.others) others.push_back(&f.Add("O", level, {distance, 0, 0}));
        self.PickTarget();
        ASSERT_TRUE(self.TargetPlatform);
        EXPECT_EQ(self.TargetPlatform.get(), others[static_cast<size_t>(c.expected)]);
        EXPECT_EQ(self.agent->destination(), others[static_cast<size_t>(c.expected)]->transform().position());
        EXPECT_EQ(self.TargetPlatforms.size(), c.others.size());  // itself left out
    }
}

TEST(PickTarget, TiesKeepListOrderWithThePlayerFirst) {
    Field f;
    BattlePlatform& self = f.Add("P", 10, {0, 0, 0});
    // Both rivals are 4 away and equally strong, and the enemy is created first, so only the order
    // of candidates can put the player ahead.
    BattlePlatform& enemy = f.Add("Enemy", 5, {0, 0, 4});
    BattlePlatform& player = f.Player(5, {4, 0, 0});
    self.PickTarget();
    EXPECT_EQ(self.TargetPlatform.get(), &player);
    EXPECT_EQ(self.TargetPlatforms[1].get(), &enemy);

    // A nearer candidate listed last moves ahead of the tie, which keeps its order.
    BattlePlatform& west = f.Add("West", 5, {-4, 0, 0});
    BattlePlatform& near = f.Add("Near", 5, {0, 0, 2});
    self.PickTarget();
    const std::vector<BattlePlatform*> expected{&near, &player, &enemy, &west};
    std::vector<BattlePlatform*> order;
    for (const auto& candidate : self.TargetPlatforms) order.push_back(candidate.get());
    EXPECT_EQ(order, expected);
    // Only the list is cut back; West and Near stay in the world but are no longer offered as
    // candidates.
    f.enemies.resize(2);  // "P" and "Enemy" again

    // A player who is down is no candidate.
    player.isAlive = false;
    self.PickTarget();
    EXPECT_EQ(self.TargetPlatform.get(), &enemy);
}

TEST(PickTarget, TheLastRivalIsChasedWhateverItsStrength) {
    Field f;
    BattlePlatform& self = f.Add("P", 2, {0, 0, 0});
    BattlePlatform& player = f.Player(500, {6, 0, 0});
    // Escape points are supplied so that flight would be possible; with 500 against 2 and a single
    // rival, the chase must still win.
    self.escapePath = f.EscapePoints({{-10, 0, 0}});
    self.PickTarget();
    EXPECT_EQ(self.TargetPlatform.get(), &player);
    EXPECT_FALSE(self.EscapePoint);
    EXPECT_EQ(self.agent->destination(), player.transform().position());

    // Nobody left at all: the destination stays, no target is kept.
    player.isAlive = false;
    self.PickTarget();
    EXPECT_FALSE(self.TargetPlatform);
    // The player has not moved, so its position is still the destination set by the earlier pick.
    EXPECT_EQ(self.agent->destination(), player.transform().position());
}

TEST(PickTarget, InactiveCandidatesAreNeverTheWeakestButCanStayTheNearest) {
    Field f;
    BattlePlatform& self = f.Add("P", 10, {0, 0, 0});
    BattlePlatform& nearest = f.Add("Strong", 12, {2, 0, 0});
    // At level 3 this would be the weakest of all, so choosing Weak at 8 shows that the inactive
    // one was passed over.
    BattlePlatform& gone = f.Add("Gone", 3, {4, 0, 0});
    BattlePlatform& weak = f.Add("Weak", 8, {6, 0, 0});
    gone.gameObject().SetActive(false);
    self.PickTarget();
    EXPECT_EQ(self.TargetPlatform.get(), &weak);

    // An inactive nearest with nothing active below it stays chosen.
    weak.gameObject().SetActive(false);
    // Level 5 is no stronger than 10, so the nearest is taken at once, and its being inactive does
    // not rule it out.
    nearest.levelValue = 5;
    nearest.gameObject().SetActive(false);
    self.PickTarget();
    EXPECT_EQ(self.TargetPlatform.get(), &nearest);
}

TEST(PickTarget, EveryoneStrongerMeansFlightWithARedrawNearTheEscapePoint) {
    Field f;
    BattlePlatform& self = f.Add("P", 4, {0, 0, 0});
    f.Add("A", 5, {3, 0, 0});
    f.Add("B", 9, {6, 0, 0});
    self.escapePath = f.EscapePoints({{-10, 0, 0}, {10, 0, 10}, {0, 0, -12}});

    // A copy of the world's generator foretells the draw without using it up; it must be taken
    // before PickTarget runs.
    rt::Random predicted = f.gw->random();
    self.PickTarget();
    ASSERT_FALSE(self.TargetPlatform);
    ASSERT_TRUE(self.EscapePoint);
    EXPECT_EQ(self.EscapePoint.get(), self.escapePath[static_cast<size_t>(predicted.Range(0, 3))].get());
    EXPECT_EQ(self.agent->destination(), self.EscapePoint->position());

    // Farther than 3 from it: the same point, no draw.
    const rt::Transform* first = self.EscapePoint.get();
    rt::Random untouched = f.gw->random();
    // Exactly 3 away still keeps the point, while the 2.9 used further down draws again.
    self.transform().SetPosition(first->position() + glm::vec3(3.0f, 0, 0));
    self.PickTarget();
    EXPECT_EQ(self.EscapePoint.get(), first);
    // Equal next values prove that the pick drew nothing. The check itself advances the world's
    // generator, so the prediction below needs a new copy.
    EXPECT_EQ(f.gw->random().NextU64(), rt::Random(untouched).NextU64());

    // Within 3 of it: a fresh draw (which may give the same point).
    predicted = f.gw->random();
    self.transform().SetPosition(first->position() + glm::vec3(2.9f, 0, 0));
    self.PickTarget();
    EXPECT_EQ(self.EscapePoint.get(), self.escapePath[static_cast<size_t>(predicted.Range(0, 3))].get());
    EXPECT_EQ(self.agent->destination(), self.EscapePoint->position());
}

TEST(BattlePlatformDriver, ChasesAndFacesItsTargetWithoutTiltingOnlyWhileFree) {
    Field f;
    BattlePlatform& self = f.Add("P", 10, {0, 0, 0});
    // Raised by 2 to show that height is ignored: the offset (5, 2, 5) must give a level facing
    // with equal x and z.
    BattlePlatform& target = f.Add("Target", 3, {5, 2, 5});
    f.gw.Frames(1);
    EXPECT_EQ(self.TargetPlatform.get(), &target);
    EXPECT_EQ(self.agent->destination(), target.transform().position());
    const glm::vec3 facing = self.transform().forward();
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    EXPECT_NEAR(facing.x, facing.z, 1e-4f);
    EXPECT_GT(facing.x, 0.0f);

    struct Hold {
        const char* why;
        void (*apply)(BattlePlatform&);
    };
    // Each entry breaks one condition for being driven, so each of the four is shown to stop the
    // driver by itself.
    for (const Hold& h : {Hold{"fighting", [](BattlePlatform& p) { p.isFighting = true; }},
                          Hold{"down", [](BattlePlatform& p) { p.isAlive = false; }},
                          Hold{"agent off", [](BattlePlatform& p) { p.agent->SetEnabled(false); }},
                          Hold{"the player's", [](BattlePlatform& p) { p.isPlayer = true; }}}) {
        SCOPED_TRACE(h.why);
        // The platform is shared by all the cases, so the previous hold is undone first; otherwise
        // it would hide whether the next one works.
        self.isFighting = false;
        self.isAlive = true;
        self.isPlayer = false;
        self.agent->SetEnabled(true);
        // Cleared so that a target present after the frame could only come from a new pick.
        self.TargetPlatform.reset();
        h.apply(self);
        f.gw.Frames(1);
        EXPECT_FALSE(self.TargetPlatform);
    }
}

}  // namespace
