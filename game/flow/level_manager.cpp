/*
 * Chooses which level scene to load from the progress held by Database, on three bus events or a
 * development key. Opening repairs an unusable scene index, going on advances the progress, and
 * repeating leaves it alone. The new progress must be stored before LoadScene is called, because
 * FindCorrectScene reads the index back from the database.
 */
#include "game/flow/level_manager.hpp"

#include "game/flow/data_file.hpp"
#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween_system.hpp"

namespace {
// Index 3 gives "Level 3"; scenes must be named in this form to be found.
std::string SceneName(int index) { return "Level " + std::to_string(index); }
}  // namespace

void LevelManager::OnEnable() {
    EventManager::loadOpeningScene.Register<&LevelManager::LoadOpeningLevel>(this);
    EventManager::loadNextScene.Register<&LevelManager::LoadNextLevel>(this);
    EventManager::loadSameScene.Register<&LevelManager::LoadSameLevel>(this);
}

void LevelManager::OnDisable() {
    EventManager::loadOpeningScene.Unregister<&LevelManager::LoadOpeningLevel>(this);
    EventManager::loadNextScene.Unregister<&LevelManager::LoadNextLevel>(this);
    EventManager::loadSameScene.Unregister<&LevelManager::LoadSameLevel>(this);
}

void LevelManager::Update() {
    if (developmentShortcuts && world().input().GetKeyDown(rt::Key::Space)) LoadNextLevel();
}

std::string LevelManager::FindCorrectScene() {
    return SceneName(Database::Instance(world()).GetLevelData().SceneIndex);
}

void LevelManager::LoadOpeningLevel() {
    Database& database = Database::Instance(world());
    // A copy: the shared record stays as it was until SetLevelData below.
    LevelData level = database.GetLevelData();
    const int stored = level.SceneIndex;
    // An index past the last level wraps to 2, so the first scene is not part of the repeat: with
    // levelCount 10, 11 becomes 2. This alone is not reported as damage.
    if (level.SceneIndex > levelCount) level.SceneIndex = 2;
    if (level.SceneIndex <= 0 || !world().SceneExists(SceneName(level.SceneIndex))) {
        // Loading no scene would fail at every start, since each quit saves
        // the index back: the player would be locked out for good. Start at
        // the level counter's own scene where there is one.
        if (level.Level >= 1 && level.Level <= levelCount && world().SceneExists(SceneName(level.Level))) {
            level.SceneIndex = level.Level;
        } else {
            level = LevelData{};
        }
        // Must come before SaveData, which would otherwise overwrite the file that is to be kept
        // aside.
        database.KeepDamagedFile("LevelData.SceneIndex " + std::to_string(stored) +
                                 " names no level scene; starting at level " + std::to_string(level.Level) +
                                 ", \"" + SceneName(level.SceneIndex) + "\"");
    }
    database.SetLevelData(level);
    database.SaveData();
    world().LoadScene(FindCorrectScene());
}

void LevelManager::LoadNextLevel() {
    StopAllTweens();
    Database& database = Database::Instance(world());
    LevelData level = database.GetLevelData();
    // The level counter goes on rising while the scene index wraps: with levelCount 10, Level 10
    // and SceneIndex 10 become 11 and 2, then 12 and 3.
    level.Level = data_file::SaturatingIncrement(level.Level);
    level.SceneIndex = data_file::SaturatingIncrement(level.SceneIndex);
    if (level.SceneIndex > levelCount) level.SceneIndex = 2;
    database.SetLevelData(level);
    database.SaveData();
    world().LoadScene(FindCorrectScene());
}

// Neither changes nor saves progress, so the scene of the current index is loaded again.
void LevelManager::LoadSameLevel() {
    StopAllTweens();
    world().LoadScene(FindCorrectScene());
}

void LevelManager::StopAllTweens() { world().System<rt::TweenSystem>().StopAll(); }

void LevelManager::Declare(rt::Declaration<LevelManager>& d) {
    d.Field("levelCount", &LevelManager::levelCount)
        .Field("developmentShortcuts", &LevelManager::developmentShortcuts);
    d.Operation("LoadOpeningLevel", &LevelManager::LoadOpeningLevel)
        .Operation("LoadNextLevel", &LevelManager::LoadNextLevel)
        .Operation("LoadSameLevel", &LevelManager::LoadSameLevel);
}
