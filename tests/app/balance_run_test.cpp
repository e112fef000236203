// `hexmarch balance` played for real on the shipped levels: the same seeds
// give the same summary however many attempts run at once, and --check holds
// a level to the band in its description.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, with no error of its own.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The status stays -1 when there is no normal exit, which no expected exit code equals.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the game through the shell and waits for it. The arguments go in as they are, so callers
// put their own single quotes around paths. Standard output is dropped, and stderr.txt is
// overwritten by the next call with the same folder.
Outcome Balance(const hm_test::TempFolder& folder, const std::string& arguments) {
    const fs::path errors = folder.path() / "stderr.txt";
    const std::string command = "'" + hm_test::GameProgram().string() + "' balance " + arguments +
                                " >/dev/null 2>'" + errors.string() + "'";
    // std::system returns a wait status rather than the exit code, so it has to be decoded before
    // it can be compared with 0 or 1.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(errors)};
}

TEST(BalanceRun, TheSameSeedsGiveTheSameSummaryWithAnyNumberOfJobs) {
    hm_test::TempFolder folder;
    const std::string play = "--levels 1,3 --seeds 2 --players careful,careless --content '" +
                             hm_test::ContentFolder().string() + "'";
    // ASSERT rather than EXPECT, because everything after these two runs reads the files they
    // leave.
    ASSERT_EQ(Balance(folder, play + " --jobs 4 --out '" + (folder.path() / "a").string() + "'").status, 0);
    ASSERT_EQ(Balance(folder, play + " --jobs 1 --out '" + (folder.path() / "b").string() + "'").status, 0);
    const std::string a = ReadText(folder.path() / "a" / "summary.json");
    // A comparison of the whole text, so the summary cannot hold anything that differs between the
    // runs, such as the job count, the output folder or timings.
    EXPECT_EQ(a, ReadText(folder.path() / "b" / "summary.json"));
    EXPECT_EQ(ReadText(folder.path() / "a" / "attempts.csv").find("level-ended"), std::string::npos);

    const rt::Json summary = rt::Json::parse(a);
    // Two levels, two players and two seeds make 2 x 2 x 2 = 8 attempts.
    EXPECT_EQ(summary["attempts"], 8);
    EXPECT_EQ(summary["failed"], 0);
    for (const rt::Json& level : summary["byLevel"])
        for (const auto& [player, f] : level["players"].items()) {
            EXPECT_EQ(f["attempts"], 2) << level["level"] << player;
            // Each attempt ends in exactly one of three ways, so the wins and both kinds of loss
            // add up to the two seeds.
            EXPECT_EQ(f["wins"].get<int>() + f["lost"]["runner"].get<int>() + f["lost"]["battle"].get<int>(),
                      2);
        }
    // One row per attempt, under the header.
    const std::string csv = ReadText(folder.path() / "a" / "attempts.csv");
    // Eight rows and the header make nine newlines, which also requires the last row to end in
    // one.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);
    const std::string page = ReadText(folder.path() / "a" / "index.html");
    // The track sections carry the numbers of the levels played, here 1 and 3, not their positions
    // in the list.
    for (const char* part :
         {"id=\"win-rate\"", "id=\"losses\"", "id=\"finish-value\"", "id=\"track-1\"", "id=\"track-3\""})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http://"),
              page.find("http://www.w3.org/2000/svg"));  // no fetches, only the SVG namespace
}

// A copy of the shipped content whose level 1 description sets a band.
void ContentWithBand(const fs::path& content, const std::string& band) {
    // Works on a copy, so the shipped content stays as it is for other tests. The target folder is
    // created by the copy.
    fs::copy(hm_test::ContentFolder(), content, fs::copy_options::recursive);
    rt::Json level = rt::Json::parse(ReadText(content / "levels" / "level_01.json"));
    level["targetWinRate"] = rt::Json::parse(band);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game is started on it.
    std::ofstream(content / "levels" / "level_01.json") << level.dump(2);
}

TEST(BalanceRun, CheckFailsOnALevelOutsideItsBandAndNamesIt) {
    hm_test::TempFolder folder;
    const std::string play = " --levels 1 --seeds 2 --players careful --jobs 2 --check";
    // Find the measured rate, then set bands on either side of it.
    ASSERT_EQ(Balance(folder, play + " --out '" + (folder.path() / "free").string() + "'").status, 0);
    const rt::Json free = rt::Json::parse(ReadText(folder.path() / "free" / "summary.json"));
    const double rate = free["byLevel"][0]["players"]["careful"]["winRate"].get<double>();

    // Two seeds can only give a rate of 0, 0.5 or 1. The last two lie above 0.25 and the first
    // lies below 0.75, so the chosen band misses the rate whatever was measured.
    const std::string outside = rate >= 0.5 ? "[0, 0.25]" : "[0.75, 1]";
    ContentWithBand(folder.path() / "outside", outside);
    Outcome flagged = Balance(folder, play + " --content '" + (folder.path() / "outside").string() +
                                          "' --out '" + (folder.path() / "o").string() + "'");
    EXPECT_EQ(flagged.status, 1);
    EXPECT_NE(flagged.errors.find("level 1: the careful player won "), std::string::npos) << flagged.errors;
    EXPECT_NE(flagged.errors.find("95% interval"), std::string::npos) << flagged.errors;
    EXPECT_NE(ReadText(folder.path() / "o" / "index.html").find("class=\"flag\""), std::string::npos);

    // The band from 0 to 1 holds every possible rate, so this run must pass however the level
    // plays.
    ContentWithBand(folder.path() / "inside", "[0, 1]");
    EXPECT_EQ(Balance(folder, play + " --content '" + (folder.path() / "inside").string() + "' --out '" +
                                  (folder.path() / "i").string() + "'")
                  .status,
              0);
}

TEST(BalanceRun, AnAttemptThatCannotBePlayedFailsTheRun) {
    hm_test::TempFolder folder;
    const fs::path content = folder.path() / "content";
    fs::copy(hm_test::ContentFolder(), content, fs::copy_options::recursive);
    // The array and the object are left open, so the scene is not valid JSON. Opening the stream
    // empties the shipped file first.
    std::ofstream(content / "scenes" / "Level 2.json") << "{\"name\": \"Level 2\", \"objects\": [";
    Outcome run = Balance(folder, "--levels 2 --seeds 1 --players careful --content '" + content.string() +
                                      "' --out '" + (folder.path() / "out").string() + "'");
    // The run fails without --check: an attempt that could not be played is an error in itself,
    // apart from any band.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("level 2, careful player, seed 1: exit status 1: "), std::string::npos)
        << run.errors;
    // The summary is still written when an attempt fails, so the failure can be counted there.
    const rt::Json summary = rt::Json::parse(ReadText(folder.path() / "out" / "summary.json"));
    EXPECT_EQ(summary["failed"], 1);
    EXPECT_EQ(summary["byLevel"][0]["players"]["careful"]["attempts"], 0);  // what failed is not a loss
}

}  // namespace
