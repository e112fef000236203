/*
 * Drives the level manager through the static event bus inside a small test world, then checks
 * which scenes were loaded, what level data the database holds and how often its file was written.
 * The stored JSON goes to disk before the database is first asked for, and the manager sits on an
 * object that survives the loads it causes. A test raises an event, steps a frame and reads the
 * recorded loads. The events outlive the worlds, so handlers have to leave with their component,
 * or a later test would run them too.
 */
#include "game/flow/level_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/json.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

using hm_test::GameWorld;

struct Fixture {
    GameWorld gw;
    std::vector<std::string> loads;
    int saves = 0;
    LevelManager* manager = nullptr;

    explicit Fixture(int levelCount, const std::string& stored = "") {
        // Written before the database is first asked for below, so that its first read finds this
        // text. Without any text no file is made and the default data applies.
        if (!stored.empty()) hm_test::WriteText(gw.data.path() / "Database.txt", stored);
        // Both callbacks capture `this`, so a Fixture must stay where it was built and not be
        // copied or moved.
        gw->OnSceneLoaded([this](const std::string& s) { loads.push_back(s); });
        gw->platform().storage().OnWritten([this](const std::string& file) {
            if (file == Database::kFileName) ++saves;  // a level's own services may store preferences
        });
        Database::Instance(*gw);
        // Counting starts here, so a write made while the database is first set up is not charged
        // to the manager.
        saves = 0;
        rt::GameObject& o = gw->CreateObject("LevelManager");
        manager = o.AddComponent<LevelManager>();
        // Set before any event or frame, as the handlers compare the scene index with it.
        manager->levelCount = levelCount;
        gw->DontDestroyOnLoad(o);
    }
    LevelData Level() { return Database::Instance(*gw).GetLevelData(); }
};

TEST(LevelManager, NextLevelAfterTheLastWrapsToSceneTwoAndSaves) {
    // Index 10 is the last of 10 scenes, so the next one wraps to 2 and not to 1. The level
    // counter does not wrap: it goes from 15 to 16.
    Fixture f(10, R"({"LevelData":{"Level":15,"SceneIndex":10}})");
    EventManager::loadNextScene.Raise();
    f.gw.Frames(1);
    EXPECT_EQ(f.Level().Level, 16);
    EXPECT_EQ(f.Level().SceneIndex, 2);
    EXPECT_EQ(f.loads, (std::vector<std::string>{"Level 2"}));
    EXPECT_EQ(f.saves, 1);
}

TEST(LevelManager, OpeningResetsAnIndexBeyondTheCount) {
    // Index 12 is past a count of 10, so the opening falls back to scene 2 and stores that once.
    // The level counter stays at 4, since opening a scene is not progress.
    Fixture f(10, R"({"LevelData":{"Level":4,"SceneIndex":12}})");
    EventManager::loadOpeningScene.Raise();
    f.gw.Frames(1);
    EXPECT_EQ(f.Level().SceneIndex, 2);
    EXPECT_EQ(f.Level().Level, 4);
    EXPECT_EQ(f.loads, (std::vector<std::string>{"Level 2"}));
    EXPECT_EQ(f.saves, 1);
}

TEST(LevelManager, DefaultDataOpensSceneOneThenGoesToTwo) {
    Fixture f(12);
    EventManager::loadOpeningScene.Raise();
    f.gw.Frames(1);
    EventManager::loadNextScene.Raise();
    f.gw.Frames(1);
    EXPECT_EQ(f.loads, (std::vector<std::string>{"Level 1", "Level 2"}));
    EXPECT_EQ(f.Level().Level, 2);
}

TEST(LevelManager, RetryReloadsTheSameSceneWithoutWriting) {
    Fixture f(12, R"({"LevelData":{"Level":7,"SceneIndex":3}})");
    EventManager::loadSameScene.Raise();
    f.gw.Frames(1);
    EventManager::loadSameScene.Raise();
    f.gw.Frames(1);
    EXPECT_EQ(f.loads, (std::vector<std::string>{"Level 3", "Level 3"}));
    EXPECT_EQ(f.saves, 0);
    // The manager outlives both loads, so registering again after a load would make a single retry
    // run the handler twice.
    EXPECT_EQ(EventManager::loadSameScene.size(), 1u) << "one registration per handler after reloads";
}

