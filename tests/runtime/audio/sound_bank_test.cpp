/*
 * Builds sound banks from JSON text, from a folder and from descriptions, then checks the samples
 * made and the problems reported. Reading never stops at the first mistake: a bad entry or file is
 * left out, a problem naming its place is added to the caller's list, and the rest loads. Tests
 * about messages skip making samples, while those about sound measure pitch and peaks instead of
 * comparing whole waveforms.
 */
#include "runtime/audio/sound_bank.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "runtime/audio/synthesiser.hpp"

namespace {

// Reads the text as the one file "audio/test.json", the name expected in the messages. The text
// must be valid JSON, since parse throws before the bank sees it; damaged text is tried through a
// folder instead.
rt::SoundBank Bank(const char* text, std::vector<rt::Problem>& problems,
                   rt::SoundBank::Samples samples = rt::SoundBank::Samples::Make) {
    return rt::SoundBank::FromJson({{"audio/test.json", rt::Json::parse(text)}}, samples, problems);
}

std::string Texts(const std::vector<rt::Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.Text() + "\n";
    return out;
}

// Upward zero crossings per second of a stretch of samples.
float Frequency(const std::vector<float>& s, size_t from, size_t to, int rate) {
    // Counts steps from below zero to zero or above, one per cycle of a plain tone. For example,
    // 176 crossings in 19200 samples at 48000 per second give 176 * 48000 / 19200 = 440. One
    // crossing more or less shifts that by 2.5, so the tolerance below allows for two.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(to - from);
}

TEST(SoundBank, ReadsSoundsAndMusicAndSynthesisesThem) {
    std::vector<rt::Problem> problems;
    const rt::SoundBank bank = Bank(R"({
      "sounds": {
        "beep": { "duration": 0.5, "layers": [ { "wave": "sine", "frequency": 440, "attack": 0, "decay": 0,
                                                  "sustain": 1, "release": 0.1 } ] },
        "rise": { "duration": 1, "layers": [ { "wave": "square", "frequency": 200, "sweepTo": 800 } ] },
        "hiss": { "duration": 0.2, "layers": [ { "wave": "noise", "filter": "lowpass", "cutoff": 800 } ] }
      },
      "music": { "loop": { "tempo": 120, "stepsPerBeat": 2,
                           "tracks": [ { "instrument": "beep", "notes": "A4 . A5 ." } ] } } })",
                                    problems);
    ASSERT_TRUE(problems.empty()) << Texts(problems);
    // Sounds and music share one list, sorted by name and not in the order of the file.
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"beep", "hiss", "loop", "rise"}));
    EXPECT_TRUE(bank.IsMusic("loop"));
    EXPECT_FALSE(bank.IsMusic("beep"));

    const rt::SoundBuffer& beep = *bank.Find("beep");
    EXPECT_NEAR(beep.seconds(), 0.5f, 0.001f);
    // The first 19200 samples are 0.4 s, which ends where the 0.1 s release of the half-second
    // beep begins.
    EXPECT_NEAR(Frequency(beep.samples, 0, 19200, 48000), 440.0f, 5.0f);
    // Sample 2400 lies 2400 * 440 / 48000 = 22 whole cycles in, so the wave must be back at a zero
    // crossing there. Magnitudes are compared, which leaves the sign open.
    EXPECT_NEAR(std::abs(beep.samples[2400]), std::abs(std::sin(2400 * 440 * 2 * 3.14159265f / 48000)),
                0.01f);
    EXPECT_LT(std::abs(beep.samples.back()), 0.01f) << "the release ends at silence";

    const rt::SoundBuffer& rise = *bank.Find("rise");
    // From 200 to 800 is a factor of 4, but each stretch averages over a tenth of a second of the
    // sweep, so only a factor of 3 is asked for.
    EXPECT_LT(Frequency(rise.samples, 0, 4800, 48000), Frequency(rise.samples, 43200, 48000, 48000) / 3)
        << "the sweep climbs two octaves";

    // Noise has no pitch to measure, so it is only checked to be audible after the filter.
    const auto& hiss = bank.Find("hiss")->samples;
    EXPECT_GT(*std::max_element(hiss.begin(), hiss.end()), 0.05f);

    // Four steps of a quarter second; the second note an octave above the first.
    const rt::SoundBuffer& loop = *bank.Find("loop");
    // 120 beats a minute at 2 steps a beat are 4 steps a second, so the four steps fill 48000
    // samples, 12000 each.
    EXPECT_EQ(loop.samples.size(), 48000u);
    // Each window starts 1000 samples after its note: the first note begins at sample 0, the
    // second at step 2, sample 24000.
    EXPECT_NEAR(Frequency(loop.samples, 1000, 11000, 48000), 440.0f, 10.0f);
    EXPECT_NEAR(Frequency(loop.samples, 25000, 35000, 48000), 880.0f, 10.0f);
    // The first note lasts half a second, into the rest after it.
    EXPECT_GT(std::abs(*std::max_element(loop.samples.begin() + 13000, loop.samples.begin() + 20000,
                                         [](float a, float b) { return std::abs(a) < std::abs(b); })),
              0.5f);
}

