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
// constexpr default constructor, so they are constant-initialised (constinit,
// where the standard library allows): no static-initialisation order to
// worry about, usable before main.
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

    static RT_ENTRY_CONSTINIT inline rt::Action<> startMovement;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t> playerCollect;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t> playerCollectedLevel;
    static RT_ENTRY_CONSTINIT inline rt::Function<float> GetBounds;
    static RT_ENTRY_CONSTINIT inline rt::Action<float> SetBounds;
    static RT_ENTRY_CONSTINIT inline rt::Function<float> GetMovementSpeed;
    static RT_ENTRY_CONSTINIT inline rt::Action<float> SetMovementSpeed;
    static RT_ENTRY_CONSTINIT inline rt::Function<rt::Ref<Platform>> GetActivePlayerPlatform;
    static RT_ENTRY_CONSTINIT inline rt::Action<> PlayerStoped;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t> FeverCollect;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t> FeverUsed;
    static RT_ENTRY_CONSTINIT inline rt::Action<> startEnding;
    static RT_ENTRY_CONSTINIT inline rt::Action<float> moveEnemyPlatforms;
    static RT_ENTRY_CONSTINIT inline rt::Action<BattlePlatform*> RemovePlatform;
    static RT_ENTRY_CONSTINIT inline rt::Action<> ActivateSpecial;
    static RT_ENTRY_CONSTINIT inline rt::Function<rt::Ref<BattlePlatform>> GetPlayerBattlePlatform;
    static RT_ENTRY_CONSTINIT inline rt::Function<std::vector<rt::Ref<BattlePlatform>>*>
        GetEnemyBattlePlatforms;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t, int32_t> SetPlayersCount;
    static RT_ENTRY_CONSTINIT inline rt::Action<bool> UpdateNavMesh;
    static RT_ENTRY_CONSTINIT inline rt::Action<> PlayerKill;
    static RT_ENTRY_CONSTINIT inline rt::Action<bool> playLeaderBoard;
    static RT_ENTRY_CONSTINIT inline rt::Action<> ShowNextButton;
    static RT_ENTRY_CONSTINIT inline rt::Action<int32_t, BattlePlatform*> GetMoney;
    static RT_ENTRY_CONSTINIT inline rt::Action<bool> GameEnded;
    static RT_ENTRY_CONSTINIT inline rt::Action<> loadOpeningScene;
    static RT_ENTRY_CONSTINIT inline rt::Action<> loadNextScene;
    static RT_ENTRY_CONSTINIT inline rt::Action<> loadSameScene;
};
