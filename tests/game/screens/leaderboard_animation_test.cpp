/*
 * Plays the leaderboard template's win and loss animations in a running world and checks what
 * happens on the way as well as what is left at the end. An animation test builds a Board, which
 * puts the player's rank and score into the shared record, then a Watch, which copies that record
 * as its baseline. It next seeds the world's generator through SeedFor to fix the size of the rank
 * change, and only then raises the event or presses the key. Watch::Run steps the world and polls
 * it after each frame, and the expectations read what it collected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/screens/leaderboard_cell.hpp"
#include "game/screens/leaderboard_data.hpp"
#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/leaderboard_manager.hpp"
#include "game/screens/utils.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/screens/screens_support.hpp"

namespace {

using screens_test::BusSpy;

constexpr float kFrame = 1.0f / 60.0f;

// A seed whose first rank change for `rank` is `change`, so a test can ask
// for a climb of an exact size.
uint64_t SeedFor(bool isWin, int32_t rank, int32_t change) {
    // Each seed gets a fresh generator, so the probe's first draw matches the first one the world
    // makes after being given the same seed.
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        rt::Random probe(seed);
        if (LeaderboardManager::RankChange(isWin, rank, probe) == change) return seed;
    }
    ADD_FAILURE() << "no seed gives " << change;
    return 1;
}

// The leaderboard template on a world with a running save service.
struct Board {
    hm_test::GameWorld gw;
    BusSpy spy;
    // Stays null when the template can't be placed or has no such component, so each test asserts
    // it before use.
    LeaderboardManager* manager = nullptr;

    // The save service has to start first because its load fills the shared record and would
    // overwrite the values set here. They in turn are set before the template is placed, since its
    // rows are filled from the record.
    explicit Board(int32_t rank, int32_t score = 1000) {
        screens_test::StartSaveManager(gw);
        record().Player.Orderstr = rank;
        record().Player.Scorestr = score;
        rt::GameObject* root = screens_test::Place(*gw, "leaderboard");
        if (root != nullptr) manager = root->GetComponent<LeaderboardManager>();
        if (manager != nullptr) manager->developmentShortcuts = true;  // the keys start the animations
        gw.Frames(1);
    }
    LeaderboardData& record() { return *LeaderboardData::Shared(*gw); }
    float now() { return gw->time().time; }
    // The key is down for one frame and then cleared, so later frames can't start the animation
    // again.
    void Press(rt::Key key) {
        gw->input().SetFrame(rt::FrameInput{{}, {key}});
        gw.Frames(1);
        gw->input().ClearFrame();
    }
};

struct SeenRow {
    // Tests false once the row is destroyed, which is how Poll learns of its end; the plain copies
    // below outlive the cell.
    rt::Ref<LeaderboardCell> cell;
    int32_t rank = 0;
    int32_t score = -1;
    std::string name;
    std::string flag;
    float bornAt = 0;
    float bornY = 0;
    // Updated while the row lives, so it ends as the position at the last poll before destruction,
    // which may be slightly short of the goal.
    float lastY = 0;
    float diedAt = -1;
};

// Follows one animation frame by frame: the rows that scroll, the moment the
// neighbour rows are regenerated and the moment the next button is released.
struct Watch {
    Board& board;
    std::vector<SeenRow> rows;
    LeaderboardData before;
    // Negative means not seen yet, which also makes Poll record the count just once.
    int rowsAtRegeneration = -1;
    int rowsAtNext = -1;
    bool storedAtNext = false;
    float finalScoreShownAt = -1;

    explicit Watch(Board& b) : board(b), before(b.record()) {}

    // The two counts are taken before the lane is scanned, so they cover rows found by earlier
    // polls. When the neighbours change at step 12, steps 0 to 11 give 12 even if that step's own
    // row is already in the lane.
    void Poll() {
        const float t = board.now();
        if (rowsAtRegeneration < 0 && board.record().Cell1 != before.Cell1)
            rowsAtRegeneration = static_cast<int>(rows.size());
        if (rowsAtNext < 0 && board.spy.showNext > 0) {
            rowsAtNext = static_cast<int>(rows.size());
            // Compared as soon as the button is seen, because a comparison after the run would
            // also accept a save that came later.
            storedAtNext =
                screens_test::Stored(*board.gw) == Utils::Serialize(LeaderboardDataHolder(board.record()));
        }
        for (SeenRow& row : rows) {
            if (row.diedAt >= 0) continue;
            if (!row.cell) {
                row.diedAt = t;
            } else {
                row.lastY = row.cell->transform().position().y;
            }
        }
        const rt::Transform* lane = &board.manager->scrollCellsParent->transform();
        for (size_t i = 0; i < lane->childCount(); ++i) {
            auto* cell = lane->GetChild(i).gameObject().GetComponent<LeaderboardCell>();
            if (cell == nullptr) continue;
            const bool known =
                std::any_of(rows.begin(), rows.end(), [&](const SeenRow& r) { return r.cell == cell; });
            if (known) continue;
            const float y = cell->transform().position().y;
            // The height is passed twice, for bornY and lastY, so lastY is valid even before the
            // row's next poll.
            rows.push_back({cell->RefAs<LeaderboardCell>(), cell->Orderstr, cell->Scorestr, cell->Namestr,
                            cell->flag ? cell->flag->sprite : "", t, y, y, -1});
        }
        const std::string finalScore = std::to_string(board.record().Player.Scorestr);
        // The record must have changed first; otherwise the label, still showing the old score,
        // would match at once.
        if (finalScoreShownAt < 0 && board.record().Player.Scorestr != before.Player.Scorestr &&
            board.manager->PlayerCell->score->text == finalScore)
            finalScoreShownAt = t;
    }
    void Run(float seconds) {
        const float end = board.now() + seconds;
        while (board.now() < end) {
            board.gw.Frames(1);
            Poll();
        }
    }
};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

TEST(LeaderboardAnimation, RankChangeFollowsTheTableByBand) {
    struct Band {
        bool isWin;
        int32_t rank;
        int32_t lo, hi;  // change in [lo, hi]
    };
    // Ranks are taken on both sides of a limit, such as 8000 and 7999, so a limit shifted by one
    // shows up.
    const Band bands[] = {
        {true, 9000, -49, -40}, {true, 8000, -49, -40}, {true, 7999, -49, -30}, {true, 6000, -49, -30},
        {true, 5999, -29, -25}, {true, 4000, -29, -25}, {true, 3999, -19, -10}, {true, 3000, -19, -10},
        {true, 2999, -9, -2},   {true, 20, -9, -2},     {true, 19, 0, 0},       {true, 1, 0, 0},
        {false, 7999, 30, 49},  {false, 10, 30, 49},    {false, 8000, 10, 29},  {false, 12000, 10, 29},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE((band.isWin ? "win at " : "loss at ") + std::to_string(band.rank));
        rt::Random random(7);
        int32_t low = 1000, high = -1000;
        // The widest band holds 20 values, so 400 evenly spread draws give about 20 of each and
        // both ends are practically sure to appear.
        for (int i = 0; i < 400; ++i) {
            const int32_t change = LeaderboardManager::RankChange(band.isWin, band.rank, random);
            low = std::min(low, change);
            high = std::max(high, change);
        }
        // Equality checks two things at once: no draw left the band, and both of its ends can be
        // reached.
        EXPECT_EQ(low, band.lo);
        EXPECT_EQ(high, band.hi);
    }
}

TEST(LeaderboardAnimation, AClimbOfThirtyScrollsTwentyOneRowsAndRegeneratesAtStepTwelve) {
    const int32_t oldRank = 6500;
    Board board(oldRank);
    ASSERT_NE(board.manager, nullptr);
    EXPECT_EQ(board.manager->names.size(), 200u) << "the shipped names";
    EXPECT_EQ(board.manager->PlayerCell->order->text, "#6500")
        << "rows filled from the record before the first frame";

    Watch watch(board);
    // Seeded after the Board is built so that draws made during start-up can't shift the sequence.
    board.gw->random().Seed(SeedFor(true, oldRank, -30));
    const float raisedAt = board.now();
    EventManager::playLeaderBoard.Raise(true);
    watch.Run(4.0f);

    EXPECT_EQ(board.record().Player.Orderstr, oldRank - 30);
    ASSERT_EQ(watch.rows.size(), 21u) << "steps 0 to 20";
    for (size_t i = 0; i < watch.rows.size(); ++i) {
        const SeenRow& row = watch.rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // Ranks improve by one per row: row 0 shows 6499 and row 20 shows 6479, short of the final
        // 6470.
        EXPECT_EQ(row.rank, oldRank - static_cast<int32_t>(i) - 1);
        EXPECT_EQ(row.score, 0);
        EXPECT_TRUE(Contains(board.manager->names, row.name));
        EXPECT_TRUE(Contains(board.manager->flags, row.flag));
        EXPECT_FLOAT_EQ(row.bornY, board.manager->cellTop->position().y);
        EXPECT_NEAR(row.lastY, board.manager->cellDown->position().y, 5.0f) << "slid down the lane";
        ASSERT_GE(row.diedAt, 0.0f) << "destroyed";
        EXPECT_GE(row.diedAt - row.bornAt, 0.5f - 1e-4f);
        // Birth and death are both noticed at polled frames, so a life of 0.5 s may measure up to
        // about 0.525 s.
        EXPECT_LE(row.diedAt - row.bornAt, 0.5f + 1.5f * kFrame);
        if (i > 0) {
            EXPECT_NEAR(row.bornAt - watch.rows[i - 1].bornAt, 0.05f, 1.5f * kFrame);
        }
    }
    EXPECT_EQ(watch.rowsAtRegeneration, 12) << "the neighbour rows are made at step 12";
    EXPECT_EQ(watch.rowsAtNext, 21) << "the next button at step 21";
    EXPECT_EQ(board.spy.showNext, 1);
    // Counters start at about 0.51 s and run 30 x 0.05 s; easing out, the
    // score label reaches its last value shortly before the end.
    EXPECT_GT(watch.finalScoreShownAt - raisedAt, 0.51f + 1.2f);
    // The window is about 1.71 s to 2.04 s after the raise. A final score that is never seen
    // leaves -1, which fails the lower bound.
    EXPECT_LE(watch.finalScoreShownAt - raisedAt, 0.51f + 1.5f + 2 * kFrame);
    EXPECT_EQ(board.manager->PlayerCell->order->text, "#6470");
}

TEST(LeaderboardAnimation, EveryRunEndsWithNeighboursAroundTheNewRankSavedAndOneNextButton) {
    struct Case {
        const char* label;
        int32_t rank;
        bool isWin;
        int32_t change;  // 0 with a rank below 20
    };
    // Each change must lie in the band of its rank, or SeedFor finds no seed: 3500 allows -19 to
    // -10, so -15 works.
    const Case cases[] = {
        {"a long climb", 6500, true, -30}, {"a climb of 15", 3500, true, -15},
        {"a climb of 4", 500, true, -4},   {"no climb at the top", 12, true, 0},
        {"a loss", 5000, false, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Board board(c.rank, 2000);
        ASSERT_NE(board.manager, nullptr);
        Watch watch(board);
        board.gw->random().Seed(SeedFor(c.isWin, c.rank, c.change));
        board.Press(c.isWin ? rt::Key::A : rt::Key::Z);
        watch.Run(5.0f);

        EXPECT_EQ(board.spy.leaderBoard, std::vector<bool>{c.isWin}) << "the key raised the leaderboard";
        const LeaderboardData& r = board.record();
        // The change is signed and a smaller rank is better: 6500 with -30 gives 6470, 5000 with
        // 35 gives 5035.
        const int32_t P = c.rank + c.change;
        // The score grows by the same amount after a loss as after a win.
        const int32_t S = 2000 + board.manager->scoreToAdd;
        EXPECT_EQ(r.Player.Orderstr, P);
        EXPECT_EQ(r.Player.Scorestr, S);
        const CellData* above[] = {&r.Cell1, &r.Cell2, &r.Cell3};
        const CellData* below[] = {&r.Cell4, &r.Cell5};
        for (int i = 0; i < 3; ++i) {
            // For P = 6470 the rows above hold 6467, 6468 and 6469, and the two below hold 6471
            // and 6472.
            EXPECT_EQ(above[i]->Orderstr, P - 3 + i);
            // A row above leads by 1000 to 1199 points; the rows below trail by the same range.
            EXPECT_GE(above[i]->Scorestr, S + 1000);
            EXPECT_LT(above[i]->Scorestr, S + 1200);
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(below[i]->Orderstr, P + 1 + i);
            EXPECT_LE(below[i]->Scorestr, S - 1000);
            EXPECT_GT(below[i]->Scorestr, S - 1200);
        }
        // Neighbours take their names from the list without its first five entries.
        const std::vector<std::string> neighbourNames(board.manager->names.begin() + 5,
                                                      board.manager->names.end());
        for (const CellData* row : {&r.Cell1, &r.Cell2, &r.Cell3, &r.Cell4, &r.Cell5}) {
            EXPECT_TRUE(Contains(neighbourNames, row->Namestr)) << row->Namestr;
            EXPECT_TRUE(Contains(board.manager->flags, row->flag));
        }
        EXPECT_EQ(board.manager->cell4->Orderstr, P + 1) << "the rows on screen show the record";

        EXPECT_EQ(board.spy.showNext, 1);
        EXPECT_TRUE(watch.storedAtNext) << "saved before the next button can load a level";
        // Checked again after the run, so a change made to the record after the button appeared
        // would show as unsaved.
        EXPECT_EQ(screens_test::Stored(*board.gw), Utils::Serialize(LeaderboardDataHolder(r)));
        EXPECT_EQ(board.gw->log().CountContaining("GameData Saved"), 2u)
            << "the first run's default, then this run";
        EXPECT_FALSE(board.manager->blurredImage->activeSelf());
        EXPECT_FALSE(board.manager->isInVibration);
        EXPECT_FLOAT_EQ(board.manager->cell_Player->localScale().x, 1.0f);
        EXPECT_TRUE(board.manager->CellParent->gameObject().activeSelf());
        EXPECT_NEAR(
            glm::distance(board.manager->CellParent->position(), board.manager->CellParentCenter->position()),
            0.0f, 1e-3f);
        EXPECT_EQ(board.manager->PlayerCell->order->text, LeaderboardCell::OrderText(P));
    }
}

TEST(LeaderboardAnimation, ALossScrollsRowsUpWithWorseningRanks) {
    Board board(5000);
    ASSERT_NE(board.manager, nullptr);
    Watch watch(board);
    board.gw->random().Seed(SeedFor(false, 5000, 40));
    board.Press(rt::Key::Z);
    watch.Run(3.0f);

    ASSERT_EQ(watch.rows.size(), 31u) << "steps 0 to 40 - 10";
    for (size_t i = 0; i < watch.rows.size(); ++i) {
        EXPECT_EQ(watch.rows[i].rank, 5000 + static_cast<int32_t>(i) + 1);
        EXPECT_FLOAT_EQ(watch.rows[i].bornY, board.manager->cellDown->position().y);
        EXPECT_GT(watch.rows[i].lastY, watch.rows[i].bornY);
    }
    // The same distance from the end as in the climb of 30, where 30 - 18 gave step 12.
    EXPECT_EQ(watch.rowsAtRegeneration, 22) << "40 - 18";
    EXPECT_EQ(board.spy.showNext, 1);
}

TEST(LeaderboardManager, TheKeysDoNothingWithDevelopmentShortcutsOff) {
    Board board(5000);
    ASSERT_NE(board.manager, nullptr);
    board.manager->developmentShortcuts = false;
    const LeaderboardData before = board.record();
    board.Press(rt::Key::A);
    board.Press(rt::Key::Z);
    board.gw.Frames(300);
    EXPECT_TRUE(board.spy.leaderBoard.empty());
    EXPECT_EQ(board.spy.showNext, 0);
    EXPECT_EQ(board.record().Player.Orderstr, before.Player.Orderstr);
}

TEST(LeaderboardCell, ARowFilledFromARecordKeepsAnEmptyPictureEmpty) {
    hm_test::GameWorld gw;
    rt::GameObject* row = screens_test::Place(*gw, "leaderboard_row");
    ASSERT_NE(row, nullptr);
    auto* cell = row->GetComponent<LeaderboardCell>();
    CellData data;
    data.SetCell("Noor", 41, 9100, "flag_egypt");

    cell->SetCell(data);
    EXPECT_EQ(cell->flag->sprite, "flag_egypt") << "a shown picture is replaced";
    EXPECT_EQ(cell->Name->text, "Noor");
    EXPECT_EQ(cell->order->text, "#41");
    EXPECT_EQ(cell->score->text, "9100");

    // With the picture cleared, the same record fills the row again but must not bring the picture
    // back.
    cell->flag->sprite.clear();
    cell->SetCell(data);
    EXPECT_EQ(cell->flag->sprite, "");

    cell->SetCell("Ida", 7, 12, "flag_chile");
    EXPECT_EQ(cell->flag->sprite, "flag_chile") << "set directly, the picture is always taken";
}

}  // namespace
