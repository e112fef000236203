// The player's sound, music and vibration settings as the sound service and
// the cues hear them.
#include <gtest/gtest.h>

#include "runtime/audio/audio_cue.hpp"
#include "runtime/audio/audio_system.hpp"
#include "runtime/platform/platform_services.hpp"
#include "tests/support/beep_bank.hpp"
#include "tests/support/test_world.hpp"

namespace {

// The check here is EXPECT because ASSERT returns without a value and cannot be used in a function
// that returns one.
std::shared_ptr<const rt::SoundBank> Bank() {
    std::vector<rt::Problem> problems;
    auto bank = hm_test::BeepBank(problems);
    EXPECT_TRUE(problems.empty());
    return bank;
}

using hm_test::Loudest;

TEST(AudioSettings, SoundOffStartsNoEffectAndMusicOffSilencesTheLoop) {
    hm_test::TestWorld w;
    rt::SettingsStore& settings = w->platform().settings();
    // Set takes a whole group of settings: fields not named go back to their defaults, which is
    // why music is left on here and has to be named again when it is switched off later.
    settings.Set({.sound = false});  // before the sound service exists, as read at start
    rt::AudioSystem& audio = w->System<rt::AudioSystem>();
    audio.UseBank(Bank());
    rt::Mixer& mixer = audio.mixer();
    const uint32_t beep = audio.Intern("beep"), tune = audio.Intern("tune");

    EXPECT_EQ(audio.Play(beep), 0u) << "no voice started";
    EXPECT_EQ(Loudest(mixer), 0.0f);
    EXPECT_EQ(audio.played().size(), 1u) << "but recorded, as headless runs record it";
    settings.Set({.sound = true});
    // A sound gets one voice per frame, so the next Play is given a new frame.
    w.Frames(1);
    audio.Play(beep);
    EXPECT_GT(Loudest(mixer), 0.3f);

    audio.PlayMusic(tune, 0);
    EXPECT_GT(Loudest(mixer), 0.1f);
    // No frame runs between this and the measurement: the mixer must follow a changed setting at
    // once.
    settings.Set({.sound = true, .music = false});
    EXPECT_EQ(Loudest(mixer), 0.0f);
    settings.ToggleMute();  // M
    settings.ToggleMute();
    EXPECT_EQ(Loudest(mixer), 0.0f) << "unmuting brings back what was on, and music was off";
    // The defaults have both sound and music on.
    settings.Set({});
    EXPECT_GT(Loudest(mixer), 0.1f) << "the loop ran on unheard and is picked up";

    w->ApplicationPause(true);
    EXPECT_EQ(Loudest(mixer), 0.0f) << "a paused game is silent, music included";
    EXPECT_EQ(audio.Play(beep), 0u);
    w->ApplicationPause(false);
    EXPECT_GT(Loudest(mixer), 0.1f) << "and sounds again when it resumes";
}

TEST(AudioSettings, VibrationOffSendsNoPulseButThePulsesSoundStillPlays) {
    hm_test::TestWorld w;
    w->platform().settings().Set({.vibration = false});
    rt::GameObject& o = w->CreateObject("cue");
    // Off until the fields are set, so that the cue is enabled with its haptic name in place.
    o.SetActive(false);
    auto* cue = o.AddComponent<rt::AudioCue>();
    cue->sound = "knock";
    cue->haptic = "Failure";
    o.SetActive(true);
    int sent = 0;
    w->platform().haptics().SetBackend([&](rt::HapticKind) { ++sent; });
    w.Frames(1);
    w->platform().haptics().Pulse(rt::HapticKind::Failure);
    EXPECT_EQ(sent, 0);
    // With vibration off the pulse reaches neither the backend nor the record, yet the cue still
    // hears it.
    EXPECT_TRUE(w->platform().haptics().Recorded().empty());
    rt::AudioSystem& audio = w->System<rt::AudioSystem>();
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.NameOf(audio.played()[0].sound), "knock");
    // The backend holds a reference to the local counter, which is destroyed before the world, so
    // it is taken out first.
    w->platform().haptics().SetBackend({});
}

}  // namespace
