#include <gtest/gtest.h>

#include <vector>

#include "game/soldiers/soldier_type.hpp"

namespace {

struct KindCase {
    std::vector<int> levels;
    int level;
    SoldierType expected;
};

class SoldierTypeForLevelTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SoldierTypeForLevelTest, PicksTheLastThresholdReached) {
    const KindCase& c = GetParam();
    EXPECT_EQ(SoldierTypeForLevel(c.level, c.levels), c.expected) << "level " << c.level;
}

const std::vector<int> kFull = {1, 10, 20, 40, 80, 150, 300};

INSTANTIATE_TEST_SUITE_P(
    Thresholds, SoldierTypeForLevelTest,
    ::testing::Values(
        // The full list: below the first entry, on an entry, between entries, at and past the last.
        KindCase{kFull, 0, SoldierType::NormalSoldier}, KindCase{kFull, -5, SoldierType::NormalSoldier},
        KindCase{kFull, 1, SoldierType::NormalSoldier}, KindCase{kFull, 9, SoldierType::NormalSoldier},
        KindCase{kFull, 10, SoldierType::BigSoldier}, KindCase{kFull, 39, SoldierType::GiantSoldier},
        KindCase{kFull, 40, SoldierType::SieldedSoldier}, KindCase{kFull, 149, SoldierType::PunkSoldier},
        KindCase{kFull, 150, SoldierType::HaloSoldier}, KindCase{kFull, 299, SoldierType::HaloSoldier},
        KindCase{kFull, 300, SoldierType::ReaperSoldier}, KindCase{kFull, 5000, SoldierType::ReaperSoldier},
        // No thresholds at all.
        KindCase{{}, 0, SoldierType::NormalSoldier}, KindCase{{}, 99999, SoldierType::NormalSoldier},
        // Unsorted: the walk stops at the first entry above the value.
        KindCase{{5, 3, 8}, 4, SoldierType::NormalSoldier}, KindCase{{5, 3, 8}, 6, SoldierType::BigSoldier},
        KindCase{{5, 3, 8}, 8, SoldierType::GiantSoldier},
        // Short list: the highest kind reached is the last entry's index.
        KindCase{{1, 10}, 500, SoldierType::BigSoldier},
        // Longer than the kinds: clamped to the reaper.
        KindCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, SoldierType::ReaperSoldier}));

}  // namespace
