/*
 * Raises the opening request at Start, which an enabled LevelManager answers.
 */
#include "game/flow/load_first_scene.hpp"

#include "game/flow/event_manager.hpp"

void LoadFirstScene::Start() { EventManager::loadOpeningScene.Raise(); }
