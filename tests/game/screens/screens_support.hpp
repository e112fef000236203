#pragma once
// Shared helpers of the screens tests: a listener on the bus entries these
// screens raise, and copies of the shipped interface templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/event_manager.hpp"
#include "game/screens/save_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"
#include "tests/game/support/game_world.hpp"

namespace screens_test {

// Records what reaches the bus; registered for its whole lifetime.
struct BusSpy {
    int showNext = 0;
    std::vector<bool> leaderBoard;
    std::vector<int> feverUsed;
    int startMovement = 0;
    int nextScene = 0;
    int sameScene = 0;

    BusSpy() {
        EventManager::ShowNextButton.Register<&BusSpy::OnShowNext>(this);
        EventManager::playLeaderBoard.Register<&BusSpy::OnLeaderBoard>(this);
        EventManager::FeverUsed.Register<&BusSpy::OnFeverUsed>(this);
        EventManager::startMovement.Register<&BusSpy::OnStartMovement>(this);
        EventManager::loadNextScene.Register<&BusSpy::OnNextScene>(this);
        EventManager::loadSameScene.Register<&BusSpy::OnSameScene>(this);
    }
    ~BusSpy() {
        EventManager::ShowNextButton.Unregister<&BusSpy::OnShowNext>(this);
        EventManager::playLeaderBoard.Unregister<&BusSpy::OnLeaderBoard>(this);
        EventManager::FeverUsed.Unregister<&BusSpy::OnFeverUsed>(this);
        EventManager::startMovement.Unregister<&BusSpy::OnStartMovement>(this);
        EventManager::loadNextScene.Unregister<&BusSpy::OnNextScene>(this);
        EventManager::loadSameScene.Unregister<&BusSpy::OnSameScene>(this);
    }
    BusSpy(const BusSpy&) = delete;
    BusSpy& operator=(const BusSpy&) = delete;

    void OnShowNext() { ++showNext; }
    void OnLeaderBoard(bool win) { leaderBoard.push_back(win); }
    void OnFeverUsed(int32_t duration) { feverUsed.push_back(duration); }
    void OnStartMovement() { ++startMovement; }
    void OnNextScene() { ++nextScene; }
    void OnSameScene() { ++sameScene; }
};

// A live copy of a shipped template, nullptr when it does not build; any
// problem reading it fails the test.
inline rt::GameObject* Place(rt::World& world, const std::string& name) {
    std::vector<rt::Problem> problems;
    rt::GameObject* master = world.content().Template(name, problems);
    std::string text;
    for (const auto& p : problems) text += p.Text() + "\n";
    EXPECT_TRUE(problems.empty()) << text;
    return master == nullptr ? nullptr : &world.Instantiate(*master);
}

inline SaveManager& StartSaveManager(hm_test::GameWorld& gw) {
    rt::GameObject& object = gw->CreateObject("SaveManager");
    auto* saves = object.AddComponent<SaveManager>();
    gw.Frames(1);
    return *saves;
}

// The text stored under "LeaderboardData", "" when none.
inline std::string Stored(rt::World& world) {
    return world.platform().preferences().GetString(SaveManager::kKey);
}

// Every line the log kept, in order.
inline std::vector<std::string> LogTexts(rt::World& world) {
    std::vector<std::string> out;
    for (const auto& line : world.log().Lines()) out.push_back(line.text);
    return out;
}

}  // namespace screens_test
