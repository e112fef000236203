/*
 * Drives the HUD's UIManager from outside, by raising EventManager entries, clicking buttons and
 * feeding touches, and reads the result from its texts, active flags, alphas and counters. Hud
 * puts the shipped template in a fresh world beside a BusSpy that records what is raised on the
 * bus, and RunFor moves the game time on frame by frame. Delays and fades are checked shortly
 * before and after they are due, with a few frames of margin. The last test loads a whole scene
 * twice into one world instead, to check that listeners do not pile up and that the saved
 * leaderboard carries over.
 */
#include <gtest/gtest.h>

#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/screens/leaderboard_data.hpp"
#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/ui_manager.hpp"
#include "game/screens/utils.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/input/touch_tracker.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/screens/screens_support.hpp"

namespace {

using screens_test::BusSpy;

// The unit of the timing margins: 2 * kFrame is about 0.033 s.
constexpr float kFrame = 1.0f / 60.0f;

// The shipped HUD template, live.
struct Hud {
    // Declared before the spy, so the world is built first and destroyed last.
    hm_test::GameWorld gw;
    // Registered before the constructor body places the HUD, so nothing raised in the HUD's first
    // frame is missed.
    BusSpy spy;
    UIManager* ui = nullptr;

    Hud() {
        rt::GameObject* root = screens_test::Place(*gw, "hud");
        if (root != nullptr) ui = root->GetComponent<UIManager>();
        gw.Frames(1);
    }
    float now() { return gw->time().time; }
    // Runs until `seconds` have passed, checking `each` after every frame.
    template <class F>
    void RunFor(float seconds, F each) {
        // The small tolerance absorbs rounding in the summed frame times. Half a second is 30
        // frames; if the sum came out a hair under the end, a bare comparison would run a 31st.
        const float end = now() + seconds;
        while (now() < end - 1e-4f) {
            gw.Frames(1);
            each();
        }
    }
    void RunFor(float seconds) {
        RunFor(seconds, [] {});
    }
    rt::Button& ButtonAt(rt::GameObject& object) { return *object.GetComponent<rt::Button>(); }
};

TEST(UIManager, CaptionFadesInWithTheLevelNumber) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    // Read from the database, so the test does not depend on which level the data starts at.
    const int level = Database::Instance(*hud.gw).GetLevelData().Level;
    EXPECT_EQ(hud.ui->levelText->text, "Level : " + std::to_string(level));
    EXPECT_FLOAT_EQ(hud.ui->levelText->color.a, 0.0f);
    hud.RunFor(0.5f);
    EXPECT_GT(hud.ui->levelText->color.a, 0.0f);
    EXPECT_LT(hud.ui->levelText->color.a, 1.0f);
    // Brings the total to one second and one frame, by which time the fade must be complete.
    hud.RunFor(0.5f + kFrame);
    EXPECT_FLOAT_EQ(hud.ui->levelText->color.a, 1.0f);
}

TEST(UIManager, BattlePanelJoystickAndKillsFollowTheBus) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    EXPECT_FALSE(hud.ui->fightUI->activeSelf());
    // The first number goes before the slash and is not capped by the second, hence "5/4".
    EventManager::SetPlayersCount.Raise(5, 4);
    EXPECT_TRUE(hud.ui->fightUI->activeSelf());
    EXPECT_EQ(hud.ui->playersCountText->text, "5/4");
    EventManager::SetPlayersCount.Raise(3, 4);
    EXPECT_EQ(hud.ui->playersCountText->text, "3/4");

    EXPECT_TRUE(hud.ui->feverObject->activeSelf());
    // The ending swaps the controls: the joystick comes up and the fever gauge goes away.
    EventManager::startEnding.Raise();
    EXPECT_TRUE(hud.ui->Joystick->activeSelf());
    EXPECT_FALSE(hud.ui->feverObject->activeSelf());

    EventManager::PlayerKill.Raise();
    EXPECT_EQ(hud.ui->killsText->text, "1");
    EventManager::PlayerKill.Raise();
    EXPECT_EQ(hud.ui->killsCount, 2);
    EXPECT_EQ(hud.ui->killsText->text, "2");
}

TEST(UIManager, TheButtonsRaiseTheirEntries) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ButtonAt(*hud.gw->FindObject("HUD/StartButton")).Click();
    // The lose menu and the next button are both still hidden here. Click goes straight to the
    // button, so the wiring can be tested without playing a game to its end.
    hud.ButtonAt(*hud.ui->loseMenu->gameObject().FindChild("RetryButton")).Click();
    hud.ButtonAt(*hud.ui->nextButton).Click();
    EXPECT_EQ(hud.spy.startMovement, 1);
    EXPECT_EQ(hud.spy.sameScene, 1);
    EXPECT_EQ(hud.spy.nextScene, 1);
}

