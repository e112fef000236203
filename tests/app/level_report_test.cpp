// The level report's figures come from what happened on the track, not from
// what the announced value suggests.
#include "app/headless/level_report.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/schema/json.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

std::vector<rt::Json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<rt::Json> out;
    for (std::string line; std::getline(in, line);) out.push_back(rt::Json::parse(line));
    return out;
}

TEST(LevelReport, CountsKnockBacksAndObstaclesFromTheEncountersAndReportsTheFinalValue) {
    hm_test::GameWorld gw;
    const std::filesystem::path file = gw.data.path() / "report.jsonl";
    ReportWriter writer(file.string());
    // Created before the scene is loaded, so that it is already in place when the level begins.
    LevelReport report(*gw, writer, nullptr);
    const rt::Json scene = {{"name", "Level 1"}, {"objects", rt::Json::array()}};
    ASSERT_TRUE(rt::LoadSceneJson(*gw, "Level 1", scene));

    auto squad = runner_test::MakeSquad(*gw, 6);
    // Announces 50 but takes only 5 from the squad at a meeting, as the sums below show. A report
    // that worked from the announced value would therefore come out with different figures.
    Platform& strong = runner_test::MakePlatform(*gw, "Strong", 50, {0, 0, 5});
    strong.gameObject().SetActive(true);
    rt::GameObject& obstacle = runner_test::MakeObstacle(*gw, {0, 0, 8});
    squad.Activate();
    gw.Frames(1);
    // Calls the trigger handler directly instead of steering the squad into things, which fixes
    // the order of the encounters. The 40 frames after it let one encounter play out before the
    // next begins.
    auto meet = [&](rt::GameObject& other) {
        squad.player->OnTriggerEnter(*other.GetComponent<rt::BoxCollider>());
        gw.Frames(40);
    };
    meet(strong.gameObject());  // 6 - 5 leaves 1: a knock-back, not an obstacle
    meet(obstacle);             // 1 stays 1: an obstacle all the same
    meet(strong.gameObject());  // 1 - 5: the defeat that ends the run
    // Confirms the arithmetic, 6 - 5 = 1 and then 1 - 5 = -4, before the report is judged by it.
    ASSERT_EQ(squad.player->levelValue, -4);

    EventManager::loadSameScene.Raise();  // the retry button
    ASSERT_TRUE(rt::LoadSceneJson(*gw, "Level 1", scene));
    const std::vector<rt::Json> lines = ReadLines(file);
    // Exactly one line: the level that was left has been reported, and the reloaded one has not
    // ended yet.
    ASSERT_EQ(lines.size(), 1u);
    const rt::Json& ended = lines.front();
    EXPECT_EQ(ended["event"], "level-ended");
    EXPECT_EQ(ended["stage"], "runner");
    EXPECT_EQ(ended["result"], "lost");
    // The losing meeting counts as a knock-back too, so the two meetings with the platform give 2,
    // and the obstacle stays apart with its own count of 1.
    EXPECT_EQ(ended["knockBacks"], 2);
    EXPECT_EQ(ended["obstacles"], 1);
    EXPECT_EQ(ended["playerValue"], -4) << "the final value, which no announcement carried";
    EXPECT_FALSE(ended.contains("residentKiB")) << "machine figures only when asked for";
}

}  // namespace
