/*
 * Checks what makes a cue play: a raised bus entry, a haptic pulse, switching its object on or
 * off, an animation state or event, or a direct call. Most checks read the audio system's record
 * of played sounds, which fills even without a bank; the bank test also measures what the mixer
 * puts out. The two bus entries are globals shared by the tests, so a cue has to leave its entry
 * when its object goes. Cues that listen for something get their fields set while their object is
 * off, and start listening when it is switched on.
 */
#include "runtime/audio/audio_cue.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"

#include <gtest/gtest.h>

#include "runtime/animation/animator.hpp"
#include "runtime/audio/audio_system.hpp"
#include "tests/support/beep_bank.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Bus entries of this test's own, named as content would name them.
RT_ENTRY_CONSTINIT rt::Action<int> g_collected;
RT_ENTRY_CONSTINIT rt::Action<> g_started;

// Gives the world's registry the names under which cues find the two globals, so raising a global
// directly in a test reaches the cues that name it.
std::shared_ptr<const rt::TypeRegistry> Types() {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->entries().Add("collected", g_collected);
    types->entries().Add("started", g_started);
    return types;
}

struct CueWorld : hm_test::TestWorld {
    CueWorld() : hm_test::TestWorld(Types()) {}
    rt::AudioSystem& audio() { return world->System<rt::AudioSystem>(); }
    // Adds the cue to an object that is already active and sets the sound afterwards. That suits
    // cues played by calling Play(); one that must listen from the moment it is enabled goes
    // through Configured instead.
    rt::AudioCue& Cue(const std::string& sound, rt::GameObject** objectOut = nullptr) {
        rt::GameObject& o = world->CreateObject("cue " + sound);
        auto* cue = o.AddComponent<rt::AudioCue>();
        cue->sound = sound;
        if (objectOut) *objectOut = &o;
        return *cue;
    }
    // Names in the order the sounds were recorded. A sound that was muted or had no bank to play
    // from is listed too, so this says what was asked for, not what was heard.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const rt::PlayedSound& p : audio().played()) names.push_back(audio().NameOf(p.sound));
        return names;
    }
};

// A cue configured before its object is switched on, as a scene builds it.
rt::AudioCue& Configured(CueWorld& w, const std::string& sound, void (*set)(rt::AudioCue&)) {
    rt::GameObject& o = w->CreateObject("cue " + sound);
    // Off before the cue is added, so that enabling happens only after the fields are set;
    // otherwise the cue would be enabled with an empty entry, haptic or state name.
    o.SetActive(false);
    auto* cue = o.AddComponent<rt::AudioCue>();
    cue->sound = sound;
    set(*cue);
    o.SetActive(true);
    return *cue;
}

TEST(AudioCue, AnEntryRaisedOncePlaysOnceAndOnlyWhileTheCueIsActive) {
    CueWorld w;
    rt::AudioCue& cue = Configured(w, "absorb", [](rt::AudioCue& c) { c.entry = "collected"; });
    rt::GameObject* object = &cue.gameObject();
    Configured(w, "start", [](rt::AudioCue& c) { c.entry = "started"; });
    w.Frames(1);
    g_collected.Raise(3);
    EXPECT_EQ(w.Played(), (std::vector<std::string>{"absorb"}));
    EXPECT_EQ(w.audio().played()[0].frame, w->time().frameCount);
    object->SetActive(false);
    g_collected.Raise(4);
    g_started.Raise();
    EXPECT_EQ(w.Played(), (std::vector<std::string>{"absorb", "start"}));
    object->SetActive(true);
    w.Frames(1);
    g_collected.Raise(5);
    EXPECT_EQ(w.Played(), (std::vector<std::string>{"absorb", "start", "absorb"}))
        << "registered once again, not twice";
    cue.entry = "started";  // renamed while listening: the entry it listens to is the one it leaves
    // Compared with a count taken beforehand and not with zero, because the "start" cue is still
    // listening to this entry.
    const size_t startedListeners = g_started.size();
    w->Destroy(*object);
    w.Frames(1);
    g_collected.Raise(6);
    EXPECT_EQ(w.Played().size(), 3u);
    EXPECT_EQ(g_collected.size(), 0u) << "the destroyed cue left the entry";
    EXPECT_EQ(g_started.size(), startedListeners);
}

