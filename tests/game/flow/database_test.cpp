/*
 * Checks how the player's record is loaded from Database.txt, repaired and written back. The
 * record is read when the Database is first set up, so a test that wants a certain file writes it
 * before calling Instance. After that the accessors change the record in memory, and SaveData, a
 * pause or quitting the application puts it on disk. Damaged values are replaced by those of the
 * built-in asset, and the damaged file is kept under another name.
 */
#include <gtest/gtest.h>

#include "game/flow/data_file.hpp"
#include "game/flow/database.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/platform/log.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

using hm_test::GameWorld;

std::filesystem::path DataFile(GameWorld& gw) { return gw.data.path() / "Database.txt"; }

// Finds the copies kept of damaged files by their prefix; rfind with position 0 matches only at
// the start of a name. An empty result means the file was accepted as it stood.
std::vector<std::filesystem::path> MovedAside(GameWorld& gw) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(gw.data.path()))
        if (e.path().filename().string().rfind("Database.txt.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

TEST(Database, FirstStartCreatesTheFileIndentedFromTheBuiltInAsset) {
    GameWorld gw;
    Database& db = Database::Instance(*gw);
    EXPECT_EQ(db.GetLevelData().Level, 1);
    EXPECT_EQ(db.GetLevelData().SceneIndex, 1);
    std::string text = hm_test::ReadText(DataFile(gw));
    EXPECT_NE(text.find("\n  \"LevelData\""), std::string::npos) << "the first write is indented";
    auto asset = Database::DefaultAsset(*gw);
    // Compared as serialized text, which covers every stored field at once. The pointers are
    // compared separately, since equal contents could also mean the asset itself is in use.
    EXPECT_EQ(data_file::Serialize(*db.data, false), data_file::Serialize(*asset, false));
    EXPECT_NE(db.data.get(), asset.get()) << "outside editor mode the asset itself is never changed";
    EXPECT_EQ(&Database::Instance(*gw), &db);
}

TEST(Database, ContinuesFromTheStoredProgressAndSavesCompactly) {
    GameWorld gw;
    // Holds a known section with two keys, one unknown section and no tuning data, which together
    // must load without being treated as damage.
    hm_test::WriteText(DataFile(gw), R"({"LevelData":{"Level":7,"SceneIndex":3},"Unknown":{"x":1}})");
    Database& db = Database::Instance(*gw);
    EXPECT_EQ(db.GetLevelData().Level, 7);
    EXPECT_EQ(db.GetLevelData().SceneIndex, 3);
    // Absent tuning keys take the built-in values, not empty lists.
    EXPECT_EQ(db.GetColorData().HexColors.size(), 7u);
    EXPECT_FALSE(db.GetNamesData().empty());
    EXPECT_TRUE(MovedAside(gw).empty()) << "missing and unknown keys are not damage";

    db.GetLevelData().Level = 8;  // the accessors hand out the shared record
    db.SaveData();
    std::string text = hm_test::ReadText(DataFile(gw));
    EXPECT_EQ(text.find('\n'), std::string::npos) << "later saves are compact";
    // Matching at position 0 also fixes the order of the keys and shows that the unknown section
    // is not written back at the front.
    EXPECT_EQ(text.rfind("{\"LevelData\":{\"Level\":8,\"SceneIndex\":3},\"SoldiersTransformLevels\":", 0), 0u)
        << text.substr(0, 80);
    auto reread = data_file::Parse(text, *Database::DefaultAsset(*gw));
    EXPECT_FALSE(reread.damaged);
    EXPECT_EQ(data_file::Serialize(reread.data, false), text) << "a save reads back to the same record";
}

TEST(Database, DamagedFilesFallBackAreKeptAsideAndWarnOnce) {
    struct Case {
        const char* name;
        const char* text;
        int level, scene;
        size_t colours;
        const char* problem;
    };
    // Damage costs only as much as it must. Text that cannot be parsed loses everything, so level
    // and scene are both 1. A single bad value loses only itself: with Level "x" and SceneIndex 4
    // the result is 1 and 4. 1e999 is too large for a double and counts as bad JSON, whereas
    // 99999999999 parses but does not fit a 32-bit int, so only Level falls back and SceneIndex
    // stays 2.
    const Case cases[] = {
        {"not json", "this is not json", 1, 1, 7, "not valid JSON"},
        {"empty", "", 1, 1, 7, "empty"},
        {"truncated", R"({"LevelData":{"Level":4,"Scene)", 1, 1, 7, "not valid JSON"},
        {"not an object", "[1,2,3]", 1, 1, 7, "expected a JSON object"},
        {"number too large to hold", R"({"LevelData":{"Level":1e999}})", 1, 1, 7, "not valid JSON"},
        {"wrong kind alone", R"({"LevelData":{"Level":"x","SceneIndex":4},"NamesList":5})", 1, 4, 7,
         "LevelData.Level"},
        {"too few colours",
         R"({"LevelData":{"Level":2,"SceneIndex":2},"ColorData":{"HexColors":[[1,0,0,1]]}})", 2, 2, 7,
         "fewer than 7"},
        {"thresholds out of order", R"({"SoldiersTransformLevels":[5,1,2,3,4,6,7]})", 1, 1, 7, "ascending"},
        {"level overflow", R"({"LevelData":{"Level":99999999999,"SceneIndex":2}})", 1, 2, 7, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld gw;
        hm_test::WriteText(DataFile(gw), c.text);
        Database& db = Database::Instance(*gw);
        EXPECT_EQ(db.GetLevelData().Level, c.level);
        EXPECT_EQ(db.GetLevelData().SceneIndex, c.scene);
        EXPECT_EQ(db.GetColorData().HexColors.size(), c.colours);
        // Holds in every case, either because the file has no thresholds or because its unordered
        // ones were refused as a whole.
        EXPECT_EQ(db.GetTransformationLevelsData(), Database::DefaultAsset(*gw)->SoldiersTransformLevels);
        // One warning per file, even when it has several faults, as in the case where both Level
        // and NamesList are of the wrong kind.
        EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, "Database.txt"), 1u);
        EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, c.problem), 1u);
        auto aside = MovedAside(gw);
        ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept";
        // The copy must match the original text exactly, the empty file included.
        EXPECT_EQ(hm_test::ReadText(aside.front()), c.text);
    }
}

