/*
 * Enters the types of the final battle into a type registry, each under a string key. The key
 * repeats the class name letter for letter, odd spellings included, so renaming a class in the
 * code leaves its key as it was until the string is edited too.
 */
#include "game/battle/battle_types.hpp"

#include "game/battle/barell_controller.hpp"
#include "game/battle/battle_platform.hpp"
#include "game/battle/blattle_ground_nav_mesh.hpp"
#include "game/battle/cameralock.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/battle/flag.hpp"
#include "game/battle/fog_controller.hpp"
#include "game/battle/ground_animation_tracker.hpp"
#include "game/battle/helicopter_strike.hpp"
#include "game/battle/joystick_manager.hpp"
#include "game/battle/joystick_movement.hpp"
#include "game/battle/strike_targeting.hpp"
#include "game/battle/uk_platform.hpp"

void RegisterBattleTypes(rt::TypeRegistry& registry) {
    registry.Register<BattlePlatform>("BattlePlatform");
    registry.Register<EndingManager>("EndingManager");
    registry.Register<JoystickMovement>("JoystickMovement");
    registry.Register<JoystickManager>("JoystickManager");
    registry.Register<HelicopterSpecialAttack>("HelicopterSpecialAttack");
    registry.Register<StrikeTargeting>("StrikeTargeting");
    registry.Register<UKPlatform>("UKPlatform");
    registry.Register<BarellController>("BarellController");
    registry.Register<Flag>("Flag");
    registry.Register<FogController>("FogController");
    registry.Register<GroundAnimationTracker>("GroundAnimationTracker");
    // This one is a state hook and the next a camera rig extension, yet both go through the same
    // Register call as the components.
    registry.Register<BlattleGroundNavMesh>("BlattleGroundNavMesh");
    registry.Register<cameralock>("cameralock");
}
