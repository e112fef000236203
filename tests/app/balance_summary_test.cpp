// The balance run's figures from attempts whose outcomes are known, and the
// files it writes from them.
#include "app/balance/balance_summary.hpp"

#include <gtest/gtest.h>

#include "app/balance/attempts_csv.hpp"
#include "app/balance/balance_options.hpp"

namespace {

using rt::Json;

// The expected figures can be checked by hand with z = 1.96. For 0 of 10 the upper end is 3.8416 /
// (10 + 3.8416) = 0.2775, and 10 of 10 mirrors it at 1 - 0.2775 = 0.7225. With no attempts the
// interval is the whole range from 0 to 1, so there is no division by zero.
TEST(BalanceSummary, WilsonIntervalsMatchTheTable) {
    struct Case {
        int wins, attempts;
        double lo, hi;
    };
    const Case cases[] = {{0, 10, 0.0, 0.2775},     {10, 10, 0.7225, 1.0},  {5, 10, 0.2366, 0.7634},
                          {18, 20, 0.6990, 0.9721}, {3, 4, 0.3006, 0.9544}, {0, 0, 0.0, 1.0}};
    for (const Case& c : cases) {
        const std::array<double, 2> i = WilsonInterval(c.wins, c.attempts);
        // The table has four decimals, so half a unit in the last place is the most that rounding
        // can account for.
        EXPECT_NEAR(i[0], c.lo, 5e-5) << c.wins << " of " << c.attempts;
        EXPECT_NEAR(i[1], c.hi, 5e-5) << c.wins << " of " << c.attempts;
    }
}

// A "level-ended" line as the game writes it.
BalanceAttempt Ended(int level, const char* player, int seed, bool win, const char* stage, int value,
                     std::vector<int> rivals, int battleFrames, int frames) {
    BalanceAttempt a;
    a.level = level;
    a.player = player;
    a.seed = static_cast<uint64_t>(seed);
    // Kills and money depend only on the win (4 and 400, or 1 and 100), which keeps the averages
    // checked below easy to work out.
    a.ended = {{"event", "level-ended"},   {"level", level},       {"win", win},
               {"stage", stage},           {"playerValue", value}, {"kills", win ? 4 : 1},
               {"money", win ? 400 : 100}, {"frames", frames},     {"battleFrames", battleFrames},
               {"rivals", rivals}};
    return a;
}

// Sets the error and leaves the ended record at its default, so there is no stage, value or result
// to count.
BalanceAttempt Failed(int level, const char* player, int seed) {
    BalanceAttempt a;
    a.level = level;
    a.player = player;
    a.seed = static_cast<uint64_t>(seed);
    a.error = "exit status 3: level attempt did not end";
    return a;
}

// Level 1: careful wins 3 of 4 (one lost on the track); careless wins 1 of 4
// (two on the track, one in the arena) and one attempt failed. Level 2:
// careful loses both in the arena.
SummaryInput Fixture() {
    SummaryInput input;
    input.levels = {1, 2};
    input.players = {"careful", "careless"};
    input.seeds = 5;
    // Targets are keyed by level number, not by position in the levels list.
    input.targets[1] = {0.8, 1.0};
    input.targets[2] = {0.0, 0.5};
    // The set is uneven on purpose of the cases below: level 2 has no careless attempts at all,
    // and one careless attempt on level 1 has no outcome. In each arena attempt the first rival is
    // also the strongest.
    input.attempts = {
        Ended(1, "careful", 1, true, "battle", 20, {20, 5, 9, 1}, 600, 1800),
        Ended(1, "careful", 2, true, "battle", 30, {31, 2, 29, 7}, 720, 1900),
        Ended(1, "careful", 3, false, "runner", 0, {}, 0, 900),
        Ended(1, "careful", 4, true, "battle", 40, {41, 3, 3, 3}, 480, 2000),
        Ended(1, "careless", 1, false, "runner", 0, {}, 0, 600),
        Ended(1, "careless", 2, false, "runner", 0, {}, 0, 660),
        Ended(1, "careless", 3, false, "battle", 12, {12, 1, 1, 1}, 300, 1500),
        Ended(1, "careless", 4, true, "battle", 16, {16, 2, 8, 15}, 900, 2100),
        Failed(1, "careless", 5),
        Ended(2, "careful", 1, false, "battle", 50, {52, 1, 2, 3}, 360, 1200),
        Ended(2, "careful", 2, false, "battle", 70, {72, 4, 5, 6}, 420, 1300),
    };
    return input;
}

TEST(BalanceSummary, FiguresOfAKnownRunPerLevelAndPlayer) {
    const Json summary = Summarize(Fixture());
    ASSERT_EQ(summary["byLevel"].size(), 2u);
    // The overall total includes the failed attempt: 4 + 5 + 2 = 11. The per-player counts below
    // leave it out, so they add up to 10.
    EXPECT_EQ(summary["attempts"], 11);
    EXPECT_EQ(summary["failed"], 1);

    struct Row {
        int level;
        const char* player;
        int attempts, wins, lostRunner, lostBattle, failed;
        double lo, hi;
    };
    // In each row the attempts equal the wins plus both kinds of loss, with failures counted
    // apart. One win of 4 mirrors three of 4, so its interval is 1 - 0.9544 to 1 - 0.3006. A
    // player without attempts still gets an entry.
    const Row rows[] = {
        {1, "careful", 4, 3, 1, 0, 0, 0.3006, 0.9544},
        {1, "careless", 4, 1, 2, 1, 1, 0.0456, 0.6994},
        {2, "careful", 2, 0, 0, 2, 0, 0.0, 0.6576},
        {2, "careless", 0, 0, 0, 0, 0, 0.0, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " " + r.player);
        // Level number minus one works as an index only because the fixture's levels are 1 and 2,
        // in that order.
        const Json& f = summary["byLevel"][r.level - 1]["players"][r.player];
        EXPECT_EQ(f["attempts"], r.attempts);
        EXPECT_EQ(f["wins"], r.wins);
        EXPECT_EQ(f["lost"]["runner"], r.lostRunner);
        EXPECT_EQ(f["lost"]["battle"], r.lostBattle);
        EXPECT_EQ(f["failed"], r.failed);
        // Rates are rounded to four decimals. Without attempts the rate is null, which keeps "not
        // played" apart from "never won".
        if (r.attempts > 0)
            EXPECT_DOUBLE_EQ(f["winRate"].get<double>(), std::round(10000.0 * r.wins / r.attempts) / 10000.0);
        else
            EXPECT_TRUE(f["winRate"].is_null());
        // Wider than in the table test, since the expected figure and the summary's own may each
        // be rounded.
        EXPECT_NEAR(f["interval"][0].get<double>(), r.lo, 1e-4);
        EXPECT_NEAR(f["interval"][1].get<double>(), r.hi, 1e-4);
    }

    // Values at the finish line and the rivals count only the attempts that reached the arena.
    const Json& careful = summary["byLevel"][0]["players"]["careful"];
    // The attempt lost on the track has value 0; if it counted, the minimum would be 0 instead of
    // 20.
    EXPECT_EQ(careful["finishValue"], Json({{"min", 20.0}, {"median", 30.0}, {"max", 40.0}}));
    EXPECT_EQ(careful["strongestRival"], Json({{"min", 20.0}, {"median", 31.0}, {"max", 41.0}}));
    // Of the remaining rivals, 29 in the second attempt is the highest; that attempt's strongest,
    // 31, is left out.
    EXPECT_EQ(careful["otherRivals"]["max"], 29.0);
    // Frames become seconds at 60 per second: 480, 600 and 720 frames give 8, 10 and 12.
    EXPECT_EQ(careful["battleSeconds"], Json({{"min", 8.0}, {"median", 10.0}, {"max", 12.0}}));
    EXPECT_EQ(careful["levelSeconds"]["median"], 30.8333);  // 1850 frames, between 1800 and 1900
    // Averages over all four attempts, the track loss included: (4 + 4 + 1 + 4) / 4 = 3.25 kills,
    // and likewise 1300 / 4 = 325 coins.
    EXPECT_EQ(careful["kills"], 3.25);
    EXPECT_EQ(careful["coins"], 325.0);
    EXPECT_TRUE(summary["byLevel"][1]["players"]["careless"]["finishValue"].is_null());
}

TEST(BalanceSummary, ACarefulWinRateOutsideItsBandIsFlaggedWithLevelPlayerAndInterval) {
    const Json summary = Summarize(Fixture());
    EXPECT_TRUE(summary["byLevel"][0]["flagged"].get<bool>());   // 0.75 below [0.8, 1]
    EXPECT_FALSE(summary["byLevel"][1]["flagged"].get<bool>());  // 0 inside [0, 0.5]
    const std::vector<std::string> lines = FlagLines(summary);
    // Only the careful player is held to the band: careless won 0.25 on level 1, also outside it,
    // yet adds no line.
    ASSERT_EQ(lines.size(), 1u);
    // The rate itself is judged, not the interval, which overlaps the target here from 0.80 to
    // 0.95. The message rounds to two decimals, so 0.3006 reads 0.30.
    EXPECT_EQ(lines[0],
              "level 1: the careful player won 3 of 4 (win rate 0.75, 95% interval 0.30 to 0.95), outside "
              "its target "
              "0.80 to 1.00");
}

TEST(BalanceSummary, TheCsvHasEveryFieldAndTheFailedAttemptsError) {
    SummaryInput input = Fixture();
    // One attempt with an extra field is enough to add a column for all rows, placed before the
    // error.
    input.attempts[0].ended["residentKiB"] = 1234;  // present on some lines only
    const std::string csv = AttemptsCsv(input.attempts);
    const std::string header = csv.substr(0, csv.find('\n'));
    EXPECT_EQ(
        header,
        "player,seed,level,win,stage,playerValue,kills,money,frames,battleFrames,rivals,residentKiB,error");
    // The newlines at both ends pin the whole row. Rivals are joined by spaces so that the list
    // stays in one cell, and the final comma leaves the error empty.
    EXPECT_NE(csv.find("\ncareful,1,1,true,battle,20,4,400,1800,600,20 5 9 1,1234,\n"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\ncareful,2,1,true,battle,30,4,400,1900,720,31 2 29 7,,\n"), std::string::npos)
        << csv;
    // A failed attempt keeps its player, seed and level; the nine outcome cells stay blank, so the
    // error still lands in the last column.
    EXPECT_NE(csv.find("\ncareless,5,1,,,,,,,,,,exit status 3: level attempt did not end\n"),
              std::string::npos)
        << csv;
}

TEST(BalanceOptions, LevelAndPlayerLists) {
    EXPECT_EQ(ParseLevelList("1-12")->size(), 12u);
    // Level lists come back sorted and without repeats: the 4 is given twice, once within 4-5, but
    // appears once. Ranges include both ends.
    EXPECT_EQ(*ParseLevelList("7,1,4-5,4"), (std::vector<int>{1, 4, 5, 7}));
    // Levels start at 1, ranges must not run backwards, and one bad or empty item rejects the
    // whole list.
    for (const char* bad : {"", "0", "3-1", "a", "1-", "2,,3"}) EXPECT_FALSE(ParseLevelList(bad)) << bad;
    // Players keep the order given, unlike levels, and a repeated name is refused instead of
    // merged.
    EXPECT_EQ(*ParsePlayerList("careless,careful,idle"),
              (std::vector<std::string>{"careless", "careful", "idle"}));
    for (const char* bad : {"", "expert", "careful,careful"}) EXPECT_FALSE(ParsePlayerList(bad)) << bad;
}

}  // namespace
