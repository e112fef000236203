/*
 * Raises the scene-loading entries of the bus and checks how LevelManager answers: the progress in
 * the Database record, the scene names loaded and the number of writes to the file. Level keeps
 * counting up, while SceneIndex goes back to 2 once it passes levelCount. Loads are looked at
 * after a frame has run.
 */
#include <gtest/gtest.h>

#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "game/flow/level_manager.hpp"
#include "runtime/core/world.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

using hm_test::GameWorld;

struct Fixture {
    GameWorld gw;
    std::vector<std::string> loads;
    int saves = 0;
    LevelManager* manager = nullptr;

    // An empty stored string means no file at all, so the database starts from its defaults.
    // Otherwise the text must be on disk before Database::Instance below reads it.
    explicit Fixture(int levelCount, const std::string& stored = "") {
        if (!stored.empty()) hm_test::WriteText(gw.data.path() / "Database.txt", stored);
        gw->OnSceneLoaded([this](const std::string& s) { loads.push_back(s); });
        gw->platform().storage().OnWritten([this](const std::string& file) {
            if (file == Database::kFileName) ++saves;  // a level's own services may store preferences
        });
        Database::Instance(*gw);
        // Starting without a file writes one, and that write must not count as a save by the
        // manager.
        saves = 0;
        rt::GameObject& o = gw->CreateObject("LevelManager");
        manager = o.AddComponent<LevelManager>();
        manager->levelCount = levelCount;
        // The manager has to survive the loads it asks for, or a second Raise in the same test
        // would find no handler.
        gw->DontDestroyOnLoad(o);
    }
    // Returns a copy, so tests can look at the progress but not change it by this route.
    LevelData Level() { return Database::Instance(*gw).GetLevelData(); }
};

TEST(LevelManager, NextLevelAfterTheLastWrapsToSceneTwoAndSaves) {
    // 10 + 1 is beyond the count of 10, so the scene wraps to 2 while Level simply goes from 15 to
    // 16.
    Fixture f(10, R"({"LevelData":{"Level":15,"SceneIndex":10}})");
    EventManager::loadNextScene.Raise();
    f.gw.Frames(1);
    EXPECT_EQ(f.Level().Level, 16);
    EXPECT_EQ(f.Level().SceneIndex, 2);
    EXPECT_EQ(f.loads, (std::vector<std::string>{"Level 2"}));
    EXPECT_EQ(f.saves, 1);
}

TEST(LevelManager, OpeningResetsAnIndexBeyondTheCount) {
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
    EXPECT_EQ(EventManager::loadSameScene.size(), 1u) << "one registration per handler after reloads";
}

TEST(LevelManager, SpaceSkipsALevelOnlyWithDevelopmentShortcutsOn) {
    for (bool shortcuts : {false, true}) {
        SCOPED_TRACE(shortcuts ? "shortcuts on" : "shortcuts off");
        Fixture f(12);
        // Off is tested too, so the key alone must leave scene 1, the loads and the file
        // untouched.
        f.manager->developmentShortcuts = shortcuts;
        f.gw.Frames(1);
        f.gw->input().SetFrame(rt::FrameInput{{}, {rt::Key::Space}});
        f.gw.Frames(2);
        EXPECT_EQ(f.Level().SceneIndex, shortcuts ? 2 : 1);
        EXPECT_EQ(f.loads, shortcuts ? std::vector<std::string>{"Level 2"} : std::vector<std::string>{});
        EXPECT_EQ(f.saves, shortcuts ? 1 : 0);
    }
}

TEST(LevelManager, AStoredIndexThatNamesNoSceneIsAnErrorNotACrash) {
    // Index 0 is not beyond the count, so it is not reset to 2 and the name "Level 0" is
    // requested.
    Fixture f(12, R"({"LevelData":{"Level":1,"SceneIndex":0}})");
    EventManager::loadOpeningScene.Raise();
    f.gw.Frames(1);
    EXPECT_TRUE(f.loads.empty());
    ASSERT_FALSE(f.gw->loadProblems().empty());
    EXPECT_NE(f.gw->loadProblems().front().message.find("Level 0"), std::string::npos);
}

TEST(LevelManager, HandlersLeaveTheBusWithTheComponent) {
    {
        Fixture f(12);
        EXPECT_EQ(EventManager::loadOpeningScene.size(), 1u);
        f.manager->SetEnabled(false);
        EXPECT_EQ(EventManager::loadOpeningScene.size(), 0u);
        // Enabled again so that destroying the world has handlers to remove; otherwise the last
        // check would prove nothing.
        f.manager->SetEnabled(true);
    }
    EXPECT_EQ(EventManager::loadNextScene.size(), 0u) << "a destroyed world leaves nothing registered";
}

}  // namespace
