/*
 * Drives the component on the squad root through the event bus: it answers which platform is the
 * player's, spawns a pop-up for a collected level and shows an effect object during a fever.
 * ControllerFixture wires the squad while its root is inactive, then activates it and runs one
 * frame, so the tests raise events only on a squad that is already live.
 */
#include "game/runner/player_platforms_controller.hpp"

#include <gtest/gtest.h>

#include <set>

#include "runtime/core/world.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::MakeSquad;

struct ControllerFixture {
    hm_test::GameWorld gw;
    runner_test::Squad squad;
    rt::GameObject* volume = nullptr;

    ControllerFixture() {
        squad = MakeSquad(*gw, 5);
        // Off the origin, so the pop-up test can tell world from local placement: a start at (2,
        // 3.5, 30) is 3.5 above this root.
        squad.root->transform().SetPosition({2, 0, 30});
        volume = &gw->CreateObject("Fever Volume", &squad.root->transform());
        volume->SetActive(false);
        squad.controller->FeverVolume = volume->ref();
        std::vector<rt::Problem> problems;
        rt::GameObject* popUp = gw->content().Template("runner_root_collect_vfx", problems);
        EXPECT_TRUE(problems.empty());
        squad.controller->CollectVfx = popUp->ref();
        squad.Activate();
        gw.Frames(1);
    }
    std::vector<rt::GameObject*> popUps() {
        std::vector<rt::GameObject*> out;
        for (rt::GameObject* child : squad.root->children())
            if (child->name() == "Collect Popup") out.push_back(child);
        return out;
    }
};

TEST(PlayerPlatformsController, AnswersForThePlayersRunnerPlatform) {
    ControllerFixture f;
    EXPECT_EQ(EventManager::GetActivePlayerPlatform.Ask().get(), f.squad.player);
    EXPECT_FALSE(EventManager::GetPlayerBattlePlatform.Ask()) << "no battle platform in this scene";
    f.squad.root->SetActive(false);
    EXPECT_EQ(EventManager::GetActivePlayerPlatform.size(), 0u);
    EXPECT_EQ(EventManager::playerCollectedLevel.size(), 0u);
}

TEST(PlayerPlatformsController, APopUpShowsTheValueGoesToASideRisesAndHides) {
    ControllerFixture f;
    EventManager::playerCollectedLevel.Raise(17);
    ASSERT_EQ(f.popUps().size(), 1u);
    rt::GameObject& popUp = *f.popUps()[0];
    EXPECT_EQ(popUp.transform().GetChild(0).gameObject().GetComponent<rt::Text>()->text, "+17");
    EXPECT_EQ(popUp.transform().position(), glm::vec3(2, 3.5f, 30));
    EXPECT_EQ(popUp.transform().rotation(), glm::quat(1, 0, 0, 0));

    f.gw.Frames(19);  // 0.3 s: the sideways step is done
    EXPECT_NEAR(std::abs(popUp.transform().localPosition().x), 3.5f, 1e-4f);
    EXPECT_TRUE(popUp.activeSelf());
    f.gw.Frames(18);  // 0.6 s: risen, then hidden
    EXPECT_NEAR(popUp.transform().localPosition().y, 7.0f, 1e-4f);
    EXPECT_FALSE(popUp.activeSelf());
    f.gw.Frames(30);
    EXPECT_EQ(f.popUps().size(), 1u) << "kept, inactive, until the scene goes";

    // Either side, as the draw falls.
    std::set<float> sides;
    for (int i = 0; i < 24; ++i) EventManager::playerCollectedLevel.Raise(i);
    // Twenty frames let the sideways step end. The set compares exact floats, so a pop-up still
    // moving would add a third value.
    f.gw.Frames(20);
    for (rt::GameObject* p : f.popUps()) sides.insert(p->transform().localPosition().x);
    EXPECT_EQ(sides, (std::set<float>{-3.5f, 3.5f}));
}

TEST(PlayerPlatformsController, TheFeverEffectLastsTheFeverInRealTime) {
    ControllerFixture f;
    // At quarter speed, scaled time would need 960 frames for 4 s. In real time 238 frames are
    // 3.97 s and 241 are 4.02 s, so the switch-off falls between the two checks.
    f.gw->mutableTime().timeScale = 0.25f;
    EventManager::FeverUsed.Raise(4);
    EXPECT_TRUE(f.volume->activeSelf());
    f.gw.Frames(238);
    EXPECT_TRUE(f.volume->activeSelf());
    f.gw.Frames(3);
    EXPECT_FALSE(f.volume->activeSelf());

    // Two fevers: the first timer to end switches it off.
    f.gw->mutableTime().timeScale = 1.0f;
    EventManager::FeverUsed.Raise(4);
    f.gw.Frames(60);
    EventManager::FeverUsed.Raise(4);
    // Now 242 frames, 4.03 s, after the first fever but only 3.03 s after the second.
    f.gw.Frames(182);
    EXPECT_FALSE(f.volume->activeSelf());
}

}  // namespace
