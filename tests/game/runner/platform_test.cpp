/*
 * Checks in small worlds built by hand how a platform presents itself and how its label keeps its
 * place. The player's value travels over the playerCollect event, and each other platform compares
 * it with its own to choose the label sprite and the animator's "isEnemy" flag, while the hexagon
 * colour comes from the platform's own value. The label tests then move anchors, parents and the
 * camera and count frames, because a label follows on every third frame only. Objects are set up
 * first, then activated, and a frame must run before the results are read.
 */
#include "game/runner/platform.hpp"

#include <gtest/gtest.h>

#include "game/flow/database.hpp"
#include "game/runner/platform_ui.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;
using runner_test::HexColor;
using runner_test::MakePlatform;
using runner_test::MakeSquad;

// The expected colour comes from the same database the platforms use, so a change of the colour
// data does not break the tests. A kind outside the table throws from at().
rt::Color KindColor(rt::World& world, int kind) {
    return Database::Instance(world).GetColorData().HexColors.at(kind);
}

TEST(Platform, BeforeTheFirstFrameThePlayerAnnouncesItsValueAndTheOthersPickASide) {
    hm_test::GameWorld gw;
    BusRecorder bus;
    auto squad = MakeSquad(*gw, 12);
    // 7, 12 and 13 lie below, at and just above the player's 12, so both edges of the comparison
    // are covered.
    Platform& weaker = MakePlatform(*gw, "Weaker", 7, {0, 0, 20});
    Platform& equal = MakePlatform(*gw, "Equal", 12, {0, 0, 30});
    Platform& stronger = MakePlatform(*gw, "Stronger", 13, {0, 0, 40});
    for (Platform* p : {&weaker, &equal, &stronger}) p->gameObject().SetActive(true);
    squad.Activate();
    gw.Frames(1);

    // One entry means that the player alone announced itself: the three other platforms raise
    // nothing on this event.
    EXPECT_EQ(bus.collect, std::vector<int32_t>{12});
    EXPECT_EQ(squad.player->tranformations, Database::Instance(*gw).GetTransformationLevelsData());
    // MakeSquad leaves these two fields of the platform unset, so they must have been filled in
    // after activation. A platform outside the squad keeps them empty.
    EXPECT_EQ(squad.player->platformsController.get(), squad.controller);
    EXPECT_EQ(squad.player->playerMovement.get(), squad.movement);
    EXPECT_FALSE(weaker.platformsController || weaker.playerMovement);
    EXPECT_EQ(squad.player->platformUI->levelText->text, "12");
    EXPECT_EQ(squad.player->platformUI->backgroundImage->sprite, "label_ally");

    struct Expect {
        Platform* platform;
        const char* text;
        bool enemy;
        int kind;  // levels 1, 10, 25, ...: 7 is kind 0, 12 and 13 kind 1
    };
    for (const Expect& e :
         {Expect{&weaker, "7", false, 0}, Expect{&equal, "12", false, 1}, Expect{&stronger, "13", true, 1}}) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.platform->platformUI->levelText->text, e.text);
        EXPECT_EQ(e.platform->platformUI->backgroundImage->sprite, e.enemy ? "label_enemy" : "label_ally");
        EXPECT_EQ(e.platform->platformAnimator->GetBool("isEnemy"), e.enemy);
        // The colour depends on the kind and not on the side: 13 is an enemy and 12 an ally, yet
        // both show the colour of kind 1.
        EXPECT_EQ(HexColor(*e.platform), KindColor(*gw, e.kind));
    }
    EXPECT_EQ(HexColor(*squad.player), KindColor(*gw, 1));
}

TEST(Platform, SideCheckAgainstThePlayersValue) {
    struct Case {
        int32_t player;
        int32_t platform;
        bool enemy;
    };
    hm_test::GameWorld gw;
    Platform& p = MakePlatform(*gw, "Platform", 10, {0, 0, 0});
    p.gameObject().SetActive(true);
    gw.Frames(1);
    // A platform is an enemy only when its value is strictly greater than the announced one: 9
    // against 10 is an enemy, 10 against 10 is not. The same platform serves all rows, so the
    // third row also shows that an enemy turns back into an ally. The invincible announcement
    // makes even 5000 an ally.
    for (const Case& c : {Case{10, 10, false}, Case{9, 10, true}, Case{11, 10, false},
                          Case{Platform::kInvincibleAnnouncement, 5000, false}, Case{0, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.player) + " against " + std::to_string(c.platform));
        // The value has to be in place before the event is raised, because the comparison and the
        // label text are done inside Raise; no frame runs before the checks.
        p.levelValue = c.platform;
        EventManager::playerCollect.Raise(c.player);
        EXPECT_EQ(p.platformAnimator->GetBool("isEnemy"), c.enemy);
        EXPECT_EQ(p.platformUI->backgroundImage->sprite, c.enemy ? "label_enemy" : "label_ally");
        EXPECT_EQ(p.platformUI->levelText->text, std::to_string(c.platform));
    }
}

