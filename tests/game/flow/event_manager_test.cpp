/*
 * Checks the static entries of EventManager, which are of two kinds: an rt::Action is raised and
 * calls its handlers, an rt::Function is asked and returns an answer. The first test pins the
 * signatures at compile time and the empty state at run time; the others register small local
 * handler types, use an entry and unregister again. The entries outlive a test while its handlers
 * are locals, so a handler left registered would be called later through a dangling pointer.
 */
#include "game/flow/event_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// An exact match with no conversions: an entry changed from int32_t to float stops the build,
// although its callers might still compile.
template <class Entry, class Expected>
constexpr bool kIs = std::is_same_v<Entry, Expected>;

using BattleList = std::vector<rt::Ref<BattlePlatform>>;

// Every test of the game leaves the bus as it found it; this one checks the
// 27 entries, with their signatures, and that they are empty.
TEST(EventManager, HoldsTheTwentySevenEntriesEmpty) {
    static_assert(kIs<decltype(EventManager::startMovement), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::playerCollect), rt::Action<int32_t>>);
    static_assert(kIs<decltype(EventManager::playerCollectedLevel), rt::Action<int32_t>>);
    static_assert(kIs<decltype(EventManager::GetBounds), rt::Function<float>>);
    static_assert(kIs<decltype(EventManager::SetBounds), rt::Action<float>>);
    static_assert(kIs<decltype(EventManager::GetMovementSpeed), rt::Function<float>>);
    static_assert(kIs<decltype(EventManager::SetMovementSpeed), rt::Action<float>>);
    static_assert(kIs<decltype(EventManager::GetActivePlayerPlatform), rt::Function<rt::Ref<Platform>>>);
    static_assert(kIs<decltype(EventManager::PlayerStoped), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::FeverCollect), rt::Action<int32_t>>);
    static_assert(kIs<decltype(EventManager::FeverUsed), rt::Action<int32_t>>);
    static_assert(kIs<decltype(EventManager::startEnding), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::moveEnemyPlatforms), rt::Action<float>>);
    // The platform travels as a raw pointer here and in GetMoney, whereas the two Get entries that
    // answer with a platform return a Ref.
    static_assert(kIs<decltype(EventManager::RemovePlatform), rt::Action<BattlePlatform*>>);
    static_assert(kIs<decltype(EventManager::ActivateSpecial), rt::Action<>>);
    static_assert(
        kIs<decltype(EventManager::GetPlayerBattlePlatform), rt::Function<rt::Ref<BattlePlatform>>>);
    // The answer is a pointer to a list and not a list, so askers share the owner's vector; the
    // last test relies on this.
    static_assert(kIs<decltype(EventManager::GetEnemyBattlePlatforms), rt::Function<BattleList*>>);
    static_assert(kIs<decltype(EventManager::SetPlayersCount), rt::Action<int32_t, int32_t>>);
    static_assert(kIs<decltype(EventManager::UpdateNavMesh), rt::Action<bool>>);
    static_assert(kIs<decltype(EventManager::PlayerKill), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::playLeaderBoard), rt::Action<bool>>);
    static_assert(kIs<decltype(EventManager::ShowNextButton), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::GetMoney), rt::Action<int32_t, BattlePlatform*>>);
    static_assert(kIs<decltype(EventManager::GameEnded), rt::Action<bool>>);
    static_assert(kIs<decltype(EventManager::loadOpeningScene), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::loadNextScene), rt::Action<>>);
    static_assert(kIs<decltype(EventManager::loadSameScene), rt::Action<>>);

    // Gathering the handler counts in one vector lets a single comparison cover the bus and print
    // the whole list on failure. The position names the entry: a 1 in fourth place means that
    // GetBounds still has a handler.
    const std::vector<std::size_t> sizes = {
        EventManager::startMovement.size(),
        EventManager::playerCollect.size(),
        EventManager::playerCollectedLevel.size(),
        EventManager::GetBounds.size(),
        EventManager::SetBounds.size(),
        EventManager::GetMovementSpeed.size(),
        EventManager::SetMovementSpeed.size(),
        EventManager::GetActivePlayerPlatform.size(),
        EventManager::PlayerStoped.size(),
        EventManager::FeverCollect.size(),
        EventManager::FeverUsed.size(),
        EventManager::startEnding.size(),
        EventManager::moveEnemyPlatforms.size(),
        EventManager::RemovePlatform.size(),
        EventManager::ActivateSpecial.size(),
        EventManager::GetPlayerBattlePlatform.size(),
        EventManager::GetEnemyBattlePlatforms.size(),
        EventManager::SetPlayersCount.size(),
        EventManager::UpdateNavMesh.size(),
        EventManager::PlayerKill.size(),
        EventManager::playLeaderBoard.size(),
        EventManager::ShowNextButton.size(),
        EventManager::GetMoney.size(),
        EventManager::GameEnded.size(),
        EventManager::loadOpeningScene.size(),
        EventManager::loadNextScene.size(),
        EventManager::loadSameScene.size(),
    };
    // The parentheses matter: (27, 0) builds 27 zeroes, while braces would build a list of the two
    // numbers 27 and 0. A new entry needs a line above and a larger count here.
    EXPECT_EQ(sizes, std::vector<std::size_t>(27, 0));

    // Raising or asking an entry without handlers does nothing.
    EventManager::GameEnded.Raise(true);
    EventManager::SetPlayersCount.Raise(3, 4);
    // With nobody to answer, Ask returns an empty value, here a Ref that tests false and below it
    // a null pointer, so askers have to check before use.
    EXPECT_FALSE(EventManager::GetPlayerBattlePlatform.Ask());
    EXPECT_EQ(EventManager::GetEnemyBattlePlatforms.Ask(), nullptr);
}

