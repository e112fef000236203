#pragma once
// EventManager: the 27 entries of the event bus, in their declared order.
//
//   EventManager::GameEnded.Register<&UIManager::ShowMenu>(this);   // on becoming active
//   EventManager::GameEnded.Raise(true);
//   EventManager::GameEnded.Unregister<&UIManager::ShowMenu>(this); // on becoming inactive
//   rt::Ref<BattlePlatform> player = EventManager::GetPlayerBattlePlatform.Ask();
//
// Process-wide by design, the project's one allowed global: the entries exist
// from start to exit, are never reset, and empty themselves because every
// component removes its handlers when it becomes inactive. Each entry has a
// constexpr default constructor, so they are constant-initialised (constinit):
// no static-initialisation order to worry about, usable before main.
//
// Platform arguments of actions are plain pointers valid for the duration of
// the call; the answers of questions are weak references (or, for
// GetEnemyBattlePlatforms, the answerer's live list, not a copy).
#include <cstdint>
#include <vector>

#include "runtime/core/event_entry.hpp"
#include "runtime/core/ref.hpp"

class Platform;
class BattlePlatform;

struct EventManager {
    EventManager() = delete;

    static constinit inline rt::Action<> startMovement;
    static constinit inline rt::Action<int32_t> playerCollect;
    static constinit inline rt::Action<int32_t> playerCollectedLevel;
    static constinit inline rt::Function<float> GetBounds;
    static constinit inline rt::Action<float> SetBounds;
    static constinit inline rt::Function<float> GetMovementSpeed;
    static constinit inline rt::Action<float> SetMovementSpeed;
    static constinit inline rt::Function<rt::Ref<Platform>> GetActivePlayerPlatform;
    static constinit inline rt::Action<> PlayerStoped;
    static constinit inline rt::Action<int32_t> FeverCollect;
    static constinit inline rt::Action<int32_t> FeverUsed;
    static constinit inline rt::Action<> startEnding;
    static constinit inline rt::Action<float> moveEnemyPlatforms;
    static constinit inline rt::Action<BattlePlatform*> RemovePlatform;
    static constinit inline rt::Action<> ActivateSpecial;
    static constinit inline rt::Function<rt::Ref<BattlePlatform>> GetPlayerBattlePlatform;
    static constinit inline rt::Function<std::vector<rt::Ref<BattlePlatform>>*> GetEnemyBattlePlatforms;
    static constinit inline rt::Action<int32_t, int32_t> SetPlayersCount;
    static constinit inline rt::Action<bool> UpdateNavMesh;
    static constinit inline rt::Action<> PlayerKill;
    static constinit inline rt::Action<bool> playLeaderBoard;
    static constinit inline rt::Action<> ShowNextButton;
    static constinit inline rt::Action<int32_t, BattlePlatform*> GetMoney;
    static constinit inline rt::Action<bool> GameEnded;
    static constinit inline rt::Action<> loadOpeningScene;
    static constinit inline rt::Action<> loadNextScene;
    static constinit inline rt::Action<> loadSameScene;
};