TEST(Database, ASecondDatabaseDestroysItsOwnObject) {
    GameWorld gw;
    rt::GameObject& first = gw->CreateObject("first");
    Database* kept = first.AddComponent<Database>();
    rt::GameObject& second = gw->CreateObject("second");
    second.AddComponent<Database>();
    rt::Ref<rt::GameObject> secondRef = second.ref();
    // The surplus object is expected to be gone after one frame, so the reference is checked only
    // after it.
    gw.Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(&Database::Instance(*gw), kept);
    EXPECT_TRUE(first.persistent()) << "the instance survives scene loads";
}

TEST(Database, PausingSavesAndResumingDoesNot) {
    GameWorld gw;
    Database& db = Database::Instance(*gw);
    db.GetLevelData().Level = 5;
    // Resuming must not write: the file still holds the level from the first start, not the 5 set
    // in memory.
    gw->ApplicationPause(false);
    EXPECT_EQ(hm_test::ReadText(DataFile(gw)).find("\"Level\":5"), std::string::npos);
    gw->ApplicationPause(true);
    EXPECT_NE(hm_test::ReadText(DataFile(gw)).find("\"Level\":5"), std::string::npos);
    db.GetLevelData().Level = 6;
    gw->ApplicationQuit();
    EXPECT_NE(hm_test::ReadText(DataFile(gw)).find("\"Level\":6"), std::string::npos);
}

TEST(Database, EditorModeUsesTheAssetItselfAndStillSaves) {
    GameWorld gw;
    hm_test::WriteText(DataFile(gw), R"({"LevelData":{"Level":9,"SceneIndex":9}})");
    rt::GameObject& o = gw->CreateObject("db");
    // Kept inactive while the component is added, so that EditorMode is set before the database
    // starts up and chooses its record. Activating the object then makes that choice at once,
    // without a frame.
    o.SetActive(false);
    auto* db = o.AddComponent<Database>();
    db->EditorMode = true;
    o.SetActive(true);
    EXPECT_EQ(db->data.get(), Database::DefaultAsset(*gw).get());
    // The file says 9, so a level of 1 shows it was not read in this mode.
    EXPECT_EQ(db->GetLevelData().Level, 1);
    db->SaveData();
    EXPECT_NE(hm_test::ReadText(DataFile(gw)).find("\"Level\":1"), std::string::npos);
}

TEST(Database, AFolderThatCannotBeWrittenWarnsAndPlaysOnFromMemory) {
    hm_test::TempFolder blocker;
    hm_test::WriteText(blocker.path() / "file", "x");
    rt::WorldOptions options;
    options.contentRoot = hm_test::ContentFolder();
    options.types = MakeGameTypes();
    // A folder cannot be made beneath a regular file, so every attempt to write here fails.
    options.platform.dataFolder = blocker.path() / "file" / "data";  // under a regular file
    rt::World world(std::move(options));
    Database& db = Database::Instance(world);
    EXPECT_EQ(db.GetLevelData().Level, 1);
    db.SaveData();
    db.SaveData();
    // The first start and both saves fail to write, yet the player's log gets a single warning.
    EXPECT_EQ(world.log().CountContaining(rt::LogLevel::Warning, "Database.txt"), 1u);
}

}  // namespace
