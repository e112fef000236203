// Encounters with the shipped templates: real soldiers, colliders and the
// squad's own movement into the other platform.
#include <gtest/gtest.h>

#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/tween/tween.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;

struct SquadScene {
    hm_test::GameWorld gw;
    BusRecorder bus;
    rt::GameObject* root = nullptr;
    Platform* player = nullptr;
    Platform* other = nullptr;

    // The recorder is a member, so it already listens when the platforms announce their values.
    // Both levels are set before the first frame, and the run starts only after that frame, with
    // the other platform at z 6.
    SquadScene(int32_t playerLevel, int32_t otherLevel) {
        rt::GameObject& pool = gw->CreateObject("Pooler");
        pool.SetActive(false);
        ObjectPoolItem bullets;
        bullets.Tag = "Soldier Bullets";
        bullets.objectToPool = Template("bullet").ref();
        bullets.amountToPool = 8;
        pool.AddComponent<Pooler>()->m_Pools.push_back(bullets);
        // The pool entry is added while the object is inactive, so the Pooler already has it when
        // it becomes active.
        pool.SetActive(true);

        root = &gw->Instantiate(Template("runner_root"));
        player = root->transform().Find("Player Platform")->gameObject().GetComponent<Platform>();
        player->levelValue = playerLevel;
        rt::GameObject& o = gw->Instantiate(Template("runner_platform"), {0, 0, 6}, glm::quat(1, 0, 0, 0));
        other = o.GetComponent<Platform>();
        other->levelValue = otherLevel;
        gw.Frames(1);
        EventManager::startMovement.Raise();
    }
    rt::GameObject& Template(const std::string& name) {
        std::vector<rt::Problem> problems;
        rt::GameObject* t = gw->content().Template(name, problems);
        EXPECT_TRUE(problems.empty()) << name;
        return *t;
    }
    // Looks at the first soldier only, so the platform must have at least one.
    Soldier& soldier(Platform& p) { return *p.Soldiers[0]; }
    // Runs until the two platforms' triggers meet.
    void RunIntoTheOther() {
        // The first recorded haptic is taken as the sign of contact. The loop gives up after 120
        // frames, 2 s at 60 fps, so a squad that never gets there fails instead of hanging.
        for (int i = 0; i < 120 && gw->platform().haptics().Recorded().empty(); ++i) gw.Frames(1);
        ASSERT_FALSE(gw->platform().haptics().Recorded().empty()) << "no contact";
    }
};

TEST(PlatformSquad, TheWinnersSoldiersFireAtTheLosersUntilTheAbsorptionEnds) {
    SquadScene s(12, 5);
    s.RunIntoTheOther();
    EXPECT_EQ(s.bus.collectedLevel, std::vector<int32_t>{5});
    EXPECT_TRUE(s.soldier(*s.player).isAttacking());
    EXPECT_EQ(s.soldier(*s.player).m_Target.get(), &s.soldier(*s.other));
    s.gw.Frames(6);  // the runner loop raises "Fire" after 0.05 s
    EXPECT_TRUE(s.soldier(*s.player).soldierAnimator->GetBool("Fire"));

    // With the 6 frames above, 46 frames or about 0.77 s have passed since contact, beyond the 0.6
    // s the merge needs. The total is 12 + 5 = 17, between the kind levels 10 and 25.
    s.gw.Frames(40);  // settled at 0.4 s and merged 0.2 s later
    EXPECT_FALSE(s.soldier(*s.player).m_Target);
    EXPECT_FALSE(s.soldier(*s.player).soldierAnimator->GetBool("Fire"));
    EXPECT_FALSE(s.other->gameObject().activeSelf());
    EXPECT_EQ(s.player->levelValue, 17);
    EXPECT_EQ(s.player->platformUI->levelText->text, "17");
    EXPECT_EQ(s.soldier(*s.player).soldierType, SoldierType::BigSoldier)
        << "promoted to the new total's kind";
    EXPECT_EQ(s.bus.feverCollect, std::vector<int32_t>{1});
}

TEST(PlatformSquad, StoppingTheFireOnTheTrackAlsoStopsTheSoldiersTweens) {
    SquadScene s(12, 5);
    rt::Transform& soldier = s.soldier(*s.player).transform();
    // The tween lasts a second and no frame runs before the check, so only StopAttacking can have
    // ended it.
    rt::tween::MoveLocalY(soldier, 1.0f, 1.0f);
    s.player->StopAttacking();
    EXPECT_FALSE(rt::tween::IsTweening(soldier));
}

TEST(PlatformSquad, LosingTheLastValuesPlaysTheSoldiersDeathAndEndsTheGame) {
    SquadScene s(5, 12);
    s.RunIntoTheOther();
    EXPECT_TRUE(s.soldier(*s.other).isAttacking()) << "the stronger platform fires";
    EXPECT_EQ(s.soldier(*s.other).m_Target.get(), &s.soldier(*s.player));
    // 25 frames are about 0.42 s, just past the settling at 0.4 s. Losing 12 from 5 is shown as 0,
    // not as -7.
    s.gw.Frames(25);
    EXPECT_EQ(s.player->platformUI->levelText->text, "0");
    EXPECT_EQ(s.bus.gameEnded, std::vector<bool>{false});
    EXPECT_FALSE(s.soldier(*s.other).m_Target) << "the winner stopped firing";
    // The trigger may still be pending or the animator may already have entered the state, so
    // either one counts.
    EXPECT_TRUE(s.soldier(*s.player).soldierAnimator->IsTriggerSet("Die") ||
                s.soldier(*s.player).soldierAnimator->IsInState(0, "Die"));
    EXPECT_TRUE(s.player->gameObject().activeSelf());
}

}  // namespace