// Where the start button shows on the screen, in pixels.
glm::vec2 ButtonCentre(rt::GameObject& button) {
    const glm::vec3 p = button.transform().position();
    return {p.x, p.y};
}

// Plays `tracker`'s touches for one frame.
void Touches(Hud& hud, rt::TouchTracker& tracker) {
    rt::FrameInput input;
    input.touches = tracker.NextFrame();
    // The touches must be in place before the frame runs, since that is the frame that reads them.
    hud.gw->input().SetFrame(input);
    hud.gw.Frames(1);
}

TEST(StartPrompt, ATapOnTheButtonStartsTheRunAndThenTheButtonIsGone) {
    Hud hud;
    rt::GameObject* button = hud.gw->FindObject("HUD/StartButton");
    ASSERT_NE(button, nullptr);
    rt::TouchTracker finger;
    finger.PointerDown(1, ButtonCentre(*button));
    // Two frames with the finger held, to show that the button survives more than the frame of the
    // press.
    Touches(hud, finger);
    Touches(hud, finger);
    EXPECT_TRUE(button->activeSelf()) << "a finger on the button keeps it until it is lifted";
    // Invisible but still active: a button switched off at the press could not receive the lift,
    // and the click would be lost.
    EXPECT_FLOAT_EQ(button->GetComponent<rt::CanvasGroup>()->alpha, 0.0f) << "but it is no longer seen";
    finger.PointerUp(1, ButtonCentre(*button));
    Touches(hud, finger);
    Touches(hud, finger);
    EXPECT_EQ(hud.spy.startMovement, 1) << "the click got through";
    EXPECT_FALSE(button->activeSelf());
}

TEST(StartPrompt, ATouchOnTheTrackOrTheArenaHidesTheButton) {
    // Two ways for the run to begin without a click, each in a fresh HUD: a finger on the track,
    // and the bus entry that starts the ending.
    for (bool arena : {false, true}) {
        Hud hud;
        rt::GameObject* button = hud.gw->FindObject("HUD/StartButton");
        ASSERT_NE(button, nullptr);
        hud.RunFor(0.5f);
        EXPECT_TRUE(button->activeSelf()) << "shown until the run starts";
        if (arena) {
            EventManager::startEnding.Raise();
        } else {
            rt::TouchTracker finger;
            const glm::vec2 screen = hud.gw->input().screenSize();
            // On the vertical middle line at three quarters of the height. The point has to miss
            // the button, or the touch would count as a press on it.
            finger.PointerDown(1, {screen.x * 0.5f, screen.y * 0.75f});
            Touches(hud, finger);
        }
        hud.gw.Frames(1);
        EXPECT_FALSE(button->activeSelf()) << (arena ? "the arena" : "a held finger on the track");
        EXPECT_EQ(hud.spy.startMovement, 0) << "hiding the button is not a click";
    }
}

TEST(UIManager, OnlyTheFirstGameEndedDecidesTheMenu) {
    for (bool firstIsWin : {true, false}) {
        SCOPED_TRACE(firstIsWin ? "win, then loss" : "loss, then win");
        Hud hud;
        ASSERT_NE(hud.ui, nullptr);
        // Both results are raised back to back with no frame between them, so the second arrives
        // while the first menu is still waiting for its delay.
        EventManager::GameEnded.Raise(firstIsWin);
        EventManager::GameEnded.Raise(!firstIsWin);
        rt::CanvasGroup& shown = firstIsWin ? *hud.ui->winMenu : *hud.ui->loseMenu;
        rt::CanvasGroup& hidden = firstIsWin ? *hud.ui->loseMenu : *hud.ui->winMenu;
        // A win waits 3.5 s before its menu opens, a loss 1.5 s.
        const float delay = firstIsWin ? 3.5f : 1.5f;

        // Stops two frames short of the delay; the next run of three frames crosses it. For a win
        // that is about 3.47 s, still hidden, and then about 3.52 s, shown but not yet opaque.
        hud.RunFor(delay - 2 * kFrame);
        EXPECT_FALSE(shown.gameObject().activeSelf()) << "not before the delay";
        hud.RunFor(3 * kFrame);
        EXPECT_TRUE(shown.gameObject().activeSelf());
        EXPECT_LT(shown.alpha, 1.0f);
        hud.RunFor(0.5f);
        EXPECT_FLOAT_EQ(shown.alpha, 1.0f) << "opaque half a second later";

        bool nextEverShown = false;
        // Sampled after every frame, because a look at the end alone would miss a button that came
        // and went.
        hud.RunFor(8.0f, [&] { nextEverShown = nextEverShown || hud.ui->nextButton->activeSelf(); });
        EXPECT_FALSE(hidden.gameObject().activeSelf()) << "the second end changed nothing";
        // The spy's list covers both the count and the argument: a win asks for the leaderboard
        // once, with true, and a loss does not ask at all.
        EXPECT_EQ(hud.spy.leaderBoard, firstIsWin ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(nextEverShown, firstIsWin) << "the next button only on the win path";
    }
}

TEST(UIManager, TheNextButtonWaitsForTheEndOfTheLeaderboard) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    EventManager::GameEnded.Raise(true);
    bool early = false;
    // Checks the order, not just the outcome: a single frame with the button active before
    // ShowNextButton was raised sets the flag for good.
    hud.RunFor(8.0f, [&] { early = early || (hud.ui->nextButton->activeSelf() && hud.spy.showNext == 0); });
    EXPECT_FALSE(early);
    EXPECT_EQ(hud.spy.showNext, 1);
    EXPECT_TRUE(hud.ui->nextButton->activeSelf());
}