TEST(Platform, HexColourFollowsTheOwnValueSkipsInvincibilityAndShowsFinished) {
    hm_test::GameWorld gw;
    Platform& p = MakePlatform(*gw, "Platform", 30, {0, 0, 0});
    p.gameObject().SetActive(true);
    gw.Frames(1);
    EXPECT_EQ(HexColor(p), KindColor(*gw, 2));

    // The argument only says "finished" or not; the own value picks the kind.
    p.SetPlatformColor(400);
    EXPECT_EQ(HexColor(p), KindColor(*gw, 2));
    p.levelValue = 400;
    // The argument 1 would give kind 0 if it were used as a level; the own value 400 gives kind 6.
    p.SetPlatformColor(1);
    EXPECT_EQ(HexColor(p), KindColor(*gw, 6));

    // This argument overrides the own value, which is still 400 here.
    p.SetPlatformColor(Platform::kFinishedLevelValue);
    EXPECT_EQ(HexColor(p), Database::Instance(*gw).GetColorData().finishedHexColor);

    p.IsInvincible = true;
    // The colour held here is the finished one from the step above. A level of 1 would change it
    // to kind 0, so an unchanged colour shows that the call was skipped.
    const rt::Color before = HexColor(p);
    p.levelValue = 1;
    p.SetPlatformColor(1);
    EXPECT_EQ(HexColor(p), before);
}

TEST(Platform, AFinishedPlatformShowsTheLowestKindsValueAsMinusOne) {
    hm_test::GameWorld gw;
    auto squad = MakeSquad(*gw, 3);
    Platform& finished = MakePlatform(*gw, "Finished", Platform::kFinishedLevelValue, {0, 0, 10});
    finished.gameObject().SetActive(true);
    squad.Activate();
    gw.Frames(1);
    EXPECT_EQ(HexColor(finished), Database::Instance(*gw).GetColorData().finishedHexColor);
    EXPECT_EQ(finished.platformUI->levelText->text, "-1");
}

TEST(PlatformUI, FollowsItsAnchorOnlyEveryIntervalthFrame) {
    hm_test::GameWorld gw;
    rt::GameObject& holder = gw->CreateObject("Holder");
    PlatformUI& ui = runner_test::AddLabel(*gw, holder);
    EXPECT_EQ(ui.interval, 3);
    rt::GameObject& anchor = gw->CreateObject("Anchor");
    ui.SetUI(4, anchor.transformRef(), false);
    EXPECT_EQ(ui.UIPosition.get(), &anchor.transform());

    std::vector<int64_t> followedOn;
    for (int frame = 0; frame < 8; ++frame) {
        const glm::vec3 target(static_cast<float>(frame), 2.0f, 5.0f);
        // The anchor gets a new x on every frame, so the label can match it only if it followed in
        // that very frame; a position left from an earlier follow has another x.
        anchor.transform().SetPosition(target);
        // Read before the frame runs, since this is the number that frame will have.
        const int64_t count = gw->time().frameCount;
        gw.Frames(1);
        if (ui.transform().position() == target) followedOn.push_back(count);
    }
    EXPECT_EQ(followedOn, (std::vector<int64_t>{0, 3, 6}));
}

TEST(PlatformUI, FacesTheMainCameraWhenItFollows) {
    hm_test::GameWorld gw;
    rt::GameObject& camera = gw->CreateObject("Main Camera");
    camera.SetTag(rt::kMainCameraTag);
    camera.AddComponent<rt::Camera>();
    camera.transform().SetPosition({0, 10, -10});
    rt::GameObject& holder = gw->CreateObject("Holder");
    PlatformUI& ui = runner_test::AddLabel(*gw, holder);
    rt::GameObject& anchor = gw->CreateObject("Anchor");
    anchor.transform().SetPosition({0, 2, 5});
    ui.SetUI(4, anchor.transformRef(), true);
    EXPECT_EQ(ui.backgroundImage->sprite, "label_enemy");
    gw.Frames(1);  // frame 0: turns (from where it stood), then moves
    // Runs frames 1 to 3, of which only the last follows. A follow turns the label before moving
    // it, so the direction is right from the second follow on. Here it is (0, 8, -15) / 17, about
    // (0, 0.47, -0.88), from the anchor towards the camera.
    gw.Frames(3);  // frame 3: turns from the anchor
    const glm::vec3 expected = glm::normalize(glm::vec3(0, 10, -10) - glm::vec3(0, 2, 5));
    const glm::vec3 forward = ui.transform().forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-4f);
    EXPECT_NEAR(forward.y, expected.y, 1e-4f);
    EXPECT_NEAR(forward.z, expected.z, 1e-4f);
}

