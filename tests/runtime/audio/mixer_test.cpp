#include "runtime/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRate = 48000;

rt::SoundBuffer Constant(float value, size_t samples = 4800) {
    rt::SoundBuffer b;
    b.sampleRate = kRate;
    b.samples.assign(samples, value);
    return b;
}

std::vector<float> Render(rt::Mixer& mixer, size_t frames) {
    std::vector<float> out(2 * frames, 123.0f);  // stale values must be overwritten
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, GainPanAndVolumesScaleEachSide) {
    struct Case {
        float gain, pan, master, effects;
        float left, right;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.25f},  // the centre keeps both sides at full gain
        {0.5f, 0.0f, 1.0f, 1.0f, 0.125f, 0.125f},   {1.0f, -1.0f, 1.0f, 1.0f, 0.25f, 0.0f},  // hard left
        {1.0f, 0.5f, 1.0f, 1.0f, 0.125f, 0.25f},  // half right: the left side at half
        {1.0f, 0.0f, 0.5f, 0.5f, 0.0625f, 0.0625f},
    };
    const rt::SoundBuffer sound = Constant(0.25f);
    for (const Case& c : cases) {
        rt::Mixer mixer;
        mixer.SetMasterVolume(c.master);
        mixer.SetEffectsVolume(c.effects);
        ASSERT_NE(mixer.Play(sound, {c.gain, 1.0f, c.pan}), 0u);
        const auto out = Render(mixer, 64);
        EXPECT_FLOAT_EQ(out[10], c.left) << "gain " << c.gain << " pan " << c.pan;
        EXPECT_FLOAT_EQ(out[11], c.right) << "gain " << c.gain << " pan " << c.pan;
    }
}

TEST(Mixer, VoicesAddUpAndLoudSumsBendBelowFullScale) {
    struct Case {
        std::vector<float> voices;
        float low, high;  // where the mixed sample must fall
    };
    const Case cases[] = {
        {{0.7f, -0.2f}, 0.5f, 0.5f},        // below the knee: exact
        {{0.5f, 0.3f}, 0.8f, 0.8f},         // at the knee
        {{0.5f, 0.4f}, 0.88f, 0.9f},        // just above: bent a little
        {{0.7f, 0.7f, 0.7f}, 0.99f, 1.0f},  // far above: near full scale, never past it
        {{-0.9f, -0.9f, -0.9f, -0.9f}, -1.0f, -0.999f},
    };
    for (const Case& c : cases) {
        std::vector<rt::SoundBuffer> sounds;
        for (float v : c.voices) sounds.push_back(Constant(v));
        rt::Mixer mixer;
        for (const rt::SoundBuffer& s : sounds) mixer.Play(s);
        const auto out = Render(mixer, 16);
        EXPECT_GE(out[0], c.low) << c.voices.size() << " voices";
        EXPECT_LE(out[0], c.high) << c.voices.size() << " voices";
    }
    // The bend keeps order: a louder sum never comes out quieter.
    rt::Mixer a, b;
    const rt::SoundBuffer s1 = Constant(0.6f), s2 = Constant(0.65f);
    a.Play(s1), a.Play(s1), b.Play(s2), b.Play(s2);
    EXPECT_LT(Render(a, 4)[0], Render(b, 4)[0]);
}

TEST(Mixer, ASoundEndsAndAStoppedVoiceFallsSilent) {
    rt::Mixer mixer;
    const rt::SoundBuffer shortSound = Constant(0.3f, 100), longSound = Constant(0.3f);
    mixer.Play(shortSound);
    const rt::VoiceHandle stopped = mixer.Play(longSound);
    auto out = Render(mixer, 200);
    EXPECT_FLOAT_EQ(out[2 * 50], 0.6f);
    EXPECT_FLOAT_EQ(out[2 * 150], 0.3f);  // the short one is over
    mixer.Stop(stopped);
    out = Render(mixer, 200);
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, PitchPlaysFasterAndInterpolates) {
    rt::SoundBuffer ramp;
    ramp.sampleRate = kRate;
    for (int i = 0; i < 1000; ++i) ramp.samples.push_back(static_cast<float>(i) / 1000.0f);
    rt::Mixer mixer;
    mixer.Play(ramp, {1.0f, 2.0f, 0.0f});
    auto out = Render(mixer, 600);
    EXPECT_NEAR(out[2 * 100], 0.2f, 1e-5f);  // sample 200
    EXPECT_EQ(out[2 * 550], 0.0f);           // 1000 samples played in 500 frames
    mixer.Play(ramp, {1.0f, 0.5f, 0.0f});
    out = Render(mixer, 8);
    EXPECT_NEAR(out[2 * 3], 0.0015f, 1e-6f);  // halfway between samples 1 and 2
}

TEST(Mixer, WhenAllVoicesAreBusyTheOldestGivesWay) {
    rt::Mixer mixer({kRate, 2});
    const rt::SoundBuffer a = Constant(0.01f), b = Constant(0.1f), c = Constant(0.3f);
    mixer.Play(a);
    Render(mixer, 8);
    mixer.Play(b);
    mixer.Play(c);  // a is the oldest
    const auto out = Render(mixer, 8);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_EQ(mixer.activeVoices(), 2);
}

TEST(Mixer, MusicLoopsAndCrossFadesToTheNextLoop) {
    rt::Mixer mixer;
    const rt::SoundBuffer run = Constant(0.4f, 300), arena = Constant(0.2f, 300);
    mixer.PlayMusic(run, 0.0f);
    auto out = Render(mixer, 1000);  // longer than the loop: it repeats
    EXPECT_FLOAT_EQ(out[2 * 999], 0.4f);
    mixer.PlayMusic(arena, 480.0f / kRate);
    out = Render(mixer, 960);
    EXPECT_NEAR(out[0], 0.4f, 0.001f);
    EXPECT_NEAR(out[2 * 240], 0.3f, 0.001f);  // halfway: half of each
    EXPECT_NEAR(out[2 * 700], 0.2f, 1e-6f);
    mixer.PlayMusic(arena, 1.0f);  // the same loop again changes nothing
    EXPECT_NEAR(Render(mixer, 4)[0], 0.2f, 1e-6f);
    mixer.SetMusicVolume(0.5f);
    EXPECT_NEAR(Render(mixer, 4)[0], 0.1f, 1e-6f);
    mixer.StopMusic(0.0f);
    Render(mixer, 4);
    for (float s : Render(mixer, 64)) ASSERT_EQ(s, 0.0f);
}

TEST(Mixer, MutedPlaysNothingAndUnmutingBringsTheMusicBack) {
    rt::Mixer mixer;
    const rt::SoundBuffer loop = Constant(0.3f, 500), hit = Constant(0.5f);
    mixer.PlayMusic(loop, 0.0f);
    mixer.Play(hit);
    mixer.SetMuted(true);
    for (float s : Render(mixer, 256)) ASSERT_EQ(s, 0.0f);
    mixer.SetMuted(false);
    EXPECT_FLOAT_EQ(Render(mixer, 4)[0], 0.8f);
}

TEST(Mixer, AFullCommandRingDropsInsteadOfBlocking) {
    rt::Mixer mixer;
    const rt::SoundBuffer sound = Constant(0.1f);
    int started = 0;
    for (int i = 0; i < 1000; ++i) started += mixer.Play(sound) != 0;
    EXPECT_LT(started, 1000);
    EXPECT_EQ(mixer.droppedCommands(), static_cast<uint64_t>(1000 - started));
    Render(mixer, 4);
    EXPECT_NE(mixer.Play(sound), 0u);  // room again once the audio side has read the ring
}

}  // namespace
