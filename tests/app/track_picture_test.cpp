// The squad's expected value along a track, as the preview draws it.
#include "app/preview/track_picture.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/preview/level_description.hpp"
#include "tests/support/test_world.hpp"

namespace {

std::vector<std::pair<double, int>> Steps(const std::string& description) {
    hm_test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "level_01.json";
    std::ofstream(file) << description;
    DescriptionRead read = ReadLevelDescription(file);
    EXPECT_TRUE(read.level) << read.error;
    std::vector<std::pair<double, int>> out;
    if (!read.level) return out;
    for (const ValueStep& s : ExpectedValues(*read.level)) out.push_back({s.z, s.value});
    return out;
}

TEST(TrackPicture, ExpectedValueAbsorbsWhatItCanBeatInOrderAndTheFeverBeatsAll) {
    // 3 is beaten (8), 10 is not, the stronger beatable side of the choice
    // (6 of 6 and 20) is taken, then the patrol of 14, but not the 100.
    EXPECT_EQ(Steps(R"({"length": 100, "player": 5,
                        "platforms": [{"at": 10, "lane": 0, "value": 3}, {"at": 20, "lane": 0, "value": 10},
                                      {"at": 50, "lane": 0, "value": 100}],
                        "choices": [{"at": 30, "values": [6, 20]}],
                        "patrols": [{"at": 40, "value": 14, "from": -4, "to": 4}]})"),
              (std::vector<std::pair<double, int>>{{0, 5}, {10, 8}, {30, 14}, {40, 28}, {100, 28}}));
    // Fifteen platforms of 1 fill the gauge at 38: the fever lasts 4 s at 15
    // units a second, so the 500 at 60 is smashed, the 1000 at 120 is not.
    const auto fever = Steps(R"({"length": 200, "player": 1,
                                 "platforms": [{"at": 10, "lane": 0, "value": 1, "count": 15, "every": 2},
                                               {"at": 60, "lane": 1, "value": 500},
                                               {"at": 120, "lane": 1, "value": 1000}]})");
    ASSERT_EQ(fever.size(), 18u);
    EXPECT_EQ(fever[15], (std::pair<double, int>{38, 16}));
    EXPECT_EQ(fever[16], (std::pair<double, int>{60, 516}));
    EXPECT_EQ(fever[17], (std::pair<double, int>{200, 516}));
}

}  // namespace