TEST(AudioCue, HapticPulsesOfItsKindAndActivationPlayIt) {
    CueWorld w;
    Configured(w, "knock", [](rt::AudioCue& c) { c.haptic = "Failure"; });
    rt::AudioCue& shown = Configured(w, "shown", [](rt::AudioCue& c) {
        c.onEnable = true;
        c.onDisable = true;
    });
    // A pulse of another kind first: "knock" waits for Failure only, so this one must add nothing
    // to the list below.
    w->platform().haptics().Pulse(rt::HapticKind::SoftImpact);
    w->platform().haptics().Pulse(rt::HapticKind::Failure);
    w.Frames(1);
    shown.gameObject().SetActive(false);
    // The first "shown" comes from switching the object on, "knock" from the Failure pulse, and
    // the last "shown" from switching it off.
    EXPECT_EQ(w.Played(), (std::vector<std::string>{"shown", "knock", "shown"}));
    Configured(w, "odd", [](rt::AudioCue& c) { c.haptic = "Rumble"; });
    EXPECT_EQ(w->log().CountContaining(rt::LogLevel::Warning, "\"Rumble\""), 1u);
}

TEST(AudioCue, AnimationStatesAndEventsPlayIt) {
    CueWorld w;
    rt::GameObject& o = w->CreateObject("gate");
    auto* state = o.AddComponent<rt::AudioCue>();
    state->sound = "opening";
    state->animationState = "Opening";
    auto* animator = o.AddComponent<rt::Animator>();
    animator->SetController("cue_states");
    w.Frames(1);
    EXPECT_TRUE(w.Played().empty()) << "entering another state plays nothing";
    animator->SetTrigger("Open");
    w.Frames(12);
    // The state's enter, then its event at 0.1 s calling "Play" on the object's cues.
    EXPECT_EQ(w.Played(), (std::vector<std::string>{"opening", "opening"}));
}

TEST(AudioCue, AStreakRaisesThePitchUntilItLapses) {
    CueWorld w;
    rt::AudioCue& cue = w.Cue("absorb");
    cue.streakPitch = 2;
    cue.streakSeconds = 0.5f;
    cue.streakMax = 2;
    std::vector<int> streaks;
    // Frames to run before each play. Ten frames must take less than the 0.5 s window and forty
    // more than it: the streak goes 0, 1, 2, stays at its maximum of 2, and falls back to 0 after
    // the long gap.
    for (int frames : {1, 10, 10, 10, 40}) {
        w.Frames(frames);
        cue.Play();
        streaks.push_back(cue.streak());
    }
    EXPECT_EQ(streaks, (std::vector<int>{0, 1, 2, 2, 0}));
}

TEST(AudioCue, WithABankItSoundsAndAMutedMixerPlaysNothing) {
    std::vector<rt::Problem> problems;
    auto bank = hm_test::BeepBank(problems);
    ASSERT_TRUE(problems.empty());
    CueWorld w;
    w.audio().UseBank(bank);
    Configured(w, "beep", [](rt::AudioCue& c) { c.entry = "started"; });
    // Measuring also runs the mixer forward, so a call both returns the peak and uses up the sound
    // that was playing. Later lines call it just for that.
    auto loudest = [&] { return hm_test::Loudest(w.audio().mixer()); };
    g_started.Raise();
    EXPECT_GT(loudest(), 0.3f);
    // A sound gets one voice per frame, so the muted raises need a frame of their own.
    w.Frames(1);
    w.audio().mixer().SetMuted(true);
    g_started.Raise();
    g_started.Raise();  // the same frame: one sound
    w.audio().mixer().SetMuted(false);
    loudest();  // the first beep ends
    EXPECT_EQ(loudest(), 0.0f) << "the beep raised while muted was never started";
    // Three raises leave two records: the first beep, and one for the two raises that reached the
    // same cue within one frame.
    EXPECT_EQ(w.Played().size(), 2u) << "both are recorded";

    // Two cues of one sound in one frame: both recorded, one voice.
    w.Frames(1);
    w.Cue("beep").Play();
    w.Cue("beep").Play();
    // Two floats per frame, left and right. The block is kept short so that the beep is still
    // sounding when the voices are counted.
    std::vector<float> out(2 * 48);
    w.audio().mixer().Mix(out.data(), 48);
    EXPECT_EQ(w.audio().mixer().activeVoices(), 1);
    EXPECT_EQ(w.Played().size(), 4u);
    // Lets the beep run out, so that the next peak measured is the tune's alone.
    loudest();

    rt::AudioCue& tune = w.Cue("tune");
    tune.music = true;
    // No fade, so the loop is at full level in the very first measurement.
    tune.fade = 0;
    tune.Play();
    EXPECT_GT(loudest(), 0.1f);
    w.audio().mixer().SetMuted(true);
    EXPECT_EQ(loudest(), 0.0f);
}

}  // namespace