TEST(LevelManager, SpaceSkipsALevelOnlyWithDevelopmentShortcutsOn) {
    for (bool shortcuts : {false, true}) {
        SCOPED_TRACE(shortcuts ? "shortcuts on" : "shortcuts off");
        Fixture f(12);
        f.manager->developmentShortcuts = shortcuts;
        // One frame passes before the key goes down, so the press meets a manager that is already
        // running.
        f.gw.Frames(1);
        f.gw->input().SetFrame(rt::FrameInput{{}, {rt::Key::Space}});
        // Two frames follow one press and only one level is skipped: index 1 becomes 2, with one
        // load and one save.
        f.gw.Frames(2);
        EXPECT_EQ(f.Level().SceneIndex, shortcuts ? 2 : 1);
        EXPECT_EQ(f.loads, shortcuts ? std::vector<std::string>{"Level 2"} : std::vector<std::string>{});
        EXPECT_EQ(f.saves, shortcuts ? 1 : 0);
    }
}

// A stored index that names no level scene would fail every start from then
// on (each quit saves it back): the file is kept aside and the game starts at
// the level counter's scene, or at level 1.
TEST(LevelManager, AStoredIndexThatNamesNoSceneIsKeptAsideAndPlayGoesOn) {
    struct Case {
        const char* name;
        int levelCount;
        const char* stored;
        int level, index;  // where play starts
        const char* warning;
        // Counts the log warnings that mention Database.txt at all, whereas the text in `warning`
        // must appear exactly once.
        size_t warnings;
    };
    // The new index is the level counter where that names a scene: level 4 of 12 gives index 4. A
    // counter of 40 with 12 scenes names none, so level and index both go back to 1.
    const Case cases[] = {
        {"zero", 12, R"({"LevelData":{"Level":4,"SceneIndex":0}})", 4, 4, "SceneIndex 0 names no level scene",
         1},
        {"below zero, a counter past the scenes", 12, R"({"LevelData":{"Level":40,"SceneIndex":-3}})", 1, 1,
         "SceneIndex -3 names no level scene", 1},
        {"a scene that is not there", 20, R"({"LevelData":{"Level":2,"SceneIndex":15}})", 2, 2,
         "SceneIndex 15 names no level scene", 1},
        // Kept aside once already for another key: not moved again, and saving still works.
        {"damaged elsewhere too", 12, R"({"LevelData":{"Level":3,"SceneIndex":0},"NamesList":5})", 3, 3,
         "SceneIndex 0 names no level scene", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.levelCount, c.stored);
        EventManager::loadOpeningScene.Raise();
        f.gw.Frames(1);
        EXPECT_TRUE(f.gw->loadProblems().empty());
        EXPECT_EQ(f.loads, (std::vector<std::string>{"Level " + std::to_string(c.index)}));
        EXPECT_EQ(f.Level().Level, c.level);
        EXPECT_EQ(f.Level().SceneIndex, c.index);
        EXPECT_EQ(f.gw->log().CountContaining(rt::LogLevel::Warning, "Database.txt"), c.warnings);
        EXPECT_EQ(f.gw->log().CountContaining(rt::LogLevel::Warning, c.warning), 1u);

        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(f.gw.data.path()))
            if (e.path().filename().string().rfind("Database.txt.damaged-", 0) == 0)
                aside.push_back(e.path());
        // An assertion that stops the test, because front() below needs an element. One copy is
        // also the limit for the case with two kinds of damage.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(hm_test::ReadText(aside.front()), c.stored) << "what the player had is kept";
        // The next start reads a scene that exists.
        EXPECT_EQ(f.saves, 1);
        // Parsed from the file rather than asked of the database, to prove that the repaired index
        // reached the disk.
        const rt::Json saved = rt::Json::parse(hm_test::ReadText(f.gw.data.path() / "Database.txt"));
        EXPECT_EQ(saved["LevelData"]["SceneIndex"], c.index);
        EXPECT_EQ(saved["LevelData"]["Level"], c.level);
    }
}

TEST(LevelManager, HandlersLeaveTheBusWithTheComponent) {
    {
        Fixture f(12);
        EXPECT_EQ(EventManager::loadOpeningScene.size(), 1u);
        f.manager->SetEnabled(false);
        EXPECT_EQ(EventManager::loadOpeningScene.size(), 0u);
        // Enabled again so that the world is destroyed with the handlers registered; otherwise the
        // check after the block would pass without testing anything.
        f.manager->SetEnabled(true);
    }
    EXPECT_EQ(EventManager::loadNextScene.size(), 0u) << "a destroyed world leaves nothing registered";
}

}  // namespace
