// The pause and gear buttons, the pause panel and the settings panel of the
// shipped HUD, and the frozen frames in which they answer.
#include "game/screens/pause_menu.hpp"

#include <gtest/gtest.h>

#include "game/screens/settings_panel.hpp"
#include "runtime/input/touch_tracker.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/interface_frame.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/touch_capture.hpp"
#include "runtime/ui/ui_system.hpp"
#include "tests/game/screens/screens_support.hpp"

namespace {

// Each test gets its own world with the "hud" template in it. menu stays null when the template
// does not build or has no PauseMenu child, hence the assert that opens the first test.
struct Hud {
    hm_test::GameWorld gw;
    PauseMenu* menu = nullptr;

    Hud() {
        if (rt::GameObject* root = screens_test::Place(*gw, "hud"))
            if (rt::GameObject* m = root->FindChild("PauseMenu")) menu = m->GetComponent<PauseMenu>();
        gw.Frames(1);
    }
    // Paths start below the menu: "PausePanel/QuitButton" is looked up as
    // "HUD/PauseMenu/PausePanel/QuitButton". Hidden objects have to be found as well, since Shown
    // is also asked about closed panels.
    rt::GameObject& Object(const std::string& path) {
        rt::GameObject* o = gw->FindObject("HUD/PauseMenu/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Calls the button directly, with no touch, layout or frame in between, so the effects must be
    // visible as soon as the call returns.
    void Click(const std::string& path) { Object(path).GetComponent<rt::Button>()->Click(); }
    // Asks the whole chain of parents: a button inside a closed panel is not shown, whatever its
    // own flag says.
    bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
    bool paused() { return gw->platform().pause().paused(); }
    glm::vec2 Centre(const std::string& path) {
        const glm::vec3 p = Object(path).transform().position();
        return {p.x, p.y};
    }
};

TEST(PauseMenu, ThePauseAndGearButtonsPauseAndThePanelsLeadBackToTheGame) {
    Hud hud;
    ASSERT_NE(hud.menu, nullptr);
    EXPECT_TRUE(hud.Shown("PauseButton"));
    EXPECT_TRUE(hud.Shown("GearButton"));
    EXPECT_FALSE(hud.Shown("PausePanel"));
    EXPECT_FALSE(hud.Shown("SettingsPanel"));

    hud.Click("PauseButton");
    EXPECT_TRUE(hud.paused());
    EXPECT_TRUE(hud.Shown("PausePanel"));
    hud.Click("PausePanel/SettingsButton");
    EXPECT_TRUE(hud.Shown("SettingsPanel"));
    EXPECT_FALSE(hud.Shown("PausePanel"));
    hud.Click("SettingsPanel/BackButton");
    EXPECT_TRUE(hud.Shown("PausePanel")) << "back to the pause panel it came from";
    EXPECT_TRUE(hud.paused());
    hud.Click("PausePanel/ResumeButton");
    EXPECT_FALSE(hud.paused());
    EXPECT_FALSE(hud.Shown("PausePanel"));

    // The gear skips the pause panel, so the same back button must now end the pause instead of
    // returning to that panel.
    hud.Click("GearButton");
    EXPECT_TRUE(hud.paused());
    EXPECT_TRUE(hud.Shown("SettingsPanel"));
    EXPECT_FALSE(hud.Shown("PausePanel"));
    hud.Click("SettingsPanel/BackButton");
    EXPECT_FALSE(hud.paused()) << "opened from the gear, back is back to the game";
    EXPECT_FALSE(hud.Shown("SettingsPanel"));
}

TEST(PauseMenu, APauseFromAKeyOpensThePausePanelAndQuitIsThereOnlyWhereOffered) {
    for (bool quitOffered : {false, true}) {
        SCOPED_TRACE(quitOffered ? "a desktop" : "a web page");
        Hud hud;
        rt::PlayerPause& pause = hud.gw->platform().pause();
        pause.SetQuitOffered(quitOffered);
        // The pause is set on the platform service and no menu button is clicked, so the panel can
        // only open if the menu follows the service's state.
        pause.Set(true);
        EXPECT_TRUE(hud.Shown("PausePanel"));
        EXPECT_EQ(hud.Shown("PausePanel/QuitButton"), quitOffered);
        hud.Click("PausePanel/QuitButton");  // a click the screen cannot give when hidden
        EXPECT_EQ(hud.gw->quitRequested(), quitOffered);
        pause.Set(false);
        EXPECT_FALSE(hud.Shown("PausePanel"));
    }
}

TEST(PauseMenu, WhilePausedOnlyTheMenuHearsThePlayerAndTheClocksStandStill) {
    Hud hud;
    hud.Click("PauseButton");
    // No frame has run since the click opened the panel, and Centre reads positions, so the layout
    // must come before the first touch is aimed.
    hud.gw->System<rt::UISystem>().Layout();  // where the just-opened panel's buttons are
    // A copy, not a reference, so that it keeps the values from before the tap.
    const rt::Time before = hud.gw->time();
    rt::GameObject* start = hud.gw->FindObject("HUD/StartButton");
    ASSERT_NE(start, nullptr);
    // The start button is the witness for touches leaking into the game. It must be active
    // beforehand, or finding it active at the end would prove nothing.
    ASSERT_TRUE(start->activeSelf());

    // A tap on the resume button, in frames of a frozen game.
    rt::TouchTracker finger;
    finger.PointerDown(1, hud.Centre("PausePanel/ResumeButton"));
    rt::FrameInput down{finger.NextFrame(), {}};
    // Only the interface runs here. An ordinary gw.Frames(1) would advance the very clocks that
    // are compared below.
    rt::RunInterfaceFrame(*hud.gw, down);
    EXPECT_TRUE(hud.paused()) << "a button clicks when the finger lifts";
    finger.PointerUp(1, hud.Centre("PausePanel/ResumeButton"));
    // The second of two frames: the first carried the press, this one carries the lift that makes
    // the click.
    rt::RunInterfaceFrame(*hud.gw, {finger.NextFrame(), {}});

    EXPECT_FALSE(hud.paused());
    EXPECT_FALSE(hud.Shown("PausePanel"));
    EXPECT_EQ(hud.gw->time().frameCount, before.frameCount);
    EXPECT_EQ(hud.gw->time().realtime, before.realtime);
    EXPECT_EQ(hud.gw->time().time, before.time);
    EXPECT_TRUE(start->activeSelf())
        << "the game never heard the touch (a touch on the track hides the start button)";
    EXPECT_TRUE(hud.gw->input().frame().touches.empty()) << "nor will it on the next frame";
}

TEST(PauseMenu, APressOnTheGearIsTheInterfacesAloneAndNotATouchOnTheTrack) {
    Hud hud;
    rt::GameObject* start = hud.gw->FindObject("HUD/StartButton");
    ASSERT_NE(start, nullptr);
    // Lives outside the lambda because a capture spans frames: a finger that went down on a button
    // stays with the interface until it is lifted.
    rt::CapturedTouches captured;
    rt::TouchTracker fingers;
    const glm::vec2 gear = hud.Centre("GearButton");
    // Halfway across and at 0.6 of the height, so a 1000 by 2000 screen would give (500, 1200).
    const glm::vec2 track = hud.gw->input().screenSize() * glm::vec2(0.5f, 0.6f);
    // A front end's frame: what the interface takes runs alone, the rest is the game's.
    auto frame = [&] {
        rt::FrameInput input{fingers.NextFrame(), {}};
        // Has to run before SetFrame: Take removes the interface's touches from input, and what is
        // left in it is handed to the game two lines below.
        rt::FrameInput own = captured.Take(*hud.gw, input);
        if (!own.touches.empty()) rt::RunInterfaceFrame(*hud.gw, own);
        hud.gw->input().SetFrame(input);
        // The lift on the gear pauses the game inside the interface frame, so from that moment the
        // world must not advance.
        if (!hud.paused()) hud.gw.Frames(1);
        return own.touches.size();
    };
    fingers.PointerDown(1, gear);
    EXPECT_EQ(frame(), 1u);
    fingers.PointerMove(1, gear + glm::vec2(2, 0));
    EXPECT_EQ(frame(), 1u) << "the whole touch, not only its start";
    EXPECT_TRUE(start->activeSelf())
        << "the game did not hear it (a touch on the track hides the start button)";
    fingers.PointerUp(1, gear + glm::vec2(2, 0));
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(hud.paused());
    EXPECT_TRUE(hud.Shown("SettingsPanel"));

    // Ends the pause, without which the next frame() would not run the game and the start button
    // could not react.
    hud.Click("SettingsPanel/BackButton");
    // Id 1 again, now away from the buttons: the capture must have ended with the lift and not
    // cling to the id.
    fingers.PointerDown(1, track);
    EXPECT_EQ(frame(), 0u) << "the same finger id on the track belongs to the game";
    EXPECT_FALSE(start->activeSelf());
}

TEST(SettingsPanel, SwitchesTurnTheirSettingOverStoreItAndShowIt) {
    Hud hud;
    rt::SettingsStore& settings = hud.gw->platform().settings();
    hud.Click("GearButton");
    // Looks the label up afresh on each call, so it returns the text as it is now.
    auto state = [&](const std::string& row) {
        return hud.Object("SettingsPanel/" + row + "/Switch/State").GetComponent<rt::Text>()->text;
    };
    EXPECT_EQ(state("SoundRow"), "ON");
    EXPECT_FALSE(hud.Shown("SettingsPanel/FullscreenRow")) << "no fullscreen to switch here";

    hud.Click("SettingsPanel/SoundRow/Switch");
    hud.Click("SettingsPanel/VibrationRow/Switch");
    // Fullscreen is not named, so it is compared with its default. Music was not clicked and must
    // still be on.
    EXPECT_EQ(settings.current(), (rt::Settings{.sound = false, .music = true, .vibration = false}));
    EXPECT_EQ(state("SoundRow"), "OFF");
    EXPECT_EQ(state("MusicRow"), "ON");
    EXPECT_EQ(state("VibrationRow"), "OFF");
    // The order matters: the preferences are reread first, then the settings are rebuilt from
    // them. Settings that had only changed in memory would be lost here and fail the next check.
    hud.gw->platform().preferences().Reload();  // what the file holds
    settings.Reload();
    EXPECT_EQ(settings.current(), (rt::Settings{.sound = false, .music = true, .vibration = false}));

    // Sound is already off and music still on, so muting has to turn music off. No switch was
    // clicked, so the label must follow the store itself.
    settings.ToggleMute();  // the desktop's M key, with the panel open
    EXPECT_EQ(state("MusicRow"), "OFF");

    hud.Click("SettingsPanel/BackButton");
    // The offer changes while the panel is closed, and the row must be there the next time it
    // opens.
    settings.SetFullscreenOffered(true);
    hud.Click("GearButton");
    ASSERT_TRUE(hud.Shown("SettingsPanel/FullscreenRow"));
    hud.Click("SettingsPanel/FullscreenRow/Switch");
    EXPECT_TRUE(settings.current().fullscreen);
    EXPECT_EQ(state("FullscreenRow"), "ON");
}

}  // namespace
