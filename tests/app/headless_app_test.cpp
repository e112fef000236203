#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/headless/headless_app.hpp"
#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

namespace {

std::vector<rt::Json> ReadReport(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<rt::Json> out;
    for (std::string line; std::getline(in, line);) out.push_back(rt::Json::parse(line));
    return out;
}

HeadlessOptions Options(const hm_test::TempFolder& folder, int frames) {
    HeadlessOptions o;
    o.contentRoot = HEXMARCH_CONTENT_DIR;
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
        if (line["event"] == "saved" && line["file"] == "Database.txt") ++saves;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Opening", "Level 1"}));
    EXPECT_GE(saves, 2) << "the opening and the quit both save";
    EXPECT_EQ(report.back()["event"], "saved") << "quitting saves";
    EXPECT_EQ(report.back()["file"], "Database.txt");
    EXPECT_EQ(report.back()["frame"], 10);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "Database.txt"));
}

TEST(Headless, TheSameSeedGivesTheSameRun) {
    hm_test::TempFolder a, b;
    ASSERT_EQ(RunHeadless(Options(a, 30)), 0);
    ASSERT_EQ(RunHeadless(Options(b, 30)), 0);
    EXPECT_EQ(ReadReport(a.path() / "report.jsonl"), ReadReport(b.path() / "report.jsonl"));
}

TEST(Headless, AStoredSceneIndexNamingNoSceneStillStartsTheGame) {
    hm_test::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    std::ofstream(folder.path() / "data" / "Database.txt") << R"({"LevelData":{"Level":3,"SceneIndex":-4}})";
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

}  // namespace