// The tone outlasts the half second left to it, so its tail has to be mixed in from sample 0.
// Without that the opening rest would be silent and the peak measured there would be 0.
TEST(SoundBank, ANoteCarriedPastTheLoopEndSoundsAtItsStart) {
    rt::SoundDescription tone{0.8f, 1.0f, {rt::SoundLayer{}}};
    rt::MusicDescription music{
        120, 1, 1, {{"tone", 1, {0, 1}}}};  // a rest, then the note in the last half second
    // The lookup answers with the same tone for whatever name is asked. At 1000 samples a second
    // the two half-second steps make the 1000 samples checked next.
    const rt::SoundBuffer loop = rt::Sequence(music, 1000, [&](std::string_view) { return &tone; });
    ASSERT_EQ(loop.samples.size(), 1000u);
    const float start =
        std::abs(*std::max_element(loop.samples.begin(), loop.samples.begin() + 20,
                                   [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(start, 0.1f);
}

TEST(SoundBank, ProblemsNameTheFileTheSoundAndTheField) {
    struct Case {
        const char* json;
        const char* text;  // a problem's full text contains it
    };
    // Positions are counted in two ways: list indexes in a field's path start at 0, as in
    // layers[0], while the steps of a note line start at 1, so in "C4 H2" the bad note is step 2.
    const Case cases[] = {
        {R"({"sounds": {"a": {"layers": [{"wave": "sine", "frequency": -3}]}}})",
         "audio/test.json: object 'a', field 'layers[0].frequency': expected a number from 1 to 20000, found "
         "-3"},
        {R"({"sounds": {"a": {"layers": [{"wave": "flute"}]}}})",
         "field 'layers[0].wave': expected one of sine"},
        {R"({"sounds": {"a": {"layers": []}}})", "object 'a', field 'layers': expected a list"},
        {R"({"sounds": {"a": {"duration": "long", "layers": [{}]}}})", "field 'duration': expected a number"},
        {R"({"sounds": {"a": {"layers": [{"frequncy": 3}]}}})", "field 'layers[0].frequncy': unknown field"},
        {R"({"sounds": {"a": {"duration": 99, "layers": [{}]}}})", "field 'duration'"},
        {R"({"sounds": {"a": 3}})", "object 'a': expected an object, found number"},
        {R"({"sounds": []})", "field 'sounds': expected an object of named entries"},
        {R"({"effects": {}})", "field 'effects': unknown field"},
        {R"([1, 2])", "audio/test.json: expected an object"},
        {R"({"music": {"m": {"tracks": [{"instrument": "nothing", "notes": "C4"}]}}})",
         "object 'm', field 'tracks[0].instrument': \"nothing\" is not a sound"},
        {R"({"sounds": {"s": {"layers": [{}]}}, "music": {"m": {"tracks": [{"instrument": "s", "notes": "C4 H2"}]}}})",
         "field 'tracks[0].notes': step 2: \"H2\" is not a note"},
        {R"({"sounds": {"s": {"layers": [{}]}}, "music": {"m": {"stepsPerBeat": 2.5, "tracks": [{"instrument": "s", "notes": "x"}]}}})",
         "field 'stepsPerBeat': expected a whole number"},
        {R"({"music": {"m": {"tracks": [{"instrument": "m", "notes": "x"}]}}})", "\"m\" is not a sound"},
    };
    for (const Case& c : cases) {
        std::vector<rt::Problem> problems;
        Bank(c.json, problems, rt::SoundBank::Samples::Skip);
        // Looks for the text anywhere in the joined problems, so a case may give part of a message
        // and further problems do not fail it.
        EXPECT_NE(Texts(problems).find(c.text), std::string::npos) << c.json << "\n" << Texts(problems);
    }
}

// The files are read in the order given, so the "good" of a.json stays and the one in b.json is
// reported as a duplicate. The first problem is the "bad" sound, whose layers are a number.
TEST(SoundBank, ABadSoundIsLeftOutAndTheRestLoad) {
    std::vector<rt::Problem> problems;
    const rt::SoundBank bank = rt::SoundBank::FromJson(
        {{"audio/a.json", rt::Json::parse(R"({"sounds": {"good": {"layers": [{}]}, "bad": {"layers": 1}}})")},
         {"audio/b.json",
          rt::Json::parse(R"({"sounds": {"good": {"layers": [{}]}, "other": {"layers": [{}]}}})")}},
        rt::SoundBank::Samples::Skip, problems);
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"good", "other"}));
    EXPECT_TRUE(bank.LeftOut("bad"));
    ASSERT_EQ(problems.size(), 2u) << Texts(problems);
    EXPECT_EQ(problems[1].Text(), "audio/b.json: object 'good': the name is already used in audio/a.json");
    // The name is known all the same: Names() lists a sound even when no samples were made for it.
    EXPECT_EQ(bank.Find("good"), nullptr) << "samples were skipped";
}

TEST(SoundBank, AFolderWithADamagedFileStillLoadsTheOthers) {
    // The process id in the folder name keeps test programs running at the same time out of each
    // other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("hexmarch-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the folder is loaded.
    std::ofstream(folder / "a.json") << R"({"sounds": {"tick": {"duration": 0.05, "layers": [{}]}}})";
    // Cut off after the key, so the file cannot be parsed at all.
    std::ofstream(folder / "b.json") << R"({"sounds": {"tock": )";
    std::vector<rt::Problem> problems;
    const rt::SoundBank bank = rt::SoundBank::Load(folder, rt::SoundBank::Samples::Make, problems);
    // Removed before the checks, so that a failing ASSERT leaves no folder behind.
    std::filesystem::remove_all(folder);
    EXPECT_NE(bank.Find("tick"), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, (folder / "b.json").string());
    EXPECT_NE(problems[0].message.find("not valid JSON"), std::string::npos);
}

}  // namespace
