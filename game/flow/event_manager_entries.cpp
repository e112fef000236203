/*
 * Fills a table that pairs a text name with each action of the event bus, so that content can
 * refer to an action by string. The names repeat the members' spelling, and the order follows
 * their declaration in EventManager with the questions skipped.
 */
#include "game/flow/event_manager_entries.hpp"

#include "game/flow/event_manager.hpp"

void RegisterEventManagerEntries(rt::NamedEntries& entries) {
    entries.Add("startMovement", EventManager::startMovement);
    entries.Add("playerCollect", EventManager::playerCollect);
    entries.Add("playerCollectedLevel", EventManager::playerCollectedLevel);
    entries.Add("SetBounds", EventManager::SetBounds);
    entries.Add("SetMovementSpeed", EventManager::SetMovementSpeed);
    // The string has to keep the member's spelling, since content finds the entry by this exact
    // text.
    entries.Add("PlayerStoped", EventManager::PlayerStoped);
    entries.Add("FeverCollect", EventManager::FeverCollect);
    entries.Add("FeverUsed", EventManager::FeverUsed);
    entries.Add("startEnding", EventManager::startEnding);
    entries.Add("moveEnemyPlatforms", EventManager::moveEnemyPlatforms);
    entries.Add("RemovePlatform", EventManager::RemovePlatform);
    entries.Add("ActivateSpecial", EventManager::ActivateSpecial);
    entries.Add("SetPlayersCount", EventManager::SetPlayersCount);
    entries.Add("UpdateNavMesh", EventManager::UpdateNavMesh);
    entries.Add("PlayerKill", EventManager::PlayerKill);
    entries.Add("playLeaderBoard", EventManager::playLeaderBoard);
    entries.Add("ShowNextButton", EventManager::ShowNextButton);
    // An action in spite of its name: it carries a number and a platform to its handlers, unlike
    // the other Get entries, which are questions.
    entries.Add("GetMoney", EventManager::GetMoney);
    entries.Add("GameEnded", EventManager::GameEnded);
    entries.Add("loadOpeningScene", EventManager::loadOpeningScene);
    entries.Add("loadNextScene", EventManager::loadNextScene);
    entries.Add("loadSameScene", EventManager::loadSameScene);
}
