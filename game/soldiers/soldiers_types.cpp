/*
 * Registers the soldiers folder's five types in the given registry, each under a string equal to
 * its class name; an added type needs its own line.
 */
#include "game/soldiers/soldiers_types.hpp"

#include "game/soldiers/bullet.hpp"
#include "game/soldiers/event_tracker.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_setting.hpp"
#include "game/soldiers/soldier_ui.hpp"

void RegisterSoldiersTypes(rt::TypeRegistry& registry) {
    registry.Register<SoldierSetting>("SoldierSetting");
    registry.Register<Soldier>("Soldier");
    registry.Register<EventTracker>("EventTracker");
    registry.Register<Bullet>("Bullet");
    registry.Register<SoldierUI>("SoldierUI");
}
