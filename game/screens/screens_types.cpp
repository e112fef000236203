/*
 * Hands the screen component classes to the type registry, each under a string equal to its class
 * name.
 */
#include "game/screens/screens_types.hpp"

#include "game/screens/leaderboard_cell.hpp"
#include "game/screens/leaderboard_manager.hpp"
#include "game/screens/pause_menu.hpp"
#include "game/screens/player_card.hpp"
#include "game/screens/save_manager.hpp"
#include "game/screens/settings_panel.hpp"
#include "game/screens/start_prompt.hpp"
#include "game/screens/tab_controller.hpp"
#include "game/screens/ui_manager.hpp"

void RegisterScreensTypes(rt::TypeRegistry& registry) {
    // A further screen component needs its header included above and its own line here; the string
    // is written by hand and does not follow a class rename.
    registry.Register<LeaderboardCell>("LeaderboardCell");
    registry.Register<LeaderboardManager>("LeaderboardManager");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<PlayerCard>("PlayerCard");
    registry.Register<SaveManager>("SaveManager");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<StartPrompt>("StartPrompt");
    registry.Register<TabController>("TabController");
    registry.Register<UIManager>("UIManager");
}