TEST(UIManager, FifteenFeverPointsRaiseFeverUsedOnceAndTheGaugeDrains) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    rt::Image& fill = *hud.ui->feverFillImage;
    for (int i = 1; i <= 15; ++i) {
        EventManager::FeverCollect.Raise(1);
        // No frame runs between the raise and this check, so the fifteenth point must raise
        // FeverUsed within its own call.
        EXPECT_EQ(hud.spy.feverUsed.size(), i == 15 ? 1u : 0u) << "point " << i;
        if (i == 7) {
            // The gauge glides to its new level in 0.1 s. After seven points it rests at 7/15,
            // about 0.467.
            hud.RunFor(0.1f + kFrame);
            EXPECT_NEAR(fill.fillAmount, 7.0f / 15.0f, 1e-4f);
        }
    }
    // A single entry, carrying the duration of 4 that the drain below takes in seconds.
    EXPECT_EQ(hud.spy.feverUsed, std::vector<int>{4});
    hud.RunFor(2 * kFrame);
    EXPECT_TRUE(hud.ui->feverAnimator->GetBool("Active"));
    hud.RunFor(2.0f);
    EXPECT_GT(fill.fillAmount, 0.0f);
    // Halfway through, only the picture has drained; the value stays at 15 and drops to zero in
    // one step when the drain ends.
    EXPECT_EQ(hud.ui->feverValue, 15);
    hud.RunFor(2.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
    EXPECT_EQ(hud.ui->feverValue, 0);
    EXPECT_FALSE(hud.ui->feverAnimator->GetBool("Active"));
}

TEST(UIManager, APointDuringADrainRestartsTheFever) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    for (int i = 0; i < 15; ++i) EventManager::FeverCollect.Raise(1);
    hud.RunFor(1.0f);
    // Comes one second into the first drain. The value goes from 15 to 16, still at or over the
    // threshold, so FeverUsed is raised again.
    EventManager::FeverCollect.Raise(1);
    EXPECT_EQ(hud.spy.feverUsed, (std::vector<int>{4, 4}));
    EXPECT_EQ(hud.ui->feverValue, 16);
    // Now 4.5 s after the first fever but only 3.5 s after the second. The first drain would have
    // ended at 4 s and cleared the value had it not been replaced.
    hud.RunFor(3.5f);
    EXPECT_EQ(hud.ui->feverValue, 16) << "the first drain never completes";
    EXPECT_TRUE(hud.ui->feverAnimator->GetBool("Active"));
    hud.RunFor(0.5f + 2 * kFrame);
    EXPECT_EQ(hud.ui->feverValue, 0) << "the new drain ends four seconds after it began";
    EXPECT_FALSE(hud.ui->feverAnimator->GetBool("Active"));
}

