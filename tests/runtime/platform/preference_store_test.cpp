/*
 * Checks a key-value store kept in memory and saved as one JSON file. Values are set, saved, and
 * read again through a second store over the same folder, which stands for a restart of the
 * program. Damaged files and values of the wrong kind must never fail a caller: the store starts
 * empty or the getter hands back its default. The shared log shows when a warning is due and when
 * there must be none.
 */
#include "runtime/platform/preference_store.hpp"

#include <gtest/gtest.h>

#include "tests/runtime/platform/temp_folder.hpp"

namespace rt {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

// The order of the members matters, since they are built from top to bottom: storage needs the
// folder's path and the log, and the tests hand both storage and log to their stores.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    TempFolder folder;
    Log log;
    Storage storage{folder.path(), log};
    std::filesystem::path file = folder / "preferences.json";
};

TEST_F(PreferenceStoreTest, ValuesSurviveASaveAndARestart) {
    {
        PreferenceStore prefs(storage, log);
        EXPECT_FALSE(prefs.HasKey("LeaderboardData"));
        prefs.SetString("LeaderboardData", "{\"rows\":[1,2]}");
        prefs.SetInt("best", -42);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetString("name", "Zoë");
        EXPECT_FALSE(std::filesystem::exists(file));  // Set* writes nothing by itself
        ASSERT_TRUE(prefs.Save().ok);
    }
    // As a double, 0.1f would print as 0.10000000149011612. The comma after 0.1 makes sure that no
    // further digits follow, and it is there because "name" was set after "volume".
    EXPECT_NE(ReadText(file).find("0.1,"), std::string::npos) << ReadText(file);  // the shortest form
    PreferenceStore prefs(storage, log);
    EXPECT_TRUE(prefs.HasKey("LeaderboardData"));
    EXPECT_EQ(prefs.GetString("LeaderboardData"), "{\"rows\":[1,2]}");
    EXPECT_EQ(prefs.GetInt("best"), -42);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.1f);
    EXPECT_EQ(prefs.GetString("name"), "Zoë");
    EXPECT_EQ(prefs.GetString("absent", "fallback"), "fallback");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, KeysAreWrittenInTheOrderTheyWereFirstSet) {
    PreferenceStore prefs(storage, log);
    prefs.SetInt("zeta", 1);
    prefs.SetInt("alpha", 2);
    prefs.SetInt("mid", 3);
    prefs.SetInt("zeta", 4);  // a new value keeps its place
    prefs.SetInt("gone", 5);
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save().ok);
    // The ordered JSON type is needed here, as the plain one sorts its keys and would hide the
    // order in the file.
    const auto written = nlohmann::ordered_json::parse(ReadText(file));
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(written["zeta"], 4);

    PreferenceStore reread(storage, log);  // order survives reading back too
    // A new key goes behind those read from the file, not in front of them.
    reread.SetInt("beta", 6);
    ASSERT_TRUE(reread.Save().ok);
    keys.clear();
    const auto rewritten = nlohmann::ordered_json::parse(ReadText(file));
    for (const auto& item : rewritten.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
    // Besides broken text, the list has valid JSON that is no object, an object cut off half-way
    // and one with text after its end. The last shows that a readable beginning is not accepted:
    // "a" must not be found.
    const char* damaged[] = {
        "", "  \n", "not json", "[1, 2]", "\"text\"", "{\"LeaderboardData\": \"abc", "{\"a\": 1} trailing"};
    for (const char* contents : damaged) {
        SCOPED_TRACE(std::string("contents: ") + contents);
        // Every round starts with an empty folder and no log lines, so the counts of one file and
        // one warning belong to this round alone.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        log.ClearLines();
        WriteText(file, contents);

        PreferenceStore prefs(storage, log);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("preferences.json"), std::string::npos) << log.Lines()[0].text;
        EXPECT_TRUE(prefs.Values().empty());
        EXPECT_FALSE(prefs.HasKey("a"));

        const auto names = folder.Names();
        ASSERT_EQ(names.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix; the time stamp after it varies.
        EXPECT_EQ(names[0].rfind("preferences.json.damaged-", 0), 0u) << names[0];
        EXPECT_EQ(ReadText(folder / names[0]), contents);

        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Save().ok);
        // Saving must write a new file under the usual name without touching the copy moved aside.
        EXPECT_EQ(folder.Names().size(), 2u);  // the damaged copy stays beside the new file
        EXPECT_EQ(ReadText(folder / names[0]), contents);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutWarning) {
    PreferenceStore prefs(storage, log);
    EXPECT_TRUE(prefs.Values().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PreferenceStoreTest, ValueOfAnotherKindGivesTheDefault) {
    // Kinds are not converted: the text "7" is no integer and 1.5 is not rounded. Numbers must
    // also fit the type asked for: -3000000000 lies below the smallest 32-bit integer,
    // -2147483648, and 1e300 is far above the largest float, about 3.4e38.
    WriteText(file, R"({"s": 5, "i": "7", "f": "x", "half": 1.5, "huge": 1e20, "neg": -3000000000,
                       "list": [1], "obj": {"a": 1}, "null": null, "n": 3, "tooBig": 1e300})");
    PreferenceStore prefs(storage, log);
    EXPECT_EQ(prefs.GetString("s", "d"), "d");
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetInt("half", -1), -1);
    EXPECT_EQ(prefs.GetInt("huge", -1), -1);
    EXPECT_EQ(prefs.GetInt("neg", -1), -1);
    EXPECT_EQ(prefs.GetString("list", "d"), "d");
    EXPECT_EQ(prefs.GetInt("obj", -1), -1);
    EXPECT_EQ(prefs.GetFloat("null", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetFloat("tooBig", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetFloat("n"), 3.0f);  // an integer serves as a float
    // A value that no getter can deliver still counts as present, so HasKey does not promise that
    // a getter will avoid its default.
    EXPECT_TRUE(prefs.HasKey("obj"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, ExtremeFloatsRoundTrip) {
    auto key = [](size_t i) { return std::string("f").append(std::to_string(i)); };
    // The ends of the float range and a fraction without a short decimal form; each must come back
    // equal after passing through text.
    const float values[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), 1.0f / 3.0f, -0.0f};
    {
        PreferenceStore prefs(storage, log);
        for (size_t i = 0; i < std::size(values); ++i) prefs.SetFloat(key(i), values[i]);
        // JSON has no way to write NaN as a number. Saving must still succeed, and reading the key
        // afterwards gives the default.
        prefs.SetFloat("nan", std::nanf(""));
        ASSERT_TRUE(prefs.Save().ok);
    }
    PreferenceStore prefs(storage, log);
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(prefs.GetFloat(key(i)), values[i]);
    EXPECT_EQ(prefs.GetFloat("nan", 9.0f), 9.0f);
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheStoreAndTheSavedFile) {
    PreferenceStore prefs(storage, log);
    prefs.SetString("a", "1");
    prefs.SetString("b", "2");
    ASSERT_TRUE(prefs.Save().ok);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // Removing a key is a change like any other, so it marks the store as unsaved; the file keeps
    // the old value until the next Save.
    prefs.DeleteKey("a");
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    ASSERT_TRUE(prefs.Save().ok);
    // The file is not deleted by the save: it is still there and parses as JSON without entries.
    EXPECT_TRUE(nlohmann::ordered_json::parse(ReadText(file)).empty());
}

}  // namespace
}  // namespace rt