// Once a label stands at its anchor facing the camera, following again
// changes nothing; each thing the follow reads must still bring it back.
TEST(PlatformUI, AResettledLabelStillFollowsWhateverMoves) {
    // Each row changes one thing through a plain function pointer, which lambdas without captures
    // convert to. All of them take the same four transforms and name just the ones they use.
    struct Case {
        const char* what;
        void (*change)(rt::Transform& camera, rt::Transform& holder, rt::Transform& label,
                       rt::Transform& anchor);
    };
    const Case cases[] = {
        {"the camera moves",
         [](rt::Transform& c, rt::Transform&, rt::Transform&, rt::Transform&) {
             c.SetPosition({8, 10, -10});
         }},
        {"the anchor moves",
         [](rt::Transform&, rt::Transform&, rt::Transform&, rt::Transform& a) {
             a.SetPosition({3, 2, 9});
         }},
        {"the platform moves",
         [](rt::Transform&, rt::Transform& h, rt::Transform&, rt::Transform&) {
             h.SetPosition({-4, 0, 1});
         }},
        {"the platform turns",
         [](rt::Transform&, rt::Transform& h, rt::Transform&, rt::Transform&) {
             h.SetEulerAngles({0, 90, 0});
         }},
        {"code moves the label",
         [](rt::Transform&, rt::Transform&, rt::Transform& l, rt::Transform&) {
             l.SetPosition({0, 0, 0});
         }},
        {"code turns the label",
         [](rt::Transform&, rt::Transform&, rt::Transform& l, rt::Transform&) {
             l.SetEulerAngles({30, 0, 0});
         }},
        {"the label moves to another platform",
         [](rt::Transform&, rt::Transform& h, rt::Transform& l, rt::Transform&) {
             // The anchor is not a child of either platform, so the label must come back to the
             // same place under its new parent.
             rt::Transform& other = h.gameObject().world().CreateObject("Other").transform();
             other.SetPosition({5, 1, 2});
             l.SetParent(&other, false);
         }},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps one change from leaking into the next and starts the
        // frame count at 0 again.
        hm_test::GameWorld gw;
        rt::GameObject& camera = gw->CreateObject("Main Camera");
        camera.SetTag(rt::kMainCameraTag);
        camera.AddComponent<rt::Camera>();
        camera.transform().SetPosition({0, 10, -10});
        rt::GameObject& holder = gw->CreateObject("Holder");
        // With the holder away from the origin, the label's local and world positions differ, so
        // mixing them up would show.
        holder.transform().SetPosition({1, 0, 4});
        PlatformUI& ui = runner_test::AddLabel(*gw, holder);
        rt::GameObject& anchor = gw->CreateObject("Anchor");
        anchor.transform().SetPosition({0, 2, 5});
        ui.SetUI(4, anchor.transformRef(), false);
        gw.Frames(9);  // three follows: it stands at the anchor facing the camera

        c.change(camera.transform(), holder.transform(), ui.transform(), anchor.transform());
        // These are frames 9 to 14, with follows on 9 and 12. One follow would not do: it brings
        // the label back but turns it from the place where the change had left it.
        gw.Frames(6);  // two follows: one from where the change left it, one from the anchor
        const glm::vec3 at = ui.transform().position();
        const glm::vec3 there = anchor.transform().position();
        EXPECT_NEAR(glm::length(at - there), 0.0f, 1e-4f) << c.what;
        // Worked out from where the camera and anchor stand after the change, so the rows that
        // move only the label or its platform expect the old pose again.
        const glm::vec3 expected = glm::normalize(camera.transform().position() - there);
        EXPECT_NEAR(glm::length(ui.transform().forward() - expected), 0.0f, 1e-4f) << c.what;
    }
}

}  // namespace