TEST(UIManager, MoneyFliesFromTheCoinAndCountsOnlyWhenItArrives) {
    Hud hud;
    ASSERT_NE(hud.ui, nullptr);
    // Opens the battle panel, which is the parent of the pop-ups counted below.
    EventManager::SetPlayersCount.Raise(5, 4);
    rt::GameObject& eye = hud.gw->CreateObject("Main Camera");
    eye.SetTag(rt::kMainCameraTag);
    eye.transform().SetPosition({0, 8, -12});
    auto* camera = eye.AddComponent<rt::Camera>();
    rt::GameObject& enemy = hud.gw->CreateObject("Enemy");
    // Inactive because the enemy is needed only to carry the reference to its coin, not to act.
    enemy.SetActive(false);
    auto* platform = enemy.AddComponent<BattlePlatform>();
    rt::GameObject& coin = hud.gw->CreateObject("Coin");
    coin.transform().SetPosition({3, 1, 6});
    platform->Coin = coin.transformRef();
    hud.gw.Frames(1);

    const size_t before = hud.ui->fightUI->children().size();
    EventManager::GetMoney.Raise(100, platform);
    ASSERT_EQ(hud.ui->fightUI->children().size(), before + 1) << "the pop-up is a child of the battle panel";
    // A Ref and not a plain pointer, because the test later asks whether the object still exists.
    rt::Ref<rt::GameObject> popup = hud.ui->fightUI->children().back()->ref();
    // The expected start is the coin's world position put through the same camera, since the
    // pop-up lives in screen space.
    const glm::vec3 screen = camera->WorldToScreenPoint({3, 1, 6}, hud.gw->input().screenSize());
    EXPECT_NEAR(popup->transform().position().x, screen.x, 1e-3f) << "starts where the coin is seen";
    EXPECT_NEAR(popup->transform().position().y, screen.y, 1e-3f);
    const glm::vec3 target = hud.ui->moneyTarget->position();

    // The flight takes 0.25 s, or 15 frames; this stops after 13.
    hud.RunFor(0.25f - 2 * kFrame);
    EXPECT_EQ(hud.ui->MoneyCount, 0) << "nothing before it arrives";
    EXPECT_EQ(hud.ui->MoneyText->text, "0");
    // A second pop-up sets off while the first is still in the air, so each has to keep its own
    // timer and amount.
    EventManager::GetMoney.Raise(100, platform);
    ASSERT_TRUE(popup);
    // Close to arrival, the first one must have less than a tenth of its way left.
    EXPECT_LT(glm::distance(popup->transform().position(), target), glm::distance(screen, target) * 0.1f);
    // Three frames land the first pop-up, while the second has flown only 3 of its 15.
    hud.RunFor(3 * kFrame);
    EXPECT_EQ(hud.ui->MoneyCount, 100);
    EXPECT_EQ(hud.ui->MoneyText->text, "100");
    EXPECT_FALSE(popup) << "the pop-up is gone once it has paid";
    const auto& pulses = hud.gw->platform().haptics().Recorded();
    // Two raises but one arrival so far, and so one pulse.
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), rt::HapticKind::MediumImpact), 1);
    hud.RunFor(0.25f);
    EXPECT_EQ(hud.ui->MoneyCount, 200) << "the second pop-up pays on its own arrival";
}

TEST(UIManager, AReloadedLevelListensOnceAndPlaysOnFromTheSavedLeaderboard) {
    hm_test::GameWorld gw;
    const rt::Json scene =
        rt::Json::parse(hm_test::ReadText(hm_test::FixturesFolder() / "screens" / "hud_level.json"));
    std::vector<rt::Problem> problems;
    ASSERT_TRUE(rt::LoadSceneJson(*gw, "HUD level", scene, &problems));
    gw.Frames(1);
    EventManager::GameEnded.Raise(true);
    gw.Frames(8 * 60);
    // A copy, because the second win changes the shared data and the two states are compared at
    // the end.
    const LeaderboardData afterFirstWin = *LeaderboardData::Shared(*gw);
    EXPECT_EQ(screens_test::Stored(*gw), Utils::Serialize(LeaderboardDataHolder(afterFirstWin)));

    // Loaded into the same world, so the old level's listeners must leave the bus as it goes;
    // otherwise the sizes below would be 2.
    ASSERT_TRUE(rt::LoadSceneJson(*gw, "HUD level", scene, &problems));  // a retry
    gw.Frames(1);
    EXPECT_EQ(EventManager::GameEnded.size(), 1u);
    EXPECT_EQ(EventManager::FeverUsed.size(), 1u);
    EXPECT_EQ(EventManager::playLeaderBoard.size(), 0u) << "the leaderboard waits, hidden, in the win menu";
    EXPECT_EQ(gw->log().CountContaining("Load GameData from Keystash"), 1u)
        << "the new level's save service loaded";
    EXPECT_EQ(*LeaderboardData::Shared(*gw), afterFirstWin);

    EventManager::GameEnded.Raise(true);
    gw.Frames(8 * 60);
    const LeaderboardData& afterSecondWin = *LeaderboardData::Shared(*gw);
    // A smaller Orderstr is a better rank, so the second win must end below the first.
    EXPECT_LT(afterSecondWin.Player.Orderstr, afterFirstWin.Player.Orderstr)
        << "climbing on from the saved rank";
    EXPECT_EQ(screens_test::Stored(*gw), Utils::Serialize(LeaderboardDataHolder(afterSecondWin)));
    for (const auto& p : problems) ADD_FAILURE() << p.Text();
}

}  // namespace