// Stand-ins for the three GameEnded handlers of a level.
struct PlayerSide {
    // Borrowed from the test and shared by the three handler types, so the order of calls across
    // them can be read from one vector.
    std::vector<std::string>* trace;
    void DisablePlayer(bool win) {
        trace->push_back(std::string("DisablePlayer:") + (win ? "win" : "loss"));
        // Removes the handler while Raise is still going through the entry. If that shifted the
        // remaining handlers under the loop, the next one, ShowMenu, would be skipped and the
        // first trace would come out short.
        EventManager::GameEnded.Unregister<&PlayerSide::DisablePlayer>(this);
    }
};
struct Menus {
    std::vector<std::string>* trace;
    void ShowMenu(bool win) {
        trace->push_back(std::string("ShowMenu:") + (win ? "win" : "loss"));
        // A second removal within the same Raise, so two handlers in a row leave during one pass
        // and CheckGameEnded must still be reached.
        EventManager::GameEnded.Unregister<&Menus::ShowMenu>(this);
    }
};
// Stays registered after being called, which makes it the one handler that hears the second Raise.
struct Arena {
    std::vector<std::string>* trace;
    void CheckGameEnded(bool win) {
        trace->push_back(std::string("CheckGameEnded:") + (win ? "win" : "loss"));
    }
};

TEST(EventManager, GameEndedTwiceReachesTheSelfRemovingHandlersOnlyTheFirstTime) {
    std::vector<std::string> trace;
    PlayerSide player{&trace};
    Menus menus{&trace};
    Arena arena{&trace};
    EventManager::GameEnded.Register<&PlayerSide::DisablePlayer>(&player);
    EventManager::GameEnded.Register<&Menus::ShowMenu>(&menus);
    EventManager::GameEnded.Register<&Arena::CheckGameEnded>(&arena);

    EventManager::GameEnded.Raise(false);
    // The expected order is the order of registration, and each handler receives the same
    // argument, false, shown as "loss".
    EXPECT_EQ(trace,
              (std::vector<std::string>{"DisablePlayer:loss", "ShowMenu:loss", "CheckGameEnded:loss"}));
    trace.clear();
    EventManager::GameEnded.Raise(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"CheckGameEnded:win"}));

    // The other two have left by themselves; this one needs removing by hand before the local
    // arena goes out of scope.
    EventManager::GameEnded.Unregister<&Arena::CheckGameEnded>(&arena);
    EXPECT_TRUE(EventManager::GameEnded.empty());
}

// The arena manager answers with its own list, which the askers see change.
struct EnemyList {
    BattleList enemies;
    BattleList* ReturnBattlePlatforms() { return &enemies; }
};

TEST(EventManager, GetEnemyBattlePlatformsAnswersTheLiveList) {
    EnemyList arena;
    EventManager::GetEnemyBattlePlatforms.Register<&EnemyList::ReturnBattlePlatforms>(&arena);
    BattleList* seen = EventManager::GetEnemyBattlePlatforms.Ask();
    EXPECT_EQ(seen, &arena.enemies);
    // An empty Ref is enough, as only the length of the list is looked at.
    arena.enemies.emplace_back(nullptr);
    // The pointer refers to the vector itself and not to its elements, so it stays valid when
    // growth moves them.
    EXPECT_EQ(seen->size(), 1u);
    EventManager::GetEnemyBattlePlatforms.Unregister<&EnemyList::ReturnBattlePlatforms>(&arena);
    EXPECT_TRUE(EventManager::GetEnemyBattlePlatforms.empty());
}

}  // namespace
