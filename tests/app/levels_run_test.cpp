// Plays the shipped levels with the built-in player and checks a whole run
// against the progression rules, and that a run is reproduced exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/headless/headless_app.hpp"
#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

namespace {

constexpr int kLevelScenes = 12;

std::vector<rt::Json> ReadReport(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<rt::Json> out;
    for (std::string line; std::getline(in, line);) out.push_back(rt::Json::parse(line));
    return out;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

rt::Json ReadJsonFile(const std::filesystem::path& file) { return rt::Json::parse(ReadText(file)); }

HeadlessOptions Autoplay(const hm_test::TempFolder& folder, int attempts, uint64_t seed) {
    HeadlessOptions o;
    o.contentRoot = hm_test::ContentFolder();
    o.dataFolder = folder.path() / "data";
    o.levels = attempts;
    o.seed = seed;
    o.autoplay = "careful";
    o.reportFile = (folder.path() / "report.jsonl").string();
    o.echoLog = false;
    o.printLevels = false;
    return o;
}

// The careful player wins most attempts; this bounds a run that would not.
constexpr int kMostAttempts = 40;

// Launch after launch on one data folder, one level attempt each (with a new
// seed each, or a lost level would be lost the same way again), until the
// twelfth scene has been won and the game has come round to scene 2.
TEST(LevelsRun, TwelveLevelsInOrderFollowTheProgressionRules) {
    hm_test::TempFolder folder;
    int level = 1, scene = 1, wins = 0, losses = 0, lastRank = -1;
    bool wrapped = false;
    for (int attempt = 1; attempt <= kMostAttempts && !wrapped; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        ASSERT_EQ(RunHeadless(Autoplay(folder, 1, 100 + attempt)), 0);
        const std::vector<rt::Json> report = ReadReport(folder.path() / "report.jsonl");
        std::vector<std::string> loaded;
        std::vector<rt::Json> ended;
        for (const rt::Json& line : report) {
            ASSERT_NE(line["event"], "error") << line.dump();
            if (line["event"] == "scene-loaded") loaded.push_back(line["scene"].get<std::string>());
            if (line["event"] == "level-ended") ended.push_back(line);
        }
        // The opening loads the stored scene; the attempt's button loads the next one.
        ASSERT_EQ(ended.size(), 1u);
        ASSERT_EQ(loaded.size(), 3u);
        // The attempt is reported before what its button causes: a won level's
        // save, then the scene load.
        const auto at = std::find_if(report.begin(), report.end(),
                                     [](const rt::Json& l) { return l["event"] == "level-ended"; });
        ASSERT_NE(at + 1, report.end());
        const rt::Json& next = *(at + 1);
        if ((*at)["win"] == true) {
            EXPECT_EQ(next["event"], "saved") << next.dump();
            EXPECT_EQ(next["file"], "Database.txt") << next.dump();
        } else {
            EXPECT_EQ(next["event"], "scene-loaded") << next.dump();
        }
        EXPECT_EQ(loaded[0], "Opening");
        EXPECT_EQ(loaded[1], "Level " + std::to_string(scene));
        const rt::Json& line = ended.front();
        EXPECT_EQ(line["level"], level) << line.dump();
        EXPECT_EQ(line["scene"], loaded[1]) << line.dump();
        lastRank = line["rank"].get<int>();
        if (line["result"] == "won") {
            ++wins;
            ++level;
            wrapped = scene == kLevelScenes;
            scene = scene == kLevelScenes ? 2 : scene + 1;
        } else {
            ASSERT_EQ(line["result"], "lost") << line.dump();
            ++losses;
        }
        EXPECT_EQ(loaded[2], "Level " + std::to_string(scene)) << "after a " << line["result"];

        // The progress file holds what follows the attempt.
        const rt::Json database = ReadJsonFile(folder.path() / "data" / "Database.txt");
        EXPECT_EQ(database["LevelData"]["Level"], level);
        EXPECT_EQ(database["LevelData"]["SceneIndex"], scene);
    }
    ASSERT_TRUE(wrapped) << wins << " levels won in " << kMostAttempts << " attempts";
    EXPECT_EQ(wins, kLevelScenes);
    std::cout << "[ careful  ] twelve levels won in " << wins + losses << " attempts\n";

    // The leaderboard record is stored as JSON text under its key, with the
    // player's rank as the last attempt left it, well above where it started.
    const rt::Json preferences = ReadJsonFile(folder.path() / "data" / "preferences.json");
    ASSERT_TRUE(preferences.contains("LeaderboardData"));
    ASSERT_TRUE(preferences["LeaderboardData"].is_string());
    const rt::Json leaderboard = rt::Json::parse(preferences["LeaderboardData"].get<std::string>());
    EXPECT_EQ(leaderboard["playerCell"]["Orderstr"], lastRank);
    const rt::Json defaults = ReadJsonFile(hm_test::ContentFolder() / "data" / "LeaderboardData.json");
    EXPECT_LT(lastRank, defaults["Player"]["Orderstr"].get<int>());
}

TEST(LevelsRun, OneSeedGivesOneRunAndARecordedRunReplaysIt) {
    hm_test::TempFolder first, second, replayed;
    const int attempts = 2;
    HeadlessOptions recorded = Autoplay(first, attempts, 11);
    recorded.recordFile = (first.path() / "input.log").string();
    ASSERT_EQ(RunHeadless(recorded), 0);
    ASSERT_EQ(RunHeadless(Autoplay(second, attempts, 11)), 0);

    HeadlessOptions replay = Autoplay(replayed, attempts, 999);  // the log's seed wins
    replay.autoplay.clear();
    replay.replayFile = recorded.recordFile;
    replay.reportMemory = true;
    ASSERT_EQ(RunHeadless(replay), 0);

    const std::vector<rt::Json> report = ReadReport(first.path() / "report.jsonl");
    const auto ended = std::count_if(report.begin(), report.end(),
                                     [](const rt::Json& l) { return l["event"] == "level-ended"; });
    ASSERT_EQ(ended, attempts) << "the run must play whole levels to be worth comparing";
    EXPECT_EQ(ReadText(second.path() / "report.jsonl"), ReadText(first.path() / "report.jsonl"))
        << "the same seed and content give the same report, byte for byte";
    // The memory figure only when asked for; otherwise the same run.
    std::vector<rt::Json> withMemory = ReadReport(replayed.path() / "report.jsonl");
    for (rt::Json& line : withMemory) {
        if (line["event"] != "level-ended") continue;
        EXPECT_GT(line["residentKiB"].get<long>(), 0);
        line.erase("residentKiB");
    }
    EXPECT_EQ(withMemory, report);
    EXPECT_EQ(ReadJsonFile(replayed.path() / "data" / "Database.txt"),
              ReadJsonFile(first.path() / "data" / "Database.txt"));
}

// The idle player is the floor arena skill is measured against: it must reach
// the arena exactly as the careful player does, or the comparison is unfair.
TEST(LevelsRun, AnIdlePlayerRunsTheTrackAsACarefulOneDoes) {
    hm_test::TempFolder careful, idle;
    ASSERT_EQ(RunHeadless(Autoplay(careful, 1, 4)), 0);
    HeadlessOptions idleRun = Autoplay(idle, 1, 4);
    idleRun.autoplay = "idle";
    ASSERT_EQ(RunHeadless(idleRun), 0);
    auto ended = [](const std::vector<rt::Json>& report) {
        const auto line = std::find_if(report.begin(), report.end(),
                                       [](const rt::Json& l) { return l["event"] == "level-ended"; });
        return line == report.end() ? rt::Json() : *line;
    };
    const rt::Json a = ended(ReadReport(careful.path() / "report.jsonl"));
    const rt::Json b = ended(ReadReport(idle.path() / "report.jsonl"));
    ASSERT_FALSE(b.is_null()) << "the idle player must finish its attempt";
    EXPECT_EQ(b["stage"], "battle");
    for (const char* field : {"playerValue", "absorbed", "obstacles", "knockBacks"})
        EXPECT_EQ(b[field], a[field]) << field;
}

// The helicopter's strike over the levels that have one, from level 9 on, by
// both players: its shots go where the rivals will be. Aimed where the rivals
// stood when the shots left, fewer than half hit; led, about nine in ten do
// (a rival bumped by another mid-flight is missed all the same), so this asks
// for four in five, a margin that other tuning of the arena does not eat up.
TEST(LevelsRun, TheHelicopterStrikeHitsFourShotsInFiveAtLeast) {
    int shots = 0, hits = 0;
    for (const char* style : {"careful", "careless"}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            hm_test::TempFolder folder;
            std::filesystem::create_directories(folder.path() / "data");
            std::ofstream(folder.path() / "data" / "Database.txt")
                << R"({"LevelData":{"Level":9,"SceneIndex":9}})";
            HeadlessOptions o = Autoplay(folder, 6, seed);
            o.autoplay = style;
            ASSERT_EQ(RunHeadless(o), 0);
            for (const rt::Json& line : ReadReport(folder.path() / "report.jsonl")) {
                // Past the last level the game comes round to scene 2, which has no helicopter.
                if (line["event"] != "level-ended") continue;
                if (std::stoi(line["scene"].get<std::string>().substr(6)) < 9) continue;
                shots += line["strikeShots"].get<int>();
                hits += line["strikeHits"].get<int>();
            }
        }
    }
    std::cout << "[ strike   ] " << hits << " of " << shots << " shots hit\n";
    ASSERT_GE(shots, 40) << "too few shots to judge the aim by";
    EXPECT_GE(hits * 5, shots * 4);
}

}  // namespace
