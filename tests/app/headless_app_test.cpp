/*
 * Runs the headless game in temporary folders and judges it by its exit status, the files it
 * leaves and the JSON-lines report it writes. Most tests build options with the shared helper,
 * change a field or two, call RunHeadless and then pick events out of the report. A test's folder
 * carries the save data, so a second run in the same folder continues from the first, while
 * separate folders give independent starts. The replay test also writes an input log beforehand,
 * aimed with a position measured in a world of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/headless/headless_app.hpp"
#include "game/game_types.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input_log.hpp"
#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

namespace {

std::vector<rt::Json> ReadReport(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<rt::Json> out;
    for (std::string line; std::getline(in, line);) out.push_back(rt::Json::parse(line));
    return out;
}

// The save data and the report go under the given folder, and only the content is shared between
// tests. RunHeadless is expected to work from these options alone, so a test that needs something
// unusual changes the returned copy.
HeadlessOptions Options(const hm_test::TempFolder& folder, int frames) {
    HeadlessOptions o;
    o.contentRoot = hm_test::ContentFolder();
    o.dataFolder = folder.path() / "data";
    o.frames = frames;
    o.reportFile = (folder.path() / "report.jsonl").string();
    o.echoLog = false;
    return o;
}

TEST(Headless, ReportsSceneLoadsAndSavesAndQuitsAfterTheFrames) {
    hm_test::TempFolder folder;
    ASSERT_EQ(RunHeadless(Options(folder, 10)), 0);
    auto report = ReadReport(folder.path() / "report.jsonl");
    std::vector<std::string> scenes;
    int saves = 0;
    for (const auto& line : report) {
        if (line["event"] == "scene-loaded") scenes.push_back(line["scene"].get<std::string>());
        // Other files may be saved too, so only writes of the database count towards the two
        // expected below.
        if (line["event"] == "saved" && line["file"] == "Database.txt") ++saves;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Opening", "Level 1"}));
    EXPECT_GE(saves, 2) << "the opening and the quit both save";
    EXPECT_EQ(report.back()["event"], "saved") << "quitting saves";
    EXPECT_EQ(report.back()["file"], "Database.txt");
    // The save on quitting carries the requested frame count, 10, which shows that the run was not
    // cut short.
    EXPECT_EQ(report.back()["frame"], 10);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "Database.txt"));
}

TEST(Headless, TheSameSeedGivesTheSameRun) {
    // Two folders, because a second run in the first one would start from its saved progress and
    // differ for that reason. Options sets no seed, so both runs use the same default.
    hm_test::TempFolder a, b;
    ASSERT_EQ(RunHeadless(Options(a, 30)), 0);
    ASSERT_EQ(RunHeadless(Options(b, 30)), 0);
    EXPECT_EQ(ReadReport(a.path() / "report.jsonl"), ReadReport(b.path() / "report.jsonl"));
}

TEST(Headless, AStoredSceneIndexNamingNoSceneStillStartsTheGame) {
    hm_test::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    // Written before the run so that the game finds it as stored progress. The index of -4 matches
    // no scene, and the level number 3 is what has to decide: the expected load after the opening
    // is Level 3.
    std::ofstream(folder.path() / "data" / "Database.txt") << R"({"LevelData":{"Level":3,"SceneIndex":-4}})";
    // Both passes use one folder on purpose. The second reads the database the first left behind,
    // and its report must again hold just two scene loads, so the report has to start afresh with
    // each run.
    for (int run = 0; run < 2; ++run) {  // and the start after it, from what the first one saved
        SCOPED_TRACE(run);
        ASSERT_EQ(RunHeadless(Options(folder, 10)), 0);
        std::vector<std::string> scenes;
        for (const auto& line : ReadReport(folder.path() / "report.jsonl"))
            if (line["event"] == "scene-loaded") scenes.push_back(line["scene"].get<std::string>());
        EXPECT_EQ(scenes, (std::vector<std::string>{"Opening", "Level 3"}));
    }
}

TEST(Headless, AnOpeningSceneThatIsNotThereIsAnErrorWithANonZeroStatus) {
    hm_test::TempFolder folder;
    HeadlessOptions o = Options(folder, 10);
    o.openingScene = "No Such Scene";
    EXPECT_EQ(RunHeadless(o), 1);
}

// A replayed run whose player pressed the pause button: nobody can resume a
// headless run, so it saves as a pause does and goes straight on.
TEST(Headless, APauseInAReplaySavesAndTheRunGoesOn) {
    hm_test::TempFolder folder;
    glm::vec2 button{0.0f};
    {
        // Where the level's pause button is on the log's screen.
        rt::WorldOptions options;
        options.contentRoot = hm_test::ContentFolder();
        options.types = MakeGameTypes();
        options.platform.dataFolder = folder.path() / "probe";
        // This world exists only to measure the button and is gone before the replay starts. Its
        // data folder is "probe" rather than "data", so whatever it saves cannot change the run
        // under test.
        rt::World world(std::move(options));
        ASSERT_TRUE(world.LoadSceneNow("Level 1"));
        world.Step(1.0f / 60.0f);
        const rt::GameObject* pause = world.FindObject("HUD/PauseMenu/PauseButton");
        ASSERT_NE(pause, nullptr);
        button = {pause->transform().position().x, pause->transform().position().y};
    }
    // The press goes in at frame 20 and the release at 21. The pause's save is then looked for at
    // frame 22, that is kLift + 1.
    constexpr int64_t kLift = 21;
    std::ofstream log(folder.path() / "input.jsonl");
    log << rt::FormatInputLogHeader({{1080, 1920}, 1}) << '\n';
    for (int64_t frame : {kLift - 1, kLift}) {
        rt::InputLogFrame line;
        line.frame = frame;
        // Both lines use the same point, so the touch begins and ends on the button and counts as
        // a click rather than a drag.
        line.input.touches.push_back(
            {0, button, {0, 0}, frame < kLift ? rt::TouchPhase::Began : rt::TouchPhase::Ended});
        log << rt::FormatInputLogFrame(line) << '\n';
    }
    // Closing flushes the log. RunHeadless opens the file by name and could otherwise find it
    // empty or cut short.
    log.close();

    HeadlessOptions options = Options(folder, 60);
    options.replayFile = (folder.path() / "input.jsonl").string();
    ASSERT_EQ(RunHeadless(options), 0);
    std::vector<int64_t> saves;
    for (const auto& line : ReadReport(folder.path() / "report.jsonl"))
        if (line["event"] == "saved" && line["file"] == "Database.txt")
            saves.push_back(line["frame"].get<int64_t>());
    // Searched for rather than compared with a whole list, since the opening and the quit save as
    // well.
    EXPECT_NE(std::find(saves.begin(), saves.end(), kLift + 1), saves.end()) << "saved when the click paused";
    EXPECT_EQ(saves.back(), 60) << "and played on to its last frame";
}

}  // namespace

namespace {

TEST(Headless, SoundsAreRecordedAndReportedOnlyWhenAsked) {
    std::vector<std::vector<std::string>> heard;
    // The two runs differ only in this flag: heard[0] is the run that was not asked for sounds,
    // heard[1] the one that was.
    for (bool reportSounds : {false, true}) {
        hm_test::TempFolder folder;
        HeadlessOptions options = Options(folder, 400);
        options.autoplay = "careful";
        options.reportSounds = reportSounds;
        ASSERT_EQ(RunHeadless(options), 0);
        std::vector<std::string> sounds;
        // Joins name and frame into one string such as "music-run@0", so a single comparison
        // checks both what was played and when.
        for (const auto& line : ReadReport(folder.path() / "report.jsonl"))
            if (line["event"] == "sound")
                sounds.push_back(line["sound"].get<std::string>() + "@" + line["frame"].dump());
        heard.push_back(sounds);
    }
    EXPECT_TRUE(heard[0].empty());
    ASSERT_FALSE(heard[1].empty());
    EXPECT_EQ(heard[1].front(), "music-run@0") << "the run's loop starts with the level";
    // rfind with position 0 tests for a prefix: "absorb@57" matches at whatever frame it happens,
    // while a longer name that merely ends in "absorb" does not.
    EXPECT_NE(std::find_if(heard[1].begin(), heard[1].end(),
                           [](const std::string& s) { return s.rfind("absorb@", 0) == 0; }),
              heard[1].end())
        << "the autoplayer absorbs a platform in its first seconds";
}

}  // namespace
