/*
 * Gives the type registry one entry for each component class of the runner stage, pairing the
 * class with a text name.
 */
#include "game/runner/runner_types.hpp"

#include "game/runner/choice_hex.hpp"
#include "game/runner/enemy_detector.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/platform_patrol.hpp"
#include "game/runner/platform_ui.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/runner/player_trigger.hpp"
#include "game/runner/zone_gate.hpp"

// Scenes find the types by these strings, so renaming a class must leave its string alone, or
// scenes that use the old name no longer match it.
void RegisterRunnerTypes(rt::TypeRegistry& registry) {
    registry.Register<PlayerMovementController>("PlayerMovementController");
    registry.Register<Platform>("Platform");
    registry.Register<PlatformUI>("PlatformUI");
    registry.Register<Obstacle>("Obstacle");
    registry.Register<PlayerPlatformsController>("PlayerPlatformsController");
    registry.Register<ZoneGate>("ZoneGate");
    registry.Register<ChoiceHex>("ChoiceHex");
    registry.Register<PlatformPatrol>("PlatformPatrol");
    registry.Register<EnemyDetector>("EnemyDetector");
    registry.Register<PlayerTrigger>("PlayerTrigger");
}
