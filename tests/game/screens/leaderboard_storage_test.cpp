/*
 * Checks that the leaderboard record survives being written to the preferences and read back, and
 * what becomes of it when the stored text is damaged. The save service does its loading inside
 * StartSaveManager, so whatever it should find must be under the key before that call. Restart
 * opens a further world on the same data folder, and reading the preferences there shows what
 * reached the disk. Sample supplies a full record, and where data was lost the expected rows come
 * from the shipped default instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "game/game_types.hpp"
#include "game/screens/leaderboard_data.hpp"
#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/save_manager.hpp"
#include "game/screens/utils.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "tests/game/screens/screens_support.hpp"

namespace {

using screens_test::LogTexts;
using screens_test::StartSaveManager;
using screens_test::Stored;

// Another run of the game on the same data folder.
std::unique_ptr<rt::World> Restart(const std::filesystem::path& dataFolder) {
    rt::WorldOptions options;
    options.contentRoot = hm_test::ContentFolder();
    options.types = MakeGameTypes();
    options.platform.dataFolder = dataFolder;
    return std::make_unique<rt::World>(std::move(options));
}

// An overload for a plain world, beside the shared helper that takes a GameWorld. Once the single
// step is done the service has loaded its record, and the returned reference is valid only as long
// as the world lives.
SaveManager& StartSaveManager(rt::World& world) {
    auto* saves = world.CreateObject("SaveManager").AddComponent<SaveManager>();
    world.Step(1.0f / 60.0f);
    return *saves;
}

// `expected` appears in `lines` in this order (other lines may stand between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto at = lines.begin();
    for (const auto& e : expected) {
        at = std::find(at, lines.end(), e);
        if (at == lines.end()) return false;
        // Moves past the match, so the same line can't serve two expected entries.
        ++at;
    }
    return true;
}

LeaderboardData Sample() {
    LeaderboardData d;
    d.Player.SetCell("You", 812, 5400, "flag_spain");
    d.Cell1.SetCell("Ada", 809, 6500, "flag_kenya");
    d.Cell2.SetCell("Bo", 810, 6480, "flag_chile");
    // No picture here, so the round trip also covers a row without a flag.
    d.Cell3.SetCell("Cy", 811, 6611, "");
    d.Cell4.SetCell("Di", 813, 4300, "flag_norway");
    d.Cell5.SetCell("Ed", 814, 4250, "flag_japan");
    return d;
}

TEST(LeaderboardStorage, FirstRunStoresTheDefaultRecordInDeclaredKeyOrder) {
    hm_test::GameWorld gw;
    StartSaveManager(gw);

    EXPECT_TRUE(InOrder(LogTexts(*gw), {"No save has been found, Creating new one!", "GameData Saved"}));
    EXPECT_EQ(gw->log().CountContaining("Load GameData from Keystash"), 0u);
    const LeaderboardData builtIn = LeaderboardData::BuiltIn(*gw);
    EXPECT_EQ(builtIn.Player.Namestr, "You") << "the shipped default asset was read";

    const rt::Json stored = rt::Json::parse(Stored(*gw));
    std::vector<std::string> keys;
    // Iterating gives the keys in stored order. Sorted by character code, Cell1 would come first
    // and playerCell last, so the check would notice a sorted writer.
    for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"playerCell", "Cell1", "Cell2", "Cell3", "Cell4", "Cell5"}));
    std::vector<std::string> rowKeys;
    for (auto it = stored["Cell3"].begin(); it != stored["Cell3"].end(); ++it) rowKeys.push_back(it.key());
    EXPECT_EQ(rowKeys, (std::vector<std::string>{"flag", "Namestr", "Orderstr", "Scorestr"}));
    EXPECT_EQ(stored["playerCell"]["flag"], builtIn.Player.flag) << "a flag is stored as its picture's name";

    // The first world is still running, so the text must have been written out by the save itself
    // and not at shutdown.
    auto again = Restart(gw.data.path());
    EXPECT_EQ(again->platform().preferences().GetString(SaveManager::kKey), Stored(*gw))
        << "the first save reached the disk";
}

TEST(LeaderboardStorage, ASavedRecordComesBackInTheNextRun) {
    hm_test::TempFolder data;
    const LeaderboardData saved = Sample();
    {
        // The inner scope ends this world before the second one opens, so the two runs don't
        // overlap.
        auto first = Restart(data.path());
        SaveManager& saves = StartSaveManager(*first);
        saves.Save(saved);
    }
    auto second = Restart(data.path());
    SaveManager& saves = StartSaveManager(*second);
    EXPECT_EQ(second->log().CountContaining("Load GameData from Keystash"), 1u);
    EXPECT_EQ(second->log().CountContaining("No save has been found"), 0u);
    EXPECT_EQ(saves.LeaderboardData.Get(*second), saved) << "names, ranks, scores and flags in the same rows";
    // Addresses are compared, as equal contents alone could come from a separate copy.
    EXPECT_EQ(&saves.LeaderboardData.Get(*second), LeaderboardData::Shared(*second).get())
        << "the service filled the shared record";
}

TEST(LeaderboardStorage, SavingTwiceKeepsOnlyTheSecondRecord) {
    hm_test::GameWorld gw;
    SaveManager& saves = StartSaveManager(gw);
    LeaderboardData second = Sample();
    // Differs from Sample's 812, so the final check tells the two saves apart.
    second.Player.Orderstr = 700;
    saves.Save(Sample());
    saves.Save(second);
    EXPECT_EQ(Stored(*gw), Utils::Serialize(LeaderboardDataHolder(second)));

    auto again = Restart(gw.data.path());
    const std::string onDisk = again->platform().preferences().GetString(SaveManager::kKey);
    EXPECT_EQ(Utils::Deserialize<LeaderboardDataHolder>(onDisk).playerCell.Orderstr, 700);
}

TEST(LeaderboardStorage, ADamagedStoredRecordIsKeptAsideAndOnlyWhatIsIntactStays) {
    // lostRow is null where the whole default is expected; otherwise it names the single row that
    // is replaced.
    struct Case {
        const char* label;
        std::string stored;
        const char* problem;  // part of the warning
        // The player's row stays with the other intact rows; this one takes the default's.
        CellData LeaderboardData::*lostRow;
    };
    const std::string valid = Utils::Serialize(LeaderboardDataHolder(Sample()));
    // Half the text lacks the closing braces, so it can't be parsed.
    std::string truncated = valid.substr(0, valid.size() / 2);
    rt::Json missingRow = rt::Json::parse(valid);
    missingRow.erase("Cell4");
    rt::Json missingField = rt::Json::parse(valid);
    missingField["Cell2"].erase("Scorestr");
    rt::Json wrongKind = rt::Json::parse(valid);
    wrongKind["playerCell"]["Orderstr"] = "first";
    rt::Json playerMissing = rt::Json::parse(valid);
    playerMissing.erase("playerCell");
    // Damage in a neighbour's row costs that row alone, while damage to the player's row or to the
    // text as a whole brings back the full default.
    const Case cases[] = {
        {"truncated", truncated, "not valid JSON", nullptr},
        {"not an object", "[1, 2, 3]", "expected an object", nullptr},
        {"a row missing", missingRow.dump(), "Cell4: missing", &LeaderboardData::Cell4},
        {"a field missing", missingField.dump(), "Cell2.Scorestr: missing", &LeaderboardData::Cell2},
        {"a value of the wrong kind in the player's row", wrongKind.dump(),
         "playerCell.Orderstr: expected an integer", nullptr},
        {"the player's row missing", playerMissing.dump(), "playerCell: missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hm_test::GameWorld gw;
        // Set before the service starts, since it reads the key while starting.
        gw->platform().preferences().SetString(SaveManager::kKey, c.stored);
        SaveManager& saves = StartSaveManager(gw);

        EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, ""), 1u) << "one warning";
        EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, "\"LeaderboardData\""), 1u);
        EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, c.problem), 1u);
        // The repaired record is saved right after loading, so the next run finds intact text.
        EXPECT_TRUE(InOrder(LogTexts(*gw), {"Load GameData from Keystash", "GameData Saved"}));
        EXPECT_EQ(gw->platform().preferences().GetString(SaveManager::kBackupKey), c.stored)
            << "nothing lost";
        const LeaderboardData builtIn = LeaderboardData::BuiltIn(*gw);
        LeaderboardData expected = builtIn;
        if (c.lostRow != nullptr) {
            expected = Sample();
            // One missing field loses its whole row: without Cell2.Scorestr, all of Cell2 comes
            // from the default and the other five rows from Sample.
            expected.*c.lostRow = builtIn.*c.lostRow;
        }
        EXPECT_EQ(saves.LeaderboardData.Get(*gw), expected);
        EXPECT_EQ(Stored(*gw), Utils::Serialize(LeaderboardDataHolder(expected)));

        auto again = Restart(gw.data.path());
        EXPECT_EQ(again->platform().preferences().GetString(SaveManager::kBackupKey), c.stored)
            << "the kept copy reached the disk with the record";
    }
}

TEST(LeaderboardStorage, AValueOfAnotherKindUnderTheKeyIsKeptAsideToo) {
    hm_test::GameWorld gw;
    gw->platform().preferences().SetInt(SaveManager::kKey, 42);
    SaveManager& saves = StartSaveManager(gw);
    EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, "not a string"), 1u);
    // The integer is kept as its decimal text, because the backup is read as a string.
    EXPECT_EQ(gw->platform().preferences().GetString(SaveManager::kBackupKey), "42");
    EXPECT_EQ(saves.LeaderboardData.Get(*gw), LeaderboardData::BuiltIn(*gw));
}

TEST(LeaderboardStorage, AStoredFlagIsRestoredByNameAndAnUnknownNameRestoresNone) {
    hm_test::GameWorld gw;
    rt::Json stored = rt::Json::parse(Utils::Serialize(LeaderboardDataHolder(Sample())));
    // The text stays valid JSON with every field present, so only the lookup of this picture
    // fails.
    stored["Cell2"]["flag"] = "flag_atlantis";
    gw->platform().preferences().SetString(SaveManager::kKey, stored.dump());
    // Get returns the shared record itself, so this reference stays good while gw lives.
    const LeaderboardData& record = StartSaveManager(gw).LeaderboardData.Get(*gw);

    EXPECT_EQ(record.Cell1.flag, "flag_kenya");
    EXPECT_EQ(record.Cell2.flag, "");
    EXPECT_EQ(record.Cell2.Namestr, "Bo") << "the rest of the row is kept";
    EXPECT_EQ(record.Cell3.flag, "") << "a row stored without a picture stays without";
    EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, "Cell2.flag"), 1u);
    // A lost picture alone isn't treated as damage, so no copy is kept aside.
    EXPECT_EQ(gw->platform().preferences().HasKey(SaveManager::kBackupKey), false);
}

}  // namespace
